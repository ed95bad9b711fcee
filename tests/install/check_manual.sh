#!/usr/bin/env bash
# check_manual.sh PAGE PROGRAM VERSION: the manual page renders without a single warning,
# names the version, and mentions every option the program's --help lists.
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
[ "$failed" -eq 0 ] && echo "$page: renders cleanly; mentions $(echo $options)"
exit "$failed"
