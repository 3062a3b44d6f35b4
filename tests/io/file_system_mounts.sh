#!/usr/bin/env bash
# Runs a file layer test with two small file systems mounted for it:
#   DIR/small     a 64 KiB tmpfs, where a large write comes up short
#   DIR/readonly  a read-only bind mount of DIR/readonly-source, which holds
#                 existing.bin
# Each mount's outcome goes to DIR/<name>.state: "mounted", or why it was
# refused (mounting needs root); the test skips what could not be mounted.
# The mounts live exactly as long as this script: they go when the test ends,
# also when the run is interrupted, so no build folder keeps a mount behind.
#   file_system_mounts.sh DIR COMMAND [ARGS...]
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 DIR COMMAND [ARGS...]" >&2
  exit 2
fi
dir=$1
shift
# The folder is removed afterwards: take only one below a test-mounts folder.
case $dir in
  */test-mounts/?*) ;;
  *) echo "$0: $dir is not below a test-mounts folder" >&2; exit 2 ;;
esac

unmount() {
  if mountpoint -q "$1" 2>/dev/null; then
    umount "$1" 2>/dev/null || umount -l "$1"
  fi
}

cleanup() {
  unmount "$dir/readonly"
  unmount "$dir/small"
  rm -rf "$dir"
}

# An earlier run that was killed outright may have left its mounts.
cleanup
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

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

"$@"
