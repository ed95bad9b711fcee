#!/usr/bin/env bash
# check_manual.sh PAGE PROGRAM VERSION: the manual page renders without a single warning,
# names the version, mentions every option the program's --help lists, and gives each
# command of the synopsis a tag that reads as the synopsis does.
set -euo pipefail
page=$1 program=$2 version=$3
failed=0

warnings=$(groff -man -ww -z "$page" 2>&1) || true
if [ -n "$warnings" ]; then
    printf 'groff warns about %s:\n%s\n' "$page" "$warnings"
    failed=1
fi
if command -v mandoc >/dev/null; then
    if ! lint=$(mandoc -T lint -W style "$page" 2>&1) || [ -n "$lint" ]; then
        printf 'mandoc finds fault with %s:\n%s\n' "$page" "$lint"
        failed=1
    fi
fi

if ! grep -q "^\.TH .*\"Magic Items $version\"" "$page"; then
    echo "$page: the .TH line does not name Magic Items $version"
    failed=1
fi

# The page as a reader sees it, without bold or underline, to look for the options in.
rendered=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
help=$("$program" --help)
options=$(grep -oE '(^|[][ |,])--?[A-Za-z][-A-Za-z]*' <<<"$help" | sed 's/^[][ |,]*//' | sort -u)
if [ -z "$options" ]; then
    echo "$program --help lists no options"
    failed=1
fi
for option in $options; do
    if ! grep -qE -- "(^|[^-A-Za-z])$option([^-A-Za-z]|\$)" <<<"$rendered"; then
        echo "$page does not mention $option, which $program --help lists"
        failed=1
    fi
done
# Each command's tag must be its whole synopsis line of --help: a tag cut short by a font
# request on a line of its own leaves the rest in the body, where the reader misses it.
usage=$(sed -n 's/^\(usage:\)\{0,1\} *[^ ]*'"$(basename "$program")"' \([a-z].*\)$/\2/p' <<<"$help")
if [ -n "$usage" ] && grep -qx COMMANDS <<<"$rendered"; then
    tags=$(awk '/^[A-Z]/ { in_commands = ($0 == "COMMANDS") } in_commands && /^       [^ ]/ { sub(/^ +/, ""); print }' <<<"$rendered")
    while IFS= read -r line; do
        if ! grep -qxF -- "$line" <<<"$tags"; then
            echo "$page: no command tag reads \"$line\" as the synopsis of --help has it"
            failed=1
        fi
    done <<<"$usage"
    while IFS= read -r tag; do
        if ! grep -qxF -- "$tag" <<<"$usage"; then
            echo "$page: the command tag \"$tag\" is no synopsis line of --help"
            failed=1
        fi
    done <<<"$tags"
fi
[ "$failed" -eq 0 ] && echo "$page: renders cleanly; mentions $(echo $options)"
exit "$failed"
