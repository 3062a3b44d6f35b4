#!/usr/bin/env python3
"""The texts that name the program's closed sets, held to the records.

The records (output formats, table kinds, picture decoders) come from
records_listing, which
prints them as the program holds them; every help text, completion and
README table that names a member must name exactly those members:

  records_drift_test.py LISTING KESTRUM-CLI BASH-COMPLETION ZSH-COMPLETION README.md PACKAGE
"""
import re
import subprocess
import sys

listing, cli, bash_completion, zsh_completion, readme_path, package_script = sys.argv[1:7]
failures = []


def fail(what):
    failures.append(what)


def expect(what, want, got):
    if want != got:
        fail(f"{what}: the texts say {got}, the records hold {want}")


def run(*args):
    return subprocess.run([cli, *args], capture_output=True, text=True, check=True,
                          env={"COLUMNS": "1000", "PATH": "/usr/bin:/bin"}).stdout


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


# The records.
formats = []  # (arg, name, extensions, options), in the records' order
kinds = []  # (id, name)
pictures = {}  # name: read or refused
for line in subprocess.run([listing], capture_output=True, text=True,
                           check=True).stdout.splitlines():
    fields = line.split("\t")
    if fields[0] == "format":
        formats.append((fields[1], fields[2], fields[3].split(), fields[4].split()))
    elif fields[0] == "kind":
        kinds.append((fields[1], fields[2]))
    elif fields[0] == "picture":
        pictures[fields[1]] = fields[2]
if not formats or not kinds or not pictures:
    fail("records_listing printed no formats, kinds or pictures")
args = [f[0] for f in formats]
batch_extensions = {f[2][0] for f in formats}
all_extensions = {e for f in formats for e in f[2]}
option_flags = sorted({o for f in formats for o in f[3]})
kind_ids = {k[0] for k in kinds}
kind_names = {k[1] for k in kinds}


def option_line(help_text, option):
    """An option's line in a help at 1000 columns: its value's name and its description."""
    match = re.search(r"^  " + re.escape(option) + r"( \S+)?\s+(.*)$", help_text, re.M)
    if not match:
        return None, None
    return (match.group(1) or "").strip(), match.group(2)


def help_commands():
    top = run("--help")
    block = top.split("\nCommands:\n", 1)[1].split("\n\n", 1)[0]
    return top, dict(re.findall(r"^  ([a-z0-9]+)\s+(.*)$", block, re.M))


top_help, commands = help_commands()

# --- output formats ---------------------------------------------------------
writing = []
for command in commands:
    if command == "help":
        continue
    text = run(command, "--help")
    if "\n  --format " not in text:
        continue
    writing.append(command)
    value, description = option_line(text, "--format")
    expect(f"{command} --help: --format's values", "|".join(args), value)
    expect(f"{command} --help: the formats --format describes", args,
           re.findall(r"\b([a-z0-9]+) \(", description or ""))
    for flag in option_flags:
        _, description = option_line(text, flag)
        if description is None:
            fail(f"{command} --help has no {flag}, which a format takes")
            continue
        takers = [f[0] for f in formats if flag in f[3]]
        named = [a for a in args if re.search(r"\b" + re.escape(a) + r"\b", description)]
        expect(f"{command} --help: the formats {flag} is for", takers, named)
    _, out_dir = option_line(text, "--out-dir")
    if out_dir is not None:
        expect(f"{command} --help: --out-dir's extensions", batch_extensions,
               set(re.findall(r"(\.[a-z0-9]+) for ", out_dir)))
if not writing:
    fail("no command's help has --format")

bash = read(bash_completion)
match = re.search(r"--format\).*compgen -W \"([^\"]*)\"", bash)
expect("bash completion: --format's values", args, match.group(1).split() if match else None)
zsh = read(zsh_completion)
match = re.search(r"'--format=\[[^]]*\]:format:\(([^)]*)\)'", zsh)
expect("zsh completion: --format's values", args, match.group(1).split() if match else None)
for flag in option_flags:
    if flag + "=" not in zsh or flag not in bash:
        fail(f"a completion lacks {flag}, which a format takes")

readme = read(readme_path)
match = re.search(r"takes `--format ([a-z0-9|]+)`", readme)
expect("README: the --format values it names", "|".join(args), match.group(1) if match else None)
table = re.search(r"^\| `--format` \| OUT holds \| Options \|\n\|[-|]+\|\n((?:\|.*\n)+)",
                  readme, re.M)
rows = [r.split(" | ") for r in table.group(1).splitlines()] if table else []
expect("README: the formats table's formats", args, [r[0].strip("| `") for r in rows])
for row in rows:
    record = next((f for f in formats if f[0] == row[0].strip("| `")), None)
    if record:
        expect(f"README: the options of {record[0]}", sorted(record[3]),
               sorted(set(re.findall(r"--[a-z]+", row[-1]))))
bullet = re.search(r"^- An OUT whose extension.*?(?=^- )", readme, re.M | re.S)
expect("README: the extensions that stand for a format", all_extensions,
       set(re.findall(r"`(\.[a-z0-9]+)`", bullet.group(0))) if bullet else None)
bullet = re.search(r"^- With `--out-dir`, each input goes to .*?(?=^- )", readme, re.M | re.S)
expect("README: --out-dir's extensions", batch_extensions,
       set(re.findall(r"`(?:DIR/NAME)?(\.[a-z0-9]+)`", bullet.group(0))) if bullet else None)
counts = {"two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8}
for word in re.findall(r"any of the (\w+) formats", readme + top_help):
    expect(f"README or help: 'any of the {word} formats'", len(formats), counts.get(word))

# --- table kinds ------------------------------------------------------------
for kind_id, name in kinds:
    summary = commands.get(kind_id)
    if summary is None:
        fail(f"kestrum-cli --help lists no command {kind_id} for {name}")
    elif name not in summary:
        fail(f"kestrum-cli --help: {kind_id}'s summary does not name {name}: {summary}")
# Commands that write one table kind each: named "table..." by their records.
expect("kestrum-cli --help: the table kinds' commands", kind_ids,
       {c for c in commands if c.startswith("table")})
command_rows = re.search(r"^\| Command \| What it does \|\n\|[-|]+\|\n((?:\|.*\n)+)", readme, re.M)
readme_commands = set()
for row in command_rows.group(1).splitlines() if command_rows else []:
    words = re.match(r"\| `kestrum-cli ([a-z0-9\\|]+)", row)
    if words:
        readme_commands |= set(words.group(1).replace("\\", "").split("|"))
expect("README: the commands its table of commands names", set(commands) - {"help"},
       readme_commands)
texts = {"README.md": readme, "kestrum-cli --help": top_help, "bash completion": bash,
         "zsh completion": zsh}
for command in commands:
    texts[f"{command} --help"] = run(command, "--help")
for where, text in texts.items():
    for named in set(re.findall(r"\bTable \d+\b", text)) - kind_names:
        fail(f"{where} names {named}, which is no table kind")
for name in kind_names:
    if name not in readme:
        fail(f"README.md never names {name}")

# --- picture types ----------------------------------------------------------
read_pictures = {name for name, how in pictures.items() if how == "read"}


def pictures_named(text):
    return {name for name in pictures if re.search(r"\b" + re.escape(name) + r"\b", text)}


image_help = run("image", "--help")
match = re.search(r"^  PICTURE\S*\s+(.*)$", image_help, re.M)
picture_line = match.group(1) if match else None
image_row = re.search(r"^\| `kestrum-cli image .*$", readme, re.M)
deb = re.search(r"from a picture \(([^)]*)\)", read(package_script))
for where, text in {"kestrum-cli --help: image's summary": commands.get("image"),
                    "image --help: PICTURE": picture_line,
                    "README: image's row of the command table":
                        image_row.group(0) if image_row else None,
                    "scripts/package: the .deb's description": deb.group(1) if deb else None}.items():
    if text is None:
        fail(f"{where}: not found")
    else:
        expect(f"{where}: the picture types", read_pictures, pictures_named(text))

for what in failures:
    print("records_drift_test:", what, file=sys.stderr)
if not failures:
    print("records_drift_test: passed")
sys.exit(1 if failures else 0)
