#!/bin/sh
# The version an .msi carries for a project version MAJOR.MINOR.PATCH.TWEAK.
# Windows Installer compares only the first three fields of a product's
# version, so a release that differs in the fourth would not replace the one
# before it; the fourth is folded into the third: MAJOR.MINOR.(PATCH * 1000 +
# TWEAK). 1.0.0.1 is 1.0.1, 1.0.0.2 is 1.0.2, 1.0.1.0 is 1.0.1000. TWEAK must
# stay below 1000, and the fields within what Windows Installer takes
# (MAJOR and MINOR up to 255, the third field up to 65535).
#   msi_version.sh VERSION
set -eu
fail() { echo "msi_version: $*" >&2; exit 1; }
[ $# -eq 1 ] || fail "usage: msi_version.sh MAJOR.MINOR.PATCH.TWEAK"
echo "$1" | grep -Eq '^[0-9]{1,5}\.[0-9]{1,5}\.[0-9]{1,5}\.[0-9]{1,5}$' ||
  fail "$1 is not four numbers separated by dots"
# Each field without its leading zeros, which would make the shell read octal.
field() { echo "$1" | cut -d. -f"$2" | sed 's/^0*\([0-9]\)/\1/'; }
major=$(field "$1" 1) minor=$(field "$1" 2) patch=$(field "$1" 3) tweak=$(field "$1" 4)
[ "$major" -le 255 ] && [ "$minor" -le 255 ] || fail "$1: Windows Installer takes at most 255 in the first two fields"
[ "$tweak" -lt 1000 ] || fail "$1: the fourth field must be below 1000 to fold into the third"
third=$((patch * 1000 + tweak))
[ "$third" -le 65535 ] || fail "$1: the third field would be $third, above Windows Installer's 65535"
echo "$major.$minor.$third"
