#!/usr/bin/env bash
# The bash and zsh completions against kestrum-cli itself: the commands its
# help lists and each command's options, as the completions offer them; and
# the bash completion run as bash runs it, on names with spaces, --fit values
# (split at the "=" or whole), --format values and folders for --out-dir.
#   completion_test.sh KESTRUM-CLI BASH-COMPLETION ZSH-COMPLETION
set -u
cli=$1 bash_completion=$2 zsh_completion=$3
failures=0
fail() { echo "completion_test: $*" >&2; failures=$((failures + 1)); }

# What kestrum-cli's help lists: the commands, and a command's options.
commands=$("$cli" --help | sed -n '/^Commands:$/,/^$/p' | sed -n 's/^  \([a-z0-9][a-z0-9]*\) .*/\1/p' | sort)
[ -n "$commands" ] || fail "kestrum-cli --help lists no commands"
options_of() {
  "$cli" "$1" --help | sed -n '/^Options:$/,/^$/p' |
    grep -oE '^  (-[a-zA-Z0-9], )?--[a-z0-9-]+' | tr -d ' ' | tr ',' '\n' | sort
}

. "$bash_completion"
# COMPREPLY for the words given, the last one being completed, one a line.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _kestrum_cli 2>/dev/null  # compopt speaks only inside a real completion
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {
  local what=$1 want=$2 got=$3
  # Shown one word to a comma, so that a word holding spaces stands out.
  [ "$got" = "$want" ] ||
    fail "$what: offered [$(paste -sd, - <<<"$got")], wanted [$(paste -sd, - <<<"$want")]"
}

expect "bash: the commands" "$(printf '%s\n' $commands --help --version | sort)" \
  "$(complete_words kestrum-cli '')"
expect "bash: help's topics" "$commands" "$(complete_words kestrum-cli help '')"
for command in $commands; do
  [ "$command" = help ] && continue
  expect "bash: $command's options" "$(options_of "$command")" \
    "$(complete_words kestrum-cli "$command" -)"
done

# The --fit values are those the help names.
fits=$("$cli" image --help | grep -oE -- '^  --fit [a-z|]+' | sed 's/.* //' | tr '|' '\n' | sort)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch "photo one.png" photo2.png
mkdir "my folder"
expect "bash: names with spaces" "$(printf '%s\n' "photo one.png" photo2.png)" \
  "$(complete_words kestrum-cli image ph)"
expect "bash: --out-dir takes folders" "my folder" "$(complete_words kestrum-cli image --out-dir '')"
expect "bash: --fit =c" "$(printf '%s\n' contain cover)" \
  "$(complete_words kestrum-cli image --fit = c)"
expect "bash: --fit =" "$(printf '%s\n' contain cover stretch)" \
  "$(complete_words kestrum-cli image --fit =)"
expect "bash: --fit=c whole" "$(printf '%s\n' --fit=contain --fit=cover)" \
  "$(complete_words kestrum-cli image --fit=c)"
expect "bash: --fit c" "$(printf '%s\n' contain cover)" "$(complete_words kestrum-cli image --fit c)"
expect "bash: --fit's values" "$fits" "$(complete_words kestrum-cli image --fit '')"

# --format's values are those the help names, each a word of its own.
formats=$("$cli" bmp --help | grep -oE -- '^  --format [a-z|]+' | sed 's/.* //' | tr '|' '\n' | sort)
[ -n "$formats" ] || fail "bmp --help names no --format values"
for command in table0 table1 bmp image; do
  expect "bash: $command --format's values" "$formats" \
    "$(complete_words kestrum-cli "$command" --format '')"
done
expect "bash: --format i" ihex "$(complete_words kestrum-cli bmp --format i)"

# zsh: the completion function run with _arguments and _describe standing
# in, printing the specs and the commands they were handed.
zsh_specs() {
  zsh -fc '
    _arguments() { print -rl -- "$@"; }
    _describe() { print -rl -- ${(P)${@[-1]}}; }
    words=("$@"); CURRENT=$#
    source "$0"' "$zsh_completion" "$@"
}
# The options that specs name: "(-j --jobs)-j+[...]" names -j.
spec_options() {
  sed -E 's/^\([^)]*\)//' | grep -E '^-' | sed -E 's/[]:+=[].*//' | sort -u
}
if command -v zsh >/dev/null; then
  zsh -n "$zsh_completion" || fail "zsh: the completion does not parse"
  expect "zsh: the commands" "$commands" "$(zsh_specs kestrum-cli help '' | cut -d: -f1 | sort)"
  expect "zsh: kestrum-cli's options" "$(printf '%s\n' --help --version -h | sort)" \
    "$(zsh_specs kestrum-cli '' | spec_options)"
  for command in $commands; do
    [ "$command" = help ] && continue
    expect "zsh: $command's options" "$(options_of "$command")" \
      "$(zsh_specs kestrum-cli "$command" '' | spec_options)"
  done
  expect "zsh: --fit's values" "$(echo $fits)" \
    "$(zsh_specs kestrum-cli image '' | sed -n 's/^--fit=.*:(\(.*\))$/\1/p' | tr ' ' '\n' | sort | xargs)"
  # And typed into an interactive zsh, Tab pressed: each read waits for what
  # the line must come to, up to the time limit.
  fpath_dir=$work/zsh-functions
  mkdir -p "$fpath_dir" && cp "$zsh_completion" "$fpath_dir/"
  timeout 60 zsh -f -c '
    zmodload zsh/zpty || exit 2
    zpty -b z "zsh -f -i"
    zpty -w z "PS1=\">\"; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D; kestrum-cli() { :; }"
    zpty -w -n z "kestrum-cli image --fit=c"$'"'\t'"'
    zpty -r z line "*--fit=co*" || exit 3
    zpty -w -n z $'"'\C-u'"'"kestrum-cli ta"$'"'\t'"'
    zpty -r z line "*kestrum-cli table*" || exit 4
    zpty -d z' zsh "$fpath_dir" >/dev/null 2>&1 ||
    fail "zsh: Tab did not complete --fit=c or ta (status $?)"
else
  fail "zsh is not installed (scripts/bootstrap installs it)"
fi

[ "$failures" -eq 0 ] && echo "completion_test: passed"
exit $((failures > 0))
