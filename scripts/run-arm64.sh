#!/bin/sh
# Runs a 64-bit ARM Linux program here, under qemu's user-mode emulator, with one C library
# throughout: the machine's own arm64 one when Debian's arm64 libraries are installed beside the
# native ones (multiarch: the loader, libc and everything the plug-in links come from there),
# else the cross compiler's root. Mixing the two (the cross root's dynamic loader with the
# multiarch libc.so.6, a different Debian revision of the same release) loops for ever in the
# first thread a program starts.
if [ -e /lib/ld-linux-aarch64.so.1 ] && [ -e /lib/aarch64-linux-gnu/libc.so.6 ]; then
  exec qemu-aarch64-static "$@"
fi
exec qemu-aarch64-static -L /usr/aarch64-linux-gnu "$@"
