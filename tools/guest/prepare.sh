#!/usr/bin/env bash
# Prepares (once) the emulated 32-bit guest that runs the win32 suite on machines that run
# 64-bit code only: QEMU from Debian's packages, and under build/guest/parts the release's
# own kernel and an initramfs holding busybox, the virtio/9p/overlayfs modules and our init.
# A second run finds them ready and does nothing.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
PARTS="$ROOT/build/guest/parts"
MODULES="virtio_ring virtio virtio_pci_modern_dev virtio_pci_legacy_dev virtio_pci netfs fscache 9pnet 9pnet_virtio 9p overlay"

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
fail() {
  echo "setup: step '$1' failed" >&2
  echo "setup:   ran: $2" >&2
  echo "setup:   fix: $3" >&2
  [ -n "${log:-}" ] && [ -s "$log" ] && tail -n 20 "$log" >&2
  exit 1
}
log=$(mktemp)
work=""
trap 'rm -f "$log"; [ -z "$work" ] || rm -rf "$work"' EXIT

if ! dpkg-query -W -f='${Status}' qemu-system-x86 2>/dev/null | grep -q 'install ok installed'; then
  echo "setup: installing qemu-system-x86 (the emulated 32-bit guest)"
  { as_root apt-get update -qq && DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends qemu-system-x86; } >"$log" 2>&1 ||
    fail "guest emulator" "apt-get install qemu-system-x86" "read apt's message above; the package is in Debian 12's main"
fi

# The kernel the release's metapackage names today; a newer one means new parts.
kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9].*-amd64\)$/\1/p' | head -n 1)
if [ -z "$kernel_package" ]; then
  as_root apt-get update -qq >"$log" 2>&1
  kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9].*-amd64\)$/\1/p' | head -n 1)
fi
[ -n "$kernel_package" ] ||
  fail "guest kernel" "apt-cache depends linux-image-amd64" "run apt-get update; the metapackage names the release's kernel"
stamp="$PARTS/.ready"
wanted="$kernel_package $(sha256sum "$ROOT/tools/guest/init" | cut -c1-16)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ] && [ -f "$PARTS/vmlinuz" ] && [ -f "$PARTS/initramfs.cpio.gz" ]; then
  exit 0
fi

echo "setup: preparing the emulated 32-bit guest ($kernel_package) in $PARTS"
work=$(mktemp -d)
chmod 755 "$work"   # apt's download user writes here
( cd "$work" && apt-get download "$kernel_package" busybox-static ) >"$log" 2>&1 ||
  fail "guest downloads" "apt-get download $kernel_package busybox-static" "run apt-get update and check the Debian sources"
mkdir -p "$work/kernel" "$work/busybox" "$work/initramfs/bin" "$work/initramfs/modules"
{ dpkg-deb -x "$work/$kernel_package"_*.deb "$work/kernel" && dpkg-deb -x "$work"/busybox-static_*.deb "$work/busybox"; } >"$log" 2>&1 ||
  fail "guest unpacking" "dpkg-deb -x" "remove $PARTS and run ./dev setup again"
version=${kernel_package#linux-image-}
grep -qx 'CONFIG_IA32_EMULATION=y' "$work/kernel/boot/config-$version" ||
  fail "guest kernel" "grep CONFIG_IA32_EMULATION $work/kernel/boot/config-$version" "this kernel runs no 32-bit programs; pick one built with IA-32 emulation"
for module in $MODULES; do
  file=$(find "$work/kernel/lib/modules/$version" -name "$module.ko" | head -n 1)
  [ -n "$file" ] || fail "guest modules" "find $module.ko in $kernel_package" "the guest needs virtio, 9p and overlayfs as modules of this kernel"
  cp "$file" "$work/initramfs/modules/"
done
cp "$work/busybox/bin/busybox" "$work/initramfs/bin/busybox"
cp "$ROOT/tools/guest/init" "$work/initramfs/init"
chmod 755 "$work/initramfs/init" "$work/initramfs/bin/busybox"
mkdir -p "$PARTS"
( cd "$work/initramfs" && find . | "$work/busybox/bin/busybox" cpio -o -H newc 2>/dev/null | gzip -1 >"$PARTS/initramfs.cpio.gz" ) ||
  fail "guest initramfs" "busybox cpio -o -H newc | gzip" "remove $PARTS and run ./dev setup again"
cp "$work/kernel/boot/vmlinuz-$version" "$PARTS/vmlinuz"
echo "$wanted" >"$stamp"
