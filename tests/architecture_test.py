#!/usr/bin/env python3
"""ARCHITECTURE.md held to the tree.

- The rooms table's "May use" column names exactly the rooms that a room's
  #include lines and its CMakeLists' target_link_libraries reach (a target
  counts for the room whose CMakeLists defines it).
- Every file the page names exists (a bare file name somewhere in the tree,
  a path where it says), and every top-level folder is named on the page.

  architecture_test.py SOURCE-DIR
"""
import glob
import os
import re
import subprocess
import sys

root = sys.argv[1]
failures = []
page = open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8").read()
skipped = {".git", "build", ".github", "__pycache__"}

# The rooms table: | `room/` | its job | may use |
rooms = {}
for job_row in re.finditer(r"^\| `([a-z]+)/` \|(.*)\|(.*)\|$", page, re.M):
    room, may_use = job_row.group(1), job_row.group(3)
    rooms[room] = set(re.findall(r"`([a-z]+)/", may_use))
if len(rooms) < 5:
    failures.append(f"the rooms table lists {len(rooms)} rooms")
for room, listed in rooms.items():
    for name in listed - set(rooms):
        failures.append(f"{room}/ may use {name}/, which is no room of the table")


def sources(room):
    for folder, dirs, files in os.walk(os.path.join(root, room)):
        dirs[:] = [d for d in dirs if d not in skipped]
        for f in files:
            if f.endswith((".cpp", ".h", ".hpp", ".c", ".rc", ".in")):
                yield os.path.join(folder, f)


def cmake_calls(text, command):
    """The arguments of every call of command, comments dropped."""
    text = re.sub(r"#[^\n]*", "", text)
    return re.findall(command + r"\s*\(([^)]*)\)", text)


# Which room defines each library target.
owner = {}
for room in rooms:
    lists = os.path.join(root, room, "CMakeLists.txt")
    if os.path.exists(lists):
        for args in cmake_calls(open(lists, encoding="utf-8").read(), "add_library"):
            owner[args.split()[0]] = room

for room, listed in rooms.items():
    used = {}
    for path in sources(room):
        for included in re.findall(r'^#\s*include\s+"([a-z_]+)/', open(path, encoding="utf-8",
                                                                         errors="replace").read(),
                                   re.M):
            if included in rooms and included != room:
                used.setdefault(included, f"#include in {os.path.relpath(path, root)}")
    lists = os.path.join(root, room, "CMakeLists.txt")
    if os.path.exists(lists):
        for args in cmake_calls(open(lists, encoding="utf-8").read(), "target_link_libraries"):
            for target in args.split()[1:]:
                other = owner.get(target)
                if other and other != room:
                    used.setdefault(other, f"target_link_libraries {target} in {room}/CMakeLists.txt")
    for other in sorted(set(used) - listed):
        failures.append(f"{room}/ uses {other}/ ({used[other]}), which its May use lacks")
    for other in sorted(listed - set(used)):
        failures.append(f"{room}/'s May use names {other}/, which it neither includes nor links")

# Every file the page names.
names = set()
for folder, dirs, files in os.walk(root):
    dirs[:] = [d for d in dirs if d not in skipped]
    names.update(files)
for token in sorted(set(re.findall(r"`([A-Za-z0-9_./*-]+\.[a-z0-9*]+)`", page))):
    if re.search(r"(^|/)[A-Z]+\.", token) or token.startswith(".") or token.endswith(".exe"):
        continue  # a placeholder (NAME.cpp), an extension, or a program the build makes
    if "/" in token:
        if not glob.glob(os.path.join(root, token)):
            failures.append(f"ARCHITECTURE.md names {token}, which does not exist")
    elif token not in names:
        failures.append(f"ARCHITECTURE.md names {token}, which is no file of the tree")

# The top-level folders of the tree: those git tracks files in, so that what a
# run leaves behind (builds, soak logs) is not held to the page; every folder
# where the tree is no git checkout.
def top_folders():
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True,
                                text=True, check=True).stdout.splitlines()
        if listed:
            return {path.split("/", 1)[0] for path in listed if "/" in path}
    except (OSError, subprocess.CalledProcessError):
        pass
    return {entry for entry in os.listdir(root) if os.path.isdir(os.path.join(root, entry))}


for entry in sorted(top_folders()):
    if entry not in skipped and not entry.startswith(".") and f"`{entry}/" not in page:
        failures.append(f"the folder {entry}/ is not on ARCHITECTURE.md")

for what in failures:
    print("architecture_test:", what, file=sys.stderr)
if not failures:
    print(f"architecture_test: passed ({len(rooms)} rooms)")
sys.exit(1 if failures else 0)
