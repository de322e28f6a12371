#!/bin/bash
# The test machine's image is trusted only when whole: a small stand-in
# image is checked as made, then after each kind of damage.
set -u
here=$(cd "$(dirname "$0")" && pwd)
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
export TS_VM_CACHE=$cache
. "$here/../../tools/vm/common.sh"

failures=0
expect() {  # expect ok|rejected WHAT
    local verdict=rejected
    ts_vm_image_ok && verdict=ok
    if [ "$verdict" = "$1" ]; then
        echo "ok: $2 is $1"
    else
        echo "FAILED: $2 is $verdict, expected $1"
        failures=$((failures + 1))
    fi
}

make_image() {
    rm -rf "$TS_VM_IMAGE"
    mkdir -p "$TS_VM_IMAGE"
    echo kernel >"$TS_VM_IMAGE/vmlinuz"
    echo initrd >"$TS_VM_IMAGE/initrd.img"
    head -c 65536 /dev/zero >"$TS_VM_IMAGE/root.img"
    (cd "$TS_VM_IMAGE" && { echo "recipe $(ts_vm_recipe)"; sha256sum vmlinuz initrd.img root.img; } >MANIFEST)
}

make_image
expect ok "a whole image"
expect ok "a whole image checked again"

make_image
printf 'x' | dd of="$TS_VM_IMAGE/root.img" bs=1 seek=4096 conv=notrunc status=none
expect rejected "an image with one byte changed"

make_image
expect ok "a whole image"
printf 'x' | dd of="$TS_VM_IMAGE/root.img" bs=1 seek=100 conv=notrunc status=none
expect rejected "an image changed after it was checked"

make_image
truncate -s 32768 "$TS_VM_IMAGE/root.img"
expect rejected "a cut-short disk"

make_image
rm "$TS_VM_IMAGE/initrd.img"
expect rejected "an image without its initramfs"

make_image
rm "$TS_VM_IMAGE/MANIFEST"
expect rejected "an image without a manifest (a build that stopped half-way)"

make_image
sed -i 's/^recipe .*/recipe 0000/' "$TS_VM_IMAGE/MANIFEST"
expect rejected "an image of another recipe"

[ "$failures" -eq 0 ]
