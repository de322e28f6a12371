#!/bin/sh
# check-dist against probe DLLs and lists of our own (TS_DIST_LISTS): an
# import that the committed list lacks fails, naming the import and the list;
# one the list has that the DLL no longer imports fails too; a DLL that
# matches its list passes; a DLL above 48 KiB fails on its size. (A probe is
# no plug-in: its exports always fail, and are left aside here.)
# usage: CheckDistLists.sh PATH/TO/check-dist
set -u
check_dist=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/dist" "$dir/lists"
cat > "$dir/probe.c" <<'SOURCE'
#include <windows.h>
#ifdef BIG
static volatile const char padding[60 * 1024] = {1};
#endif
__declspec(dllexport) int Probe(const char* text) {
    HANDLE a = CreateSemaphoreA(NULL, 0, 1, NULL);
#ifdef MORE
    a = CreateMutexA(NULL, FALSE, NULL);
#endif
#ifdef BIG
    a = (HANDLE)(INT_PTR)padding[text[0]];
#endif
    return lstrlenA(text) + (a != NULL);
}
SOURCE
build() {  # build NAME FLAGS...
    name=$1
    shift
    i686-w64-mingw32-gcc -shared -s -Wl,--no-insert-timestamp "$@" -o "$dir/dist/$name.dll" "$dir/probe.c" || exit 1
}
# The import list check-dist wants for the plain probe.
imports_of() {
    i686-w64-mingw32-objdump -p "$1" | awk '
        /^[ \t]*DLL Name: / { dll = tolower($3); next }
        /^[ \t]*$/ { dll = "" }
        dll != "" && /^[ \t]*[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_][A-Za-z0-9_@]*$/ { print dll, $3 }'
}
failed=0
expect() {
    if ! eval "$1"; then
        echo "FAILED: $2"
        failed=1
    fi
}
run() {
    output=$(TS_DIST_LISTS="$dir/lists" "$check_dist" "$dir/dist")
    echo "$output"
    problems=$(echo "$output" | grep "FAIL:" | grep -v "FAIL: exports 'Probe'")
}

build Probe
imports_of "$dir/dist/Probe.dll" > "$dir/lists/Probe.imports"
run
expect '[ -z "$problems" ]' "the probe fails against its own list"

build Probe -DMORE
run
expect 'echo "$problems" | grep -q "FAIL: new import: kernel32.dll CreateMutexA is not in $dir/lists/Probe.imports"' \
    "the new import or its list is not named"
expect '[ $(echo "$problems" | grep -c FAIL:) -eq 1 ]' "not exactly the new import failed"

imports_of "$dir/dist/Probe.dll" > "$dir/lists/Probe.imports"
build Probe
run
expect '[ $(echo "$problems" | grep -c FAIL:) -eq 1 ]' "not exactly the import gone failed"
expect 'echo "$problems" | grep -q "FAIL: import listed in $dir/lists/Probe.imports but gone: kernel32.dll CreateMutexA"' \
    "the import gone is not named"

imports_of "$dir/dist/Probe.dll" > "$dir/lists/Probe.imports"
build Probe -DBIG
run
expect 'echo "$problems" | grep -q "FAIL: [0-9]* bytes, above the limit of 49152 (48 KiB)"' "the size is not named"
exit $failed
