#!/usr/bin/python3
# Real photos and artwork (the JPEG and PNG wallpapers of Debian's
# mate-backgrounds) through kestrum-cli image --fit cover in one --out-dir
# call, each table compared with Pillow's view of the same file: turned
# upright by its EXIF orientation, put over black, and fitted centred
# (ImageOps.exif_transpose, then ImageOps.fit). The mean difference of each
# channel must stay below 1.5 levels.
#   real_photos_test.py PHOTO_DIR WORK_DIR CLI...   (CLI: the command, e.g. wine kestrum-cli.exe)
import pathlib
import subprocess
import sys

import numpy
from PIL import Image, ImageOps

WIDTH, HEIGHT = 320, 256
LIMIT = 1.5
FEWEST = 20  # the package ships 30; fewer means the photos are not what this test is about


def reference(path):
    """Pillow's picture of the file, upright, over black, fitted: rows of RGB."""
    with Image.open(path) as im:
        im = ImageOps.exif_transpose(im)
        if im.mode in ("RGBA", "LA", "PA") or "transparency" in im.info:
            rgba = im.convert("RGBA")
            black = Image.new("RGBA", rgba.size, (0, 0, 0, 255))
            im = Image.alpha_composite(black, rgba)
        fitted = ImageOps.fit(im.convert("RGB"), (WIDTH, HEIGHT), centering=(0.5, 0.5))
        return numpy.asarray(fitted, dtype=numpy.int16)


def table_picture(path):
    """A BMP Table file as rows of RGB: each line holds its green, blue and red planes."""
    planes = numpy.fromfile(path, dtype=numpy.uint8)
    assert planes.size == WIDTH * HEIGHT * 3, f"{path}: {planes.size} bytes"
    lines = planes.reshape(HEIGHT, 3, WIDTH)
    green, blue, red = lines[:, 0, :], lines[:, 1, :], lines[:, 2, :]
    return numpy.stack([red, green, blue], axis=-1).astype(numpy.int16)


def main():
    photo_dir, work_dir, cli = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3:]
    photos = sorted(p for p in photo_dir.rglob("*") if p.suffix.lower() in (".jpg", ".jpeg", ".png"))
    if len(photos) < FEWEST:
        print(f"only {len(photos)} pictures under {photo_dir}: is mate-backgrounds installed?")
        return 1
    out_dir = work_dir / "real-photos"
    out_dir.mkdir(parents=True, exist_ok=True)
    for old in out_dir.glob("*.tbl"):
        old.unlink()
    run = subprocess.run(cli + ["image", "--fit", "cover", "--out-dir", str(out_dir)] +
                         [str(p) for p in photos], capture_output=True, text=True)
    failed = []
    if run.returncode != 0 or run.stderr:
        print(f"kestrum-cli exited {run.returncode}:\n{run.stderr}")
        failed.append(f"exit status {run.returncode}")

    worst = 0.0
    print(f"{'picture':48} {'size':>11}  mean |difference| R G B")
    for photo in photos:
        table = out_dir / (photo.stem + ".tbl")
        if not table.exists():
            print(f"{photo.relative_to(photo_dir).as_posix():48} no table written")
            failed.append(photo.name)
            continue
        ours = table_picture(table)
        theirs = reference(photo)
        mean = numpy.abs(ours - theirs).reshape(-1, 3).mean(axis=0)
        with Image.open(photo) as im:
            size = f"{im.width}x{im.height}"
        print(f"{photo.relative_to(photo_dir).as_posix():48} {size:>11}  "
              f"{mean[0]:.3f} {mean[1]:.3f} {mean[2]:.3f}")
        worst = max(worst, float(mean.max()))
        if mean.max() >= LIMIT:
            failed.append(photo.name)
    print(f"{len(photos)} pictures, the largest channel mean {worst:.3f} (limit {LIMIT})")
    if failed:
        print("at or above the limit: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
