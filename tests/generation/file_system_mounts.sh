#!/usr/bin/env bash
# Small file systems for the file layer's tests, set up and torn down by CTest
# fixtures around them:
#   DIR/small     a 64 KiB tmpfs, where a large write comes up short
#   DIR/readonly  a read-only bind mount of DIR/readonly-source, which holds
#                 existing.bin
# Each mount's outcome goes to DIR/<name>.state: "mounted", or why it was
# refused (mounting needs root); the tests skip what could not be mounted.
#   file_system_mounts.sh setup DIR
#   file_system_mounts.sh cleanup DIR
set -u
action=${1:-}
dir=${2:-}
if [ -z "$dir" ] || { [ "$action" != setup ] && [ "$action" != cleanup ]; }; then
  echo "usage: $0 setup|cleanup DIR" >&2
  exit 2
fi

unmount() {
  if mountpoint -q "$1" 2>/dev/null; then
    umount "$1" || umount -l "$1"
  fi
}

# Cleanup comes first in setup as well: an interrupted run may have left mounts.
unmount "$dir/readonly"
unmount "$dir/small"
if [ "$action" = cleanup ]; then
  rm -rf "$dir"
  exit 0
fi

rm -rf "$dir"
mkdir -p "$dir/small" "$dir/readonly" "$dir/readonly-source"
printf 'kept by the read-only mount\n' >"$dir/readonly-source/existing.bin"

if out=$(mount -t tmpfs -o size=64k,mode=0777 kestrum-small "$dir/small" 2>&1); then
  echo mounted >"$dir/small.state"
else
  echo "a 64 KiB tmpfs could not be mounted: ${out:-mount refused}" >"$dir/small.state"
fi

if out=$(mount --bind "$dir/readonly-source" "$dir/readonly" 2>&1 &&
         mount -o remount,ro,bind "$dir/readonly" 2>&1); then
  echo mounted >"$dir/readonly.state"
else
  unmount "$dir/readonly"
  echo "a read-only bind mount could not be made: ${out:-mount refused}" >"$dir/readonly.state"
fi
exit 0
