#!/usr/bin/env bash
# The Windows installer as a Windows user meets it, under Wine: installed
# silently, Kestrum started through its Start-menu shortcut until its dialog
# shows, upgraded by installers of higher versions (built here from the
# same .wxs, as later releases would be: one a step in the fourth field of
# the version, one in the third) with one entry left under installed
# programs each time, then uninstalled: files, shortcut and entry gone. The
# install folder is on the system PATH once while Kestrum is installed
# (kestrum-cli runs by its name in a new process) and off it after removal,
# the rest of PATH as it was. Each step's time is printed.
#   msi_test.sh SOURCE_DIR VERSION WORK_DIR DRIVER_EXE
set -euo pipefail
source_dir=$1 version=$2 work=$3 driver=$4
packages=$source_dir/build/packages
msi=$packages/kestrum-$version.msi
zip=$packages/kestrum-$version-win32.zip
fail() { echo "msi test: $*" >&2; exit 1; }
for f in "$msi" "$zip"; do [ -f "$f" ] || fail "no $f; run scripts/package first"; done
[ -f "$driver" ] || fail "no $driver, which waits for the dialog; build the win32 preset first"

rm -rf "$work"
mkdir -p "$work/files"
step_start=0
step() { step_start=$(date +%s.%N); }
took() { printf 'msi test: %s (%.1f s)\n' "$1" "$(echo "$(date +%s.%N) - $step_start" | bc)"; }

# The next versions' installers: the same files, a higher version and, as
# scripts/package derives them, a version Windows Installer compares and a
# product code of their own. The first differs in the fourth field only,
# which Windows Installer alone would not see; the second in the third.
IFS=. read -r major minor patch tweak <<<"$version"
next=$major.$minor.$patch.$((tweak + 1))
after=$major.$minor.$((patch + 1)).0
(cd "$work/files" && cmake -E tar xf "$zip")
product_code() {
  /usr/bin/python3 -c 'import sys, uuid
print(str(uuid.uuid5(uuid.UUID("6c1d2e0b-3f7a-4e65-9b8c-4b5a6e2d7f10"), sys.argv[1])).upper())' "$1"
}
msi_version() { sh "$source_dir/packaging/windows/msi_version.sh" "$1"; }
after_code=$(product_code "$after")
for v in "$next" "$after"; do
  (cd "$work/files" && wixl -a x86 -D Version="$v" -D MsiVersion="$(msi_version "$v")" \
    -D ProductCode="$(product_code "$v")" -o "$work/kestrum-$v.msi" \
    "$source_dir/packaging/windows/kestrum.wxs")
  "$source_dir/packaging/windows/msi_path.sh" "$work/kestrum-$v.msi"
done

. "$source_dir/scripts/lib/wine-session.sh"
trap wine_session_end EXIT
step
wine_session_begin "$work/wineprefix" fresh
took "a fresh Wine prefix"

program_files=$WINEPREFIX/drive_c/Program\ Files\ \(x86\)/Kestrum
start_menu=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
uninstall='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'
entries() { wine uninstaller --list </dev/null 2>/dev/null | tr -d '\r' | grep '|||Kestrum$' || true; }
entry_value() { # $1: product code, $2: value name
  wine reg query "$uninstall\\$1" /v "$2" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_SZ *//p"
}
msiexec() { # waits for the installer to finish; its status is the install's
  wine start /wait msiexec "$@" /qn </dev/null >"$work/msiexec.out" 2>&1 ||
    { cat "$work/msiexec.out" >&2; return 1; }
}
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
system_path() {
  wine reg query "$environment" /v PATH </dev/null 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *PATH *REG_[A-Z_]*SZ *//p'
}
install_folder='C:\Program Files (x86)\Kestrum\'
# PATH's entries, one a line; Wine leaves an empty one where it took one out.
path_entries() { tr ';' '\n' <<<"$1" | grep -v '^$' || true; }
# How many of PATH's entries name the install folder.
kestrum_entries() { path_entries "$(system_path)" | grep -cixF "$install_folder" || true; }
check_installed() { # $1: version, $2: product code
  for f in Kestrum.exe kestrum-cli.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt \
           cmake/KestrumConfig.cmake cmake/KestrumConfigVersion.cmake; do
    cmp -s "$program_files/$f" "$work/files/$f" || fail "$1: Program Files holds no $f as the zip has it"
  done
  [ -f "$start_menu/Kestrum.lnk" ] || fail "$1: no Start-menu shortcut"
  [ "$(entries)" = "{$2}|||Kestrum" ] || fail "$1: the installed programs are '$(entries)', not Kestrum $2 alone"
  [ "$(entry_value "{$2}" DisplayVersion)" = "$(msi_version "$1")" ] ||
    fail "$1: the entry's version is '$(entry_value "{$2}" DisplayVersion)', not $(msi_version "$1")"
  [ "$(entry_value "{$2}" Publisher)" = Veldane ] || fail "$1: the entry's publisher is '$(entry_value "{$2}" Publisher)'"
  [ "$(kestrum_entries)" = 1 ] || fail "$1: the system PATH holds the install folder $(kestrum_entries) times: $(system_path)"
  [ "$(path_entries "$(system_path)")" = "$(path_entries "$path_before;$install_folder")" ] ||
    fail "$1: the system PATH is '$(system_path)', not the one before with the install folder after it"
}
# A new process finds kestrum-cli by its name. (Only where PATH has no empty
# entry: Wine's cmd stops searching at one, and Wine's removal of the entry
# during an upgrade leaves one behind.)
check_by_name() {
  wine cmd /c kestrum-cli --version </dev/null >"$work/by-name.out" 2>&1 ||
    { cat "$work/by-name.out" >&2; fail "kestrum-cli does not run by its name from PATH"; }
  grep -q "^kestrum-cli (Kestrum) $version" "$work/by-name.out" ||
    fail "kestrum-cli by its name says '$(cat "$work/by-name.out")'"
}

path_before=$(system_path)
[ -n "$path_before" ] || fail "the fresh prefix has no system PATH"
[ "$(kestrum_entries)" = 0 ] || fail "the fresh prefix's PATH names Kestrum already"
step
msiexec /i "$(winepath -w "$msi")" || fail "msiexec /i $msi failed"
code=$(entries | sed -n 's/^{\(.*\)}|||Kestrum$/\1/p')
[ -n "$code" ] || fail "no entry for Kestrum under installed programs"
check_installed "$version" "$code"
check_by_name
took "installed $version silently: files, shortcut, entry {$code}, version, publisher, PATH"

# The shortcut leads to the installed Kestrum.exe, and starting it opens the dialog.
strings "$start_menu/Kestrum.lnk" | grep -qi 'Program Files (x86)\\Kestrum\\Kestrum.exe' ||
  fail "the shortcut does not point at the installed Kestrum.exe"
step
wine start /unix "$start_menu/Kestrum.lnk" </dev/null >/dev/null 2>&1
wine "$driver" wait-dialog 120 >"$work/driver.out" 2>&1 </dev/null ||
  { cat "$work/driver.out" >&2; fail "Kestrum started from the shortcut showed no dialog within 120 s"; }
wine "$driver" close 60 >"$work/driver.out" 2>&1 </dev/null ||
  { cat "$work/driver.out" >&2; fail "Kestrum's dialog did not close within 60 s"; }
took "started Kestrum through the shortcut: dialog shown and closed"

for v in "$next" "$after"; do
  step
  msiexec /i "$(winepath -w "$work/kestrum-$v.msi")" || fail "the upgrade to $v failed"
  check_installed "$v" "$(product_code "$v")"
  took "upgraded to $v: one entry left, {$(product_code "$v")}"
done

step
msiexec /x "{$after_code}" || fail "msiexec /x failed"
[ -z "$(entries)" ] || fail "an entry is left after uninstalling: $(entries)"
[ ! -e "$program_files" ] || fail "files are left: $(ls -A "$program_files")"
[ ! -e "$start_menu/Kestrum.lnk" ] || fail "the Start-menu shortcut is left"
[ "$(path_entries "$(system_path)")" = "$(path_entries "$path_before")" ] ||
  fail "the system PATH after removal is '$(system_path)', not '$path_before'"
took "uninstalled: files, shortcut, entry and PATH entry gone"
