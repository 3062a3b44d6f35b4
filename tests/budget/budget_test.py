#!/usr/bin/python3
"""What kestrum-cli's everyday runs cost, held to the budgets in budgets.txt.

Each case runs once under callgrind, which counts the instructions exactly
whatever else the machine is doing, and three times on its own, the fewest
page faults of the three (from wait4) being its figure. A case fails when its
instructions exceed its budget by more than 10 % or its page faults by more
than 20 %.

  budget_test.py --build NAME --cli KESTRUM-CLI --work DIR [--write]
    NAME         the budgets' build: release (the static build) or package
                 (the .deb's kestrum-cli; give --deb instead of --cli)
    --deb FILE   take kestrum-cli out of the Debian package FILE
    --write      print the measured figures as budget lines instead
"""

import argparse
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import zlib

HERE = pathlib.Path(__file__).resolve().parent
BUDGETS = HERE / "budgets.txt"
INSTRUCTION_MARGIN = 1.10
FAULT_MARGIN = 1.20
WALLPAPERS = pathlib.Path("/usr/share/backgrounds/mate")


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def cut_png(path, side=8192, kept=0.9):
    """A PNG that claims side x side RGBA pixels (256 MiB for 8192) in 260 KB
    of compressed zero rows, its data cut at kept of them: refused, and
    within its budget only if it is decoded a few rows at a time."""
    row = b"\0" * (1 + side * 4)
    packer = zlib.compressobj(9)
    stream = b"".join(packer.compress(row) for _ in range(side)) + packer.flush()
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                     chunk(b"IDAT", stream[:int(len(stream) * kept)]) + chunk(b"IEND", b""))


def falling_hex(data, path):
    """data as Intel HEX with its 16-byte records in falling address order
    (each under its own linear base): a reader that joined a record to the
    region after it by copying that region took time and instructions that
    grew with the square of the records (1.9 G instructions for a table)."""
    def record(kind, address, payload):
        body = bytes([len(payload), (address >> 8) & 0xFF, address & 0xFF, kind]) + payload
        return ":" + (body + bytes([-sum(body) & 0xFF])).hex().upper() + "\n"
    lines = []
    for at in reversed(range(0, len(data), 16)):
        lines.append(record(4, 0, (at >> 16).to_bytes(2, "big")))
        lines.append(record(0, at & 0xFFFF, data[at:at + 16]))
    path.write_text("".join(lines) + ":00000001FF\n")


def fixtures(cli, work):
    """The inputs of the cases, made in work: a bitmap of random planes (by
    kestrum-cli itself), the BMP Table made of it, a 4000 x 3000 photo cut from
    a wallpaper, a 1920 x 1280 PNG wallpaper and a hostile PNG."""
    planes = work / "planes.tbl"
    planes.write_bytes(os.urandom(245760))
    run([cli, "preview", str(planes), str(work / "in.bmp")])
    run([cli, "bmp", str(work / "in.bmp"), str(work / "table.tbl")])
    falling_hex((work / "table.tbl").read_bytes(), work / "falling.hex")
    photo = WALLPAPERS / "abstract" / "Elephants_5640x3172.jpg"
    png = WALLPAPERS / "desktop" / "Ubuntu-Mate-Warm-no-logo.png"
    for needed in (photo, png):
        if not needed.is_file():
            sys.exit(f"budget test: {needed} is missing: is mate-backgrounds installed?")
    run(["/usr/bin/convert", str(photo), "-gravity", "center", "-crop", "4000x3000+0+0",
         "+repage", "-quality", "92", str(work / "photo.jpg")])
    shutil.copyfile(png, work / "wallpaper.png")
    cut_png(work / "cut.png")


def cases(work):
    """{case: arguments}; a writing case's OUT is the last argument. An OUT that
    already holds a run's bytes is only read, so every run writes a new one."""
    w = str(work)
    return {
        "bmp": ["bmp", f"{w}/in.bmp", f"{w}/out.tbl"],
        "table0": ["table0", f"{w}/out.bin"],
        "info": ["info", f"{w}/table.tbl"],
        "info-falling-hex": ["info", f"{w}/falling.hex"],
        "version": ["--version"],
        "help": ["--help"],  # every command built, for the list
        "usage-error": ["table0"],  # OUT missing: exit 64
        "refused-value": ["image", "--fit", "bogus", f"{w}/wallpaper.png", f"{w}/refused.tbl"],
        # Usage errors that CLI11 would answer by throwing (the first exception
        # of a static executable costs some 14 M instructions).
        "missing-value": ["bmp", f"{w}/in.bmp", "--format"],
        "refused-jobs": ["image", "--out-dir", w, "-j", "0", f"{w}/wallpaper.png"],
        "refused-value-no-out": ["image", "--fit", "bogus"],
        "image-jpeg-4000x3000": ["image", "--fit", "cover", f"{w}/photo.jpg", f"{w}/photo.tbl"],
        "image-png-1920x1280": ["image", "--fit", "cover", f"{w}/wallpaper.png",
                                f"{w}/wallpaper.tbl"],
        # Refused (exit 1) after 90 % of its data, within the memory of a few rows.
        "image-png-cut-8192x8192": ["image", "--fit", "cover", f"{w}/cut.png", f"{w}/cut.tbl"],
    }


WRITERS = {"bmp", "table0", "image-jpeg-4000x3000", "image-png-1920x1280",
           "image-png-cut-8192x8192"}


def fresh(name, args):
    """Removes the OUT of a writing case before its run."""
    if name in WRITERS:
        pathlib.Path(args[-1]).unlink(missing_ok=True)


EXPECTED_STATUS = {"usage-error": 64, "refused-value": 64, "missing-value": 64,
                   "refused-jobs": 64, "refused-value-no-out": 64, "image-png-cut-8192x8192": 1}


def run(args):
    done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"budget test: {' '.join(args)} failed: {done.stderr}")


def instructions(cli, name, args, status):
    fresh(name, args)
    done = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", cli, *args],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != status:
        sys.exit(f"budget test: kestrum-cli {' '.join(args)} exited {done.returncode} under "
                 f"callgrind, not {status}:\n{done.stderr}")
    found = re.search(r"Collected : (\d+)", done.stderr)
    if not found:
        sys.exit(f"budget test: no instruction count from callgrind:\n{done.stderr}")
    return int(found.group(1))


def settle(path):
    """Drops the executable's pages from the page cache, so that its runs read
    it back as any later start would: the code of a file the linker has just
    written sits in larger pieces of the page cache, which the kernel maps in
    fewer faults (12 instead of 22 for --version), and a budget set or checked
    in that state would depend on how the file was written."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


def page_faults(cli, name, args, status):
    settle(cli)
    fewest = None
    with open(os.devnull, "wb") as null:
        for _ in range(3):
            fresh(name, args)
            pid = os.posix_spawn(cli, [cli, *args], os.environ,
                                 file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1),
                                               (os.POSIX_SPAWN_DUP2, null.fileno(), 2)])
            _, wait_status, usage = os.wait4(pid, 0)
            if os.waitstatus_to_exitcode(wait_status) != status:
                sys.exit(f"budget test: kestrum-cli {' '.join(args)} exited "
                         f"{os.waitstatus_to_exitcode(wait_status)}, not {status}")
            faults = usage.ru_minflt + usage.ru_majflt
            fewest = faults if fewest is None else min(fewest, faults)
    return fewest


def read_budgets(build):
    """{case: (instructions, page faults)} of build from budgets.txt."""
    budgets = {}
    for line in BUDGETS.read_text().splitlines():
        fields = line.split("#", 1)[0].split()
        if not fields:
            continue
        if len(fields) != 4:
            sys.exit(f"budget test: {BUDGETS}: a budget line is BUILD CASE INSTRUCTIONS "
                     f"PAGE-FAULTS: '{line}'")
        if fields[0] == build:
            budgets[fields[1]] = (int(fields[2]), int(fields[3]))
    return budgets


def unpacked_cli(deb, work):
    tree = work / "deb"
    subprocess.run(["dpkg-deb", "-x", str(deb), str(tree)], check=True)
    return str(tree / "usr" / "bin" / "kestrum-cli")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--cli")
    parser.add_argument("--deb")
    parser.add_argument("--work", required=True)
    parser.add_argument("--write", action="store_true")
    options = parser.parse_args()
    work = pathlib.Path(options.work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    if bool(options.cli) == bool(options.deb):
        sys.exit("budget test: give --cli or --deb")
    cli = os.path.abspath(options.cli) if options.cli else unpacked_cli(options.deb, work)
    fixtures(cli, work)

    budgets = {} if options.write else read_budgets(options.build)
    failures = []
    for name, args in cases(work).items():
        status = EXPECTED_STATUS.get(name, 0)
        counted = instructions(cli, name, args, status)
        faults = page_faults(cli, name, args, status)
        if options.write:
            print(f"{options.build:8s} {name:22s} {counted:12d} {faults:6d}")
            continue
        if name not in budgets:
            failures.append(f"{name}: no budget for the {options.build} build in {BUDGETS}")
            continue
        budget_instructions, budget_faults = budgets[name]
        print(f"{name:22s} instructions {counted:12,d} (budget {budget_instructions:12,d}, "
              f"{counted / budget_instructions:5.2f}x)   page faults {faults:5d} "
              f"(budget {budget_faults:5d}, {faults / budget_faults:5.2f}x)")
        if counted > budget_instructions * INSTRUCTION_MARGIN:
            failures.append(f"{name}: {counted:,d} instructions, more than 10 % over the budget "
                            f"of {budget_instructions:,d}")
        if faults > budget_faults * FAULT_MARGIN:
            failures.append(f"{name}: {faults} page faults, more than 20 % over the budget of "
                            f"{budget_faults}")
        if counted < budget_instructions / INSTRUCTION_MARGIN or faults < budget_faults / FAULT_MARGIN:
            print(f"  note: {name} is well under its budget; lower it in {BUDGETS.name} "
                  f"(budget_test.py --write prints the figures)")
    for failure in failures:
        print(f"FAILED {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
