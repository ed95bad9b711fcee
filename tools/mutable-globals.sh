#!/usr/bin/env bash
# Counts the mutable variables at namespace scope of each folder's library: the distinct
# objects its archive puts in .data or .bss (constants go to .rodata or .data.rel.ro and
# are not counted; neither are the compiler's guard variables). `-v` lists them.
#
#   tools/mutable-globals.sh [BUILD_DIR] [-v]      (BUILD_DIR defaults to build/release)
set -euo pipefail
build=${1:-build/release}
verbose=${2:-}
for lib in core screen platform items flow data; do
    archive=$(find "$build" -name "lib$lib.a" -not -path "*/native/*" | head -n 1)
    [ -n "$archive" ] || continue
    names=$(objdump -t -C "$archive" |
        awk '$0 ~ / O (\.data|\.bss)/ && $0 !~ /\.data\.rel\.ro/ { sub(/^.* O [^ ]+[ \t]+[0-9a-f]+[ \t]+/, ""); print }' |
        grep -v -e '^guard variable' -e '^typeinfo' -e '^vtable' -e '^__' -e '^\.hidden' | sort -u)
    printf '%-9s %3d\n' "$lib" "$(printf '%s' "$names" | grep -c . || true)"
    [ "$verbose" = -v ] && printf '%s\n' "$names" | sed 's/^/    /'
done
