#!/usr/bin/env bash
# Builds the picture libraries of the Windows build (zlib, libpng,
# libjpeg-turbo with its SIMD code, giflib, libwebp), and libdeflate for the
# CRC-32, for i686-w64-mingw32 as static archives, from Debian's source packages of exactly the versions the
# native build links (the installed -dev packages).
#   scripts/lib/win32-libs.sh DIR
#   scripts/lib/win32-libs.sh --key     prints what a build would be keyed by
# DIR/i686-w64-mingw32 gets include/ and lib/; DIR/stamp says what it was
# built from (the source versions, the compiler, this script). When the stamp
# matches, nothing is done. The sources come through apt-get source with a
# configuration of its own in DIR/apt (Debian's deb-src entries, signed-by
# the Debian archive keyring), so apt checks the archive's signatures and the
# files' hashes as it does for any install, and the machine's apt
# configuration is left alone. Any failure stops the build with its cause.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: win32-libs.sh DIR | --key" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
say() { echo "win32-libs: $*" >&2; }
die() { say "$*"; exit 1; }
key_only=no
if [ "$1" = --key ]; then
  key_only=yes
else
  mkdir -p "$1"
  base=$(cd "$1" && pwd)
  prefix=$base/i686-w64-mingw32
  # One build at a time per folder (a test run and a package run may meet).
  exec 9>"$base/lock"
  flock 9
fi

cc=i686-w64-mingw32-gcc-posix
command -v "$cc" >/dev/null || die "$cc is missing (scripts/bootstrap installs g++-mingw-w64-i686)"
command -v nasm >/dev/null || die "nasm is missing (scripts/bootstrap installs it)"
command -v dpkg-source >/dev/null || die "dpkg-source is missing (scripts/bootstrap installs dpkg-dev)"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -r "$keyring" ] || die "$keyring is missing (package debian-archive-keyring)"

# The source package and version behind each -dev package the native build uses.
dev_packages=(zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev libwebp-dev libdeflate-dev)
declare -A version
for dev in "${dev_packages[@]}"; do
  line=$(dpkg-query -W -f='${db:Status-Abbrev} ${source:Package} ${source:Version}' "$dev" 2>/dev/null) ||
    die "$dev is not installed (scripts/bootstrap installs it)"
  read -r status source source_version <<<"$line"
  [ "$status" = ii ] || die "$dev is not installed (dpkg status $status)"
  version[$source]=$source_version
done
for source in zlib libpng1.6 libjpeg-turbo giflib libwebp libdeflate; do
  [ -n "${version[$source]:-}" ] || die "no installed package comes from the source package $source"
done

key="$(for s in zlib libpng1.6 libjpeg-turbo giflib libwebp libdeflate; do echo "$s=${version[$s]}"; done)
compiler=$($cc -dumpfullversion) $(nasm -v)
script=$(sha256sum "$here/win32-libs.sh" | cut -d' ' -f1)"
[ $key_only = no ] || { echo "$key"; exit 0; }
archives=(libz.a libpng16.a libjpeg.a libgif.a libwebp.a libwebpdemux.a libdeflate.a)
if [ -f "$base/stamp" ] && [ "$(cat "$base/stamp")" = "$key" ]; then
  complete=yes
  for a in "${archives[@]}"; do [ -f "$prefix/lib/$a" ] || complete=no; done
  [ $complete = yes ] && exit 0
fi

say "building zlib, libpng, libjpeg-turbo, giflib, libwebp and libdeflate for i686-w64-mingw32 in $base"
started=$(date +%s)
rm -rf "$prefix" "$base/stamp" "$base/work"
work=$base/work
mkdir -p "$work" "$prefix/include" "$prefix/lib"
jobs=${KESTRUM_LIB_JOBS:-4}

# --- the sources --------------------------------------------------------------
apt_dir=$base/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
# The deb-src entries: the machine's own Debian archives (each deb entry that
# the Debian keyring signs), again as sources, so the sources come from where
# the -dev packages came from.
debian_sources() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v keyring="$keyring" '
      function flush() {
        if (deb && signed && uris != "")
          printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\nSigned-By: %s\n\n",
                 uris, suites, components, keyring
        deb = signed = 0; uris = suites = components = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { field = tolower($1); $1 = ""; value = substr($0, 2) }
      field == "types:" { n = split(value, types, " "); for (i = 1; i <= n; i++) if (types[i] == "deb") deb = 1 }
      field == "uris:" { uris = value }
      field == "suites:" { suites = value }
      field == "components:" { components = value }
      field == "signed-by:" && value == keyring { signed = 1 }
      END { flush() }' "$f"
  done
  # One-line entries: "deb [signed-by=KEYRING] URI SUITE COMPONENT...".
  [ -f /etc/apt/sources.list ] &&
    awk -v keyring="$keyring" '$1 == "deb" && index($0, "signed-by=" keyring) {
        sub(/^deb[ \t]+\[[^]]*\][ \t]+/, ""); uri = $1; suite = $2; $1 = $2 = ""
        sub(/^[ \t]+/, "")
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\nSigned-By: %s\n\n",
               uri, suite, $0, keyring
      }' /etc/apt/sources.list
  return 0
}
debian_sources >"$apt_dir/parts/debian.sources"
[ -s "$apt_dir/parts/debian.sources" ] ||
  die "no apt source of this machine is signed by $keyring: nowhere to fetch Debian's source packages from"
: >"$apt_dir/sources.list"
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
)
# Run as root, apt would hand the downloads to its _apt user, which may not
# reach a build folder; the checks are the same either way.
[ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" -q --error-on=any update >"$work/apt-update.log" 2>&1 ||
  { cat "$work/apt-update.log" >&2; die "apt-get update of Debian's source lists failed"; }
src=$work/src
mkdir -p "$src"
for s in zlib libpng1.6 libjpeg-turbo giflib libwebp libdeflate; do
  (cd "$src" && apt-get "${apt_options[@]}" -q source --only-source "$s=${version[$s]}") \
    >"$work/source-$s.log" 2>&1 ||
    { cat "$work/source-$s.log" >&2; die "apt-get source $s=${version[$s]} failed"; }
done
# The unpacked tree of a source package: NAME-UPSTREAM (no epoch, no revision).
tree() {
  local upstream=${version[$1]#*:}
  upstream=${upstream%-*}
  [ -d "$src/$1-$upstream" ] || die "apt-get source left no folder $1-$upstream"
  echo "$src/$1-$upstream"
}

# --- the builds -----------------------------------------------------------------
# The same floating point as the x86-64 build (SSE2, no x87 excess precision,
# no contraction), and no dependence on the build folder in the objects.
cflags="-O2 -msse2 -mfpmath=sse -ffp-contract=off -ffile-prefix-map=$base=."
toolchain=$work/toolchain.cmake
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER $cc)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH $prefix /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
cmake_build() { # NAME SOURCE_DIR OPTIONS...
  local name=$1 dir=$2
  shift 2
  {
    cmake -S "$dir" -B "$work/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$cflags -DNDEBUG" \
      -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
      cmake --build "$work/build-$name" -j "$jobs" &&
      cmake --install "$work/build-$name"
  } >"$work/build-$name.log" 2>&1 || { tail -40 "$work/build-$name.log" >&2; die "building $name failed"; }
}
# A library from a list of C files, compiled one by one (zlib, giflib,
# libdeflate). A file in a subfolder gives an object named after its path
# (lib/x86/cpu_features.c: lib_x86_cpu_features.o), so that no two members
# share a name.
compile_archive() { # ARCHIVE SOURCE_DIR FILES...
  local archive=$1 dir=$2 objects=() f o
  shift 2
  mkdir -p "$work/obj-$archive"
  for f in "$@"; do
    o=$work/obj-$archive/$(tr / _ <<<"${f%.c}").o
    $cc $cflags -c "$dir/$f" -I"$dir" -o "$o" >>"$work/build-$archive.log" 2>&1 ||
      { cat "$work/build-$archive.log" >&2; die "compiling $f of $archive failed"; }
    objects+=("$o")
  done
  i686-w64-mingw32-ar rcs "$prefix/lib/$archive" "${objects[@]}"
}

say "zlib ${version[zlib]}"
z=$(tree zlib)
compile_archive libz.a "$z" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c \
  gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"

say "libpng ${version[libpng1.6]}"
cmake_build libpng "$(tree libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

say "libjpeg-turbo ${version[libjpeg-turbo]}"
cmake_build libjpeg-turbo "$(tree libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm

say "giflib ${version[giflib]}"
g=$(tree giflib)
compile_archive libgif.a "$g" dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c \
  openbsd-reallocarray.c quantize.c
cp "$g/gif_lib.h" "$prefix/include/"

say "libwebp ${version[libwebp]}"
cmake_build libwebp "$(tree libwebp)" -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF \
  -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
  -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
  -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_USE_THREAD=OFF

# libdeflate's library sources (lib/, with the x86 processor-feature code:
# the CRC-32 with carry-less multiplication is chosen at run time, on i686 as
# on x86-64; the library's own lib_common.h makes its entry points realign
# the stack, which 32-bit Windows keeps at 4 bytes, for that SSE code).
say "libdeflate ${version[libdeflate]}"
d=$(tree libdeflate)
compile_archive libdeflate.a "$d" lib/adler32.c lib/crc32.c \
  lib/deflate_compress.c lib/deflate_decompress.c lib/gzip_compress.c lib/gzip_decompress.c \
  lib/utils.c lib/zlib_compress.c lib/zlib_decompress.c lib/x86/cpu_features.c
cp "$d/libdeflate.h" "$prefix/include/"

# The licences as the sources state them, for the Windows packages' notices
# (packaging/windows/notices.py).
mkdir -p "$prefix/licenses"
sed -n '/^Copyright notice:$/,$p' "$z/README" >"$prefix/licenses/zlib.txt"
[ -s "$prefix/licenses/zlib.txt" ] || die "zlib's README has no copyright notice"
cp "$(tree libpng1.6)/LICENSE" "$prefix/licenses/libpng.txt"
cp "$(tree libjpeg-turbo)/LICENSE.md" "$prefix/licenses/libjpeg-turbo.md"
sed -n '/^LEGAL ISSUES$/,/^REFERENCES$/p' "$(tree libjpeg-turbo)/README.ijg" | sed '$d' \
  >"$prefix/licenses/libjpeg-turbo-ijg.txt"
[ -s "$prefix/licenses/libjpeg-turbo-ijg.txt" ] || die "README.ijg has no LEGAL ISSUES section"
cp "$g/COPYING" "$prefix/licenses/giflib.txt"
cp "$(tree libwebp)/COPYING" "$prefix/licenses/libwebp.txt"
cp "$(tree libwebp)/PATENTS" "$prefix/licenses/libwebp-patents.txt"
cp "$d/COPYING" "$prefix/licenses/libdeflate.txt"

for a in "${archives[@]}"; do
  [ -f "$prefix/lib/$a" ] || die "the build left no $prefix/lib/$a"
done
rm -rf "$work"
echo "$key" >"$base/stamp"
say "done in $(($(date +%s) - started)) s"
