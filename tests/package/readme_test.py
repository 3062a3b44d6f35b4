#!/usr/bin/env python3
"""Every command in README.md's code blocks is run, or is one that a named
script or test runs as it stands:
  - the kestrum-cli, cat and convert lines run in a scratch folder with the
    files they name made there, with the packaged kestrum-cli (the .deb,
    unpacked) first on PATH; each must succeed and write what it names;
  - the apt lines run as root, as they stand (sudo dropped), in
    build/packages, and the packages they install are removed again (left
    alone when they were installed before);
  - scripts/run runs without a display (it then opens Kestrum on a virtual
    one, waits for the dialog and closes it);
  - every other line must be listed below with the script that runs it.
A line that none of these covers fails the test.

Usage: readme_test.py SOURCE_DIR VERSION WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys

# Lines that a script or another test runs as they stand: line -> (file, the
# commands in it that make up the line).
RUN_ELSEWHERE = {
    "scripts/test": (".ci/run", ["exec scripts/test"]),
    "scripts/package": ("tests/package/reproducible_test.sh", ['scripts/package"']),
    "msiexec /i kestrum-{v}.msi /qn": ("tests/package/msi_test.sh", ["msiexec /i", "/qn"]),
    "cmake --preset native && cmake --build --preset native && ctest --preset native":
        ("scripts/test", ["cmake --preset native", "cmake --build --preset native",
                          "ctest --preset native"]),
    "cmake --preset win32 && cmake --build --preset win32":
        ("scripts/test", ["cmake --preset win32", "cmake --build --preset win32"]),
    "cmake --build --preset native && ctest --preset native":
        ("scripts/test", ["cmake --build --preset native", "ctest --preset native"]),
    "cmake --build --preset win32 && ctest --preset win32 -LE e2e":
        ("scripts/test", ["cmake --build --preset win32", "ctest --preset win32"]),
    "cmake -S examples/firmware -B build/firmware -G Ninja "
    "-DCMAKE_TOOLCHAIN_FILE=examples/firmware/arm-none-eabi.cmake":
        ("tests/examples/firmware_example_test.sh",
         ["cmake -S", "-G Ninja -DCMAKE_TOOLCHAIN_FILE=", "/arm-none-eabi.cmake"]),
    "cmake --build build/firmware":
        ("tests/examples/firmware_example_test.sh", ['cmake --build "$build"']),
}


def fail(message):
    sys.exit("readme test: " + message)


def commands(readme):
    """The command lines of the README's code blocks, comments dropped."""
    lines, inside = [], False
    for line in open(readme, encoding="utf-8"):
        if line.startswith("```"):
            inside = not inside and line.strip() in ("```sh", "```bat")
            continue
        if inside and line.strip():
            lines.append(re.sub(r"\s+#.*$", "", line.strip()))
    return lines


def run(command, cwd, env, what):
    result = subprocess.run(["bash", "-c", command], cwd=cwd, env=env, capture_output=True,
                            text=True, timeout=600, stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        fail("%s: `%s` exited %d:\n%s%s" % (what, command, result.returncode, result.stdout,
                                             result.stderr))
    return result


def make_fixtures(folder):
    """The files the README's kestrum-cli and convert lines read."""
    magick = lambda *args: subprocess.run(["convert", *args], cwd=folder, check=True)
    with open(os.path.join(folder, "program0.txt"), "w") as f:
        f.write("Program 0: move the arm\r\n")
    with open(os.path.join(folder, "program1.txt"), "w") as f:
        f.write("Program 1: home\r\n")
    magick("-size", "320x256", "gradient:#203040-#f0a020", "logo.png")
    magick("logo.png", "-type", "TrueColor", "BMP3:logo.bmp")
    magick("-size", "640x400", "plasma:fractal", "-seed", "7", "photo.jpg")
    magick("-size", "200x300", "xc:#8040c0", "in.png")
    os.makedirs(os.path.join(folder, "pictures"))
    os.makedirs(os.path.join(folder, "tables"))
    for name, colour in (("one", "red"), ("two words", "blue")):
        magick("-size", "400x300", "xc:" + colour, os.path.join("pictures", name + ".png"))


def outputs(command):
    """The files a kestrum-cli or convert line writes, for checking."""
    words = command.split()
    if words[0] == "convert":
        return [words[-1].split(":", 1)[-1]]
    if words[0] == "kestrum-cli" and words[1] in ("table0", "table1"):
        return [words[2]]
    if words[0] == "kestrum-cli" and words[1] in ("bmp", "image", "preview") and "--out-dir" not in words:
        return [words[-1]]
    return []


def installed(package):
    q = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], capture_output=True, text=True)
    return q.stdout.endswith("installed") and "not-installed" not in q.stdout


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, version, work = sys.argv[1:]
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                          text=True).stdout.strip()
    packages = os.path.join(source, "build", "packages")
    deb = os.path.join(packages, "kestrum-cli_%s_%s.deb" % (version, arch))
    if not os.path.isfile(deb):
        fail("no %s; run scripts/package first" % deb)
    shutil.rmtree(work, ignore_errors=True)
    files = os.path.join(work, "files")
    os.makedirs(files)
    subprocess.run(["dpkg-deb", "-x", deb, os.path.join(work, "root")], check=True)
    env = dict(os.environ, PATH=os.path.join(work, "root", "usr", "bin") + ":" + os.environ["PATH"])
    make_fixtures(files)
    elsewhere = {k.format(v=version): v for k, v in RUN_ELSEWHERE.items()}

    lines = commands(os.path.join(source, "README.md"))
    if not lines:
        fail("README.md shows no commands")
    apt_installed = []
    root = os.geteuid() == 0
    # apt waits for a lock another install holds, and answers its own question.
    apt_config = os.path.join(work, "apt.conf")
    with open(apt_config, "w") as f:
        f.write('DPkg::Lock::Timeout "600";\nAPT::Get::Assume-Yes "true";\n')
    try:
        for line in lines:
            first = line.split()[0]
            if first in ("kestrum-cli", "cat", "convert"):
                run(line, files, env, "README")
                for out in outputs(line):
                    if not os.path.isfile(os.path.join(files, out)):
                        fail("`%s` wrote no %s" % (line, out))
                if "--out-dir" in line:
                    made = sorted(os.listdir(os.path.join(files, "tables")))
                    if made != ["one.tbl", "two words.tbl"]:
                        fail("`%s` wrote %s into tables/" % (line, made))
                print("readme test: ran `%s`" % line)
            elif first == "sudo":
                if not root:
                    print("readme test: not root, so `%s` is left out" % line)
                    continue
                if "apt install" in line and all(installed(p) for p in ("kestrum", "kestrum-cli")):
                    print("readme test: kestrum and kestrum-cli are installed already; `%s` left out" % line)
                    continue
                plain = line.replace("sudo ", "")
                if "apt install" in line:
                    apt_installed = ["kestrum", "kestrum-cli"]
                run(plain, packages, dict(env, APT_CONFIG=apt_config, DEBIAN_FRONTEND="noninteractive"),
                    "README")
                if "apt install" in line:
                    got = run("/usr/bin/kestrum-cli --version", work, env, "installed kestrum-cli").stdout
                    if version not in got:
                        fail("the installed kestrum-cli says %r" % got)
                    if not os.access("/usr/bin/kestrum", os.X_OK):
                        fail("apt install put no /usr/bin/kestrum")
                print("readme test: ran `%s`" % plain)
            elif line == "scripts/run":
                quiet = {k: v for k, v in env.items() if k != "DISPLAY"}
                out = run("scripts/run", source, quiet, "README").stdout
                if "closed the dialog" not in out:
                    fail("scripts/run did not open and close Kestrum:\n" + out)
                print("readme test: ran `scripts/run` (no display: a virtual one)")
            elif line in elsewhere:
                path, parts = elsewhere[line]
                text = open(os.path.join(source, path), encoding="utf-8").read()
                missing = [p for p in parts if p not in text]
                if missing:
                    fail("`%s` is said to run in %s, which lacks %s" % (line, path, missing))
                print("readme test: `%s` runs in %s" % (line, path))
            else:
                fail("README.md shows `%s`, which no test runs: run it here or list where it runs" % line)
    finally:
        # What the README's apt line installed goes again, also after a failure.
        if apt_installed:
            run("apt-get remove -y " + " ".join(apt_installed), work,
                dict(env, APT_CONFIG=apt_config, DEBIAN_FRONTEND="noninteractive"), "cleaning up")
            if any(installed(p) for p in apt_installed):
                fail("apt-get remove left kestrum or kestrum-cli installed")
            print("readme test: removed %s again" % " and ".join(apt_installed))

if __name__ == "__main__":
    main()
