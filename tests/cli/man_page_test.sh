#!/usr/bin/env bash
# The man page as the build writes it, and the README's table of exit
# statuses, against kestrum-cli's own help: a COMMANDS entry for every command
# the help lists, the exit statuses of the help in EXIT STATUS and in the
# README, the sections a reader looks for, and no line over 80 columns when
# the page is read at 80.
#   man_page_test.sh KESTRUM-CLI MAN-PAGE.gz README.md
set -u
cli=$1 page=$2 readme=$3
failures=0
fail() { echo "man_page_test: $*" >&2; failures=$((failures + 1)); }

roff=$(zcat "$page") || { fail "cannot read $page"; exit 1; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS EXAMPLES '"EXIT STATUS"' '"SEE ALSO"'; do
  grep -qx "\.SH $section" <<<"$roff" || fail "the page has no $section section"
done
commands=$("$cli" --help | sed -n '/^Commands:$/,/^$/p' | sed -n 's/^  \([a-z0-9][a-z0-9]*\) .*/\1/p')
[ -n "$commands" ] || fail "kestrum-cli --help lists no commands"
for command in $commands; do
  grep -qx "\.SS $command" <<<"$roff" || fail "the page's COMMANDS have no $command"
done

# "  64  usage error, ..." under "Exit status:" in the help.
statuses=$("$cli" --help | sed -n '/^Exit status:$/,$p' | sed -n 's/^  \([0-9][0-9]*\)  *\(.*\)$/\1|\2/p')
[ "$(wc -l <<<"$statuses")" -ge 4 ] || fail "kestrum-cli --help lists too few exit statuses"
text=$(MANWIDTH=80 man -P cat -l "$page" 2>/dev/null)
exit_section=$(sed -n '/^EXIT STATUS$/,/^[A-Z]/p' <<<"$text")
while IFS='|' read -r status sentence; do
  grep -qE "^ +$status +$sentence\$" <<<"$exit_section" ||
    fail "EXIT STATUS does not say '$status $sentence'"
  grep -qxF "| $status | $sentence |" "$readme" || fail "README.md's table lacks '| $status | $sentence |'"
done <<<"$statuses"
rows=$(grep -cE '^\| [0-9]+ \| ' "$readme")
[ "$rows" -eq "$(wc -l <<<"$statuses")" ] || fail "README.md's table has $rows statuses"

long=$(awk 'length > 80' <<<"$text")
[ -z "$long" ] || fail "lines over 80 columns at MANWIDTH=80:"$'\n'"$long"

[ "$failures" -eq 0 ] && echo "man_page_test: passed"
exit $((failures > 0))
