#!/usr/bin/env bash
# Puts the install folder on the system PATH of an .msi that wixl wrote:
# the Environment table (Environment.idt: "=-*PATH", "[~];[INSTALLDIR]",
# appended on install, taken out on removal, in the system's variables) and
# the two standard actions that write and remove its entries, at their
# usual places in the execute sequence. wixl has no Environment element.
#   msi_path.sh FILE.msi
set -euo pipefail
here=$(dirname "$0")
sequence() { # $1: action, $2: its place
  printf "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('%s', %d)" "$1" "$2"
}
msibuild "$1" -i "$here/Environment.idt" \
  -q "$(sequence RemoveEnvironmentStrings 3300)" -q "$(sequence WriteEnvironmentStrings 5200)"
