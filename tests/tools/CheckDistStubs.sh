#!/bin/sh
# check-dist against a DLL that imports what the 9x family has only as a
# failing stub (CreateSemaphoreW) beside what it really implements
# (MultiByteToWideChar, lstrlenW) and an ANSI function: exactly the stub is
# rejected, by name.
# usage: CheckDistStubs.sh PATH/TO/check-dist
set -u
check_dist=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/dist"
cat > "$dir/probe.c" <<'SOURCE'
#include <windows.h>
__declspec(dllexport) int Probe(const char* text) {
    WCHAR wide[8];
    HANDLE a = CreateSemaphoreA(NULL, 0, 1, NULL);
    HANDLE w = CreateSemaphoreW(NULL, 0, 1, NULL);
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 8);
    return lstrlenW(wide) + (a != NULL) + (w != NULL);
}
SOURCE
i686-w64-mingw32-gcc -shared -s -Wl,--no-insert-timestamp -o "$dir/dist/Probe.dll" "$dir/probe.c" || exit 1
output=$("$check_dist" "$dir/dist")
status=$?
echo "$output"
failed=0
expect() {
    if ! eval "$1"; then
        echo "FAILED: $2"
        failed=1
    fi
}
expect '[ $status -ne 0 ]' "check-dist passed a DLL importing a 9x stub"
expect 'echo "$output" | grep -q "FAIL: imports CreateSemaphoreW from kernel32.dll, a stub"' \
    "CreateSemaphoreW not named as a stub"
for real in MultiByteToWideChar lstrlenW CreateSemaphoreA; do
    expect '! echo "$output" | grep -q "imports $real "' "$real rejected, yet it is real on the 9x family"
done
exit $failed
