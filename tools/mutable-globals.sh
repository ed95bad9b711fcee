#!/usr/bin/env bash
# Counts the mutable variables at namespace scope of each folder of the program: the
# distinct objects its compiled files put in .data or .bss (constants go to .rodata or
# .data.rel.ro and are not counted; neither are the compiler's guard variables). A
# platform layer's folder (platform/unix, platform/windows...) is a row of its own. `-v`
# lists them. Every folder the build compiled gets its row, 0 included.
#
#   tools/mutable-globals.sh [BUILD_DIR] [-v]      (BUILD_DIR defaults to build/release)
set -euo pipefail
build=${1:-build/release}
verbose=${2:-}
# The symbol flags read below are ELF's: a Windows build's objects would all count 0.
first=$(find "$build/core/CMakeFiles" -name '*.cpp.o*' 2>/dev/null | head -n 1)
if [ -z "$first" ] || [ "$(head -c 4 "$first" | od -An -c | tr -d ' ')" != '177ELF' ]; then
    echo "mutable-globals.sh: $build holds no ELF objects (a native build is needed)" >&2
    exit 2
fi
# The names in .data or .bss of the objects given, one a line.
mutable_names() {
    [ "$#" -gt 0 ] || return 0
    objdump -t -C "$@" |
        awk '$0 ~ / O (\.data|\.bss)/ && $0 !~ /\.data\.rel\.ro/ { sub(/^.* O [^ ]+[ \t]+[0-9a-f]+[ \t]+/, ""); print }' |
        { grep -v -e '^guard variable' -e '^typeinfo' -e '^vtable' -e '^__' -e '^\.hidden' || true; } | sort -u
}
total=0
for folder in core data screen items flow cli app tablefile tabletool platform; do
    [ -d "$build/$folder/CMakeFiles" ] || continue
    # The objects of each target of the folder, by the source folder they were compiled from.
    mapfile -t objects < <(find "$build/$folder/CMakeFiles" -path '*.dir/*' \( -name '*.cpp.o' -o -name '*.cpp.obj' \) | sort)
    declare -A by_place=()
    for object in "${objects[@]}"; do
        # CMake names a source outside the folder with __ for each step up.
        source=$(realpath -m "$folder/$(dirname "${object#*.dir/}" | sed 's|__|..|g')")
        source=${source#"$(realpath -m .)"/}
        case $source in
            platform/*) place=$(cut -d/ -f1-2 <<<"$source") ;;
            *) place=${source%%/*} ;;
        esac
        by_place[$place]+="$object "
    done
    for place in $(printf '%s\n' "${!by_place[@]}" | sort); do
        # shellcheck disable=SC2086
        names=$(mutable_names ${by_place[$place]})
        count=$(printf '%s' "$names" | grep -c . || true)
        total=$((total + count))
        printf '%-17s %3d\n' "$place" "$count"
        [ "$verbose" = -v ] && [ -n "$names" ] && printf '%s\n' "$names" | sed 's/^/    /'
    done
    unset by_place
done
printf '%-17s %3d\n' total "$total"
