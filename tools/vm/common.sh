# Settings shared by the scripts of the test machine. Sourced, not run.

# Where the machine image lives: outside the repository, reused while valid.
TS_VM_CACHE=${TS_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tesselon-plugins-vm}
TS_VM_IMAGE=$TS_VM_CACHE/image
TS_VM_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The files that define the image. A change to any of them gives the image
# another recipe id, and an image of an older recipe is rebuilt.
ts_vm_recipe() {
    cat "$TS_VM_HERE/build-image" "$TS_VM_HERE/make-initrd" "$TS_VM_HERE/guest-init" "$TS_VM_HERE/make-prefix" \
        | sha256sum | cut -d' ' -f1
}

# sha256sum's lines for FILES, hashed by OpenSSL, which uses the processor's
# SHA instructions where sha256sum does not (measured in commit f32b0b4).
ts_vm_sums() {
    local file sum
    for file in "$@"; do
        sum=$(openssl dgst -sha256 -r "$file") || return 1
        echo "${sum%% *}  $file"
    done
}

# A complete image has a manifest, written last, naming its recipe and the
# checksum of every file. Anything else (an interrupted build, a file that
# changed since) is not trusted. Checksumming 3 GB takes a while, so a
# passed check records the files' identity and change times (ctime cannot be
# set back by hand); while those stay the same the files are the ones checked.
ts_vm_image_stamp() {
    local files
    files=$(grep -v '^recipe ' "$TS_VM_IMAGE/MANIFEST" | awk '{ print $2 }')
    (cd "$TS_VM_IMAGE" && stat -c '%n %i %s %.9Y %.9Z' MANIFEST $files 2>/dev/null)
}
ts_vm_image_ok() {
    [ -f "$TS_VM_IMAGE/MANIFEST" ] || return 1
    [ "$(sed -n 's/^recipe //p' "$TS_VM_IMAGE/MANIFEST")" = "$(ts_vm_recipe)" ] || return 1
    local stamp
    stamp=$(ts_vm_image_stamp) || return 1
    [ "$(cat "$TS_VM_IMAGE/VERIFIED" 2>/dev/null)" = "$stamp" ] && return 0
    rm -f "$TS_VM_IMAGE/VERIFIED"
    local files sums
    files=$(grep -v '^recipe ' "$TS_VM_IMAGE/MANIFEST" | awk '{ print $2 }')
    sums=$(cd "$TS_VM_IMAGE" && ts_vm_sums $files) || return 1
    [ "$sums" = "$(grep -v '^recipe ' "$TS_VM_IMAGE/MANIFEST")" ] || return 1
    echo "$stamp" >"$TS_VM_IMAGE/VERIFIED" 2>/dev/null || true
}

# qemu-system-i386 with the settings the guest needs: software emulation on
# TS_VM_PROCESSORS threads (default 1), and no SMAP (with it QEMU 7.2 faults
# Wine on user-mode iret). The guest runs nothing but our own tests, so its
# kernel leaves out the side-channel defences that cost every system call
# (measured in commit 44b779e).
# The whole run is bounded: a guest that hangs is stopped after SECONDS.
# usage: ts_vm_qemu SECONDS IMAGE-DIR CONSOLE-LOG QEMU-ARGS...
ts_vm_qemu() {
    local seconds=$1 image=$2 console=$3; shift 3
    timeout --foreground --kill-after=10 "$seconds" qemu-system-i386 -accel tcg,thread=multi \
        -smp "${TS_VM_PROCESSORS:-1}" -cpu max,-smap -m 2048 \
        -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
        -append "root=/dev/vda rw console=ttyS0 init=/sbin/ts-init quiet mitigations=off" \
        -drive "file=$image/root.img,if=virtio,format=raw" \
        -nographic -no-reboot -monitor none -serial "file:$console" \
        -nic none "$@" </dev/null
}
