#!/usr/bin/env bash
# Seeds for picture_decode_fuzz: small pictures of every kind the decoder
# takes, made with ImageMagick (PNG plain, palette, 16-bit, interlaced; JPEG
# baseline and progressive; GIF, one frame and two; WebP lossy and lossless
# with alpha (Debian's ImageMagick writes no animated WebP); BMP 1, 8, 24 and 32 bits, RLE8 and the OS/2 header; TGA
# plain and RLE; EXIF orientations), and a
# dictionary of their markers.
#   fuzz/make_picture_seeds.sh SEEDS_DIR DICT_FILE
set -euo pipefail
out=$1 dict=$2
convert=/usr/bin/convert
mkdir -p "$out"
base=(-size 23x17 gradient:'#F08010'-'#1030E0' -fill '#20C040' -draw 'rectangle 3,3 9,12')
alpha=(-alpha set -channel A -fx 'i/w' +channel)
# make [FORMAT:]NAME OPTIONS...
make() {
  local name=$1 target
  shift
  case $name in *:*) target=${name%%:*}:$out/${name#*:} ;; *) target=$out/$name ;; esac
  "$convert" "${base[@]}" "$@" "$target"
}
make rgba.png "${alpha[@]}"
make PNG8:palette.png -colors 7
make deep.png -depth 16
make interlaced.png -interlace PNG
make baseline.jpg -quality 80
make progressive.jpg -interlace JPEG -quality 60
make turned.jpg -orient RightTop -quality 70
make cmyk.jpg -colorspace CMYK -quality 70
make deep-turned.png -depth 16 -orient LeftBottom
make one.gif -colors 16
"$convert" -delay 10 "$out/one.gif" "$out/rgba.png" -colors 8 "$out/two.gif"
make lossy.webp -quality 60
make lossless.webp "${alpha[@]}" -define webp:lossless=true
make mono.bmp -monochrome
make BMP3:eight.bmp -type Palette
make BMP3:true.bmp -type TrueColor
make bitfields.bmp "${alpha[@]}"
make BMP2:os2.bmp
make BMP3:four.bmp -colors 12 -type Palette
make BMP3:rle4.bmp -colors 12 -type Palette -compress RLE
make BMP3:rle8.bmp -type Palette -compress RLE
make plain.tga
make rle.tga -compress RLE
cat >"$dict" <<'DICT'
png="\x89PNG\x0d\x0a\x1a\x0a"
ihdr="IHDR"
idat="IDAT"
plte="PLTE"
trns="tRNS"
iend="IEND"
soi="\xff\xd8"
sof0="\xff\xc0"
sof2="\xff\xc2"
dht="\xff\xc4"
dqt="\xff\xdb"
sos="\xff\xda"
app1="\xff\xe1"
exif="Exif\x00\x00"
exif_png="eXIf"
tiff_mm="MM\x00\x2a"
tiff_ii="II\x2a\x00"
orientation="\x01\x12\x00\x03"
gif="GIF89a"
bm="BM"
riff="RIFF"
webp="WEBP"
vp8="VP8 "
vp8l="VP8L"
vp8x="VP8X"
alph="ALPH"
anim="ANIM"
anmf="ANMF"
exif_webp="EXIF"
DICT
