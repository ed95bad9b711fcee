#!/usr/bin/env bash
# check_examples.sh SOURCE BUILD WORK
# Runs the examples of the README and the manual pages that are a game master's session
# from start to end, each as written, in a campaign folder of its own: the built programs
# on PATH (they find the tables built beside them), no table folder of the user's, and
# for `editor` a stand-in that changes the file's first line. The one change made to an
# example: the full-screen start it ends with (`magicitems --tables DIR`) is run as the
# batch command `items 3` of the same start, which needs no terminal.
set -euo pipefail
source=$1 build=$2 work=$3
rm -rf "$work"
mkdir -p "$work/bin"
ln -s "$build/magicitems" "$build/magicitems-tables" "$work/bin/"
cat >"$work/bin/editor" <<'EDITOR'
#!/bin/sh
sed -i '1s/.*/Ring of the examples/' "$1"
EDITOR
chmod +x "$work/bin/editor"

# The lines of the indented block after the README's line that ends with `intro`.
readme_block() {
    awk -v intro="$1" 'found && /^    / { sub(/^    /, ""); sub(/ +#.*/, ""); print; next }
        found && printed++ > 0 { exit } found { next } index($0, intro) { found = 1 }' "$source/README.md" |
        sed '/^$/d'
}
# The commands of the .EX block after the manual page's line that holds `intro`.
manual_block() {
    awk -v intro="$2" 'index($0, intro) { found = 1 } found && /^\.EX/ { inside = 1; next }
        inside && /^\.EE/ { exit } inside { print }' "$source/docs/$1" |
        sed -n 's/^\$ //p' | sed 's/\\-/-/g'
}

failed=0
run_example() {
    local what=$1 script=$2 home
    home=$(mktemp -d "$work/campaign.XXXXXX")
    if [ -z "$script" ]; then
        echo "FAIL: $what: no example found"
        failed=1
        return
    fi
    script=$(sed -E 's/^(magicitems( --tables [^ ]+)?)$/\1 items 3/' <<<"$script")
    if ! out=$(cd "$home" && env -i PATH="$work/bin:/usr/bin:/bin" HOME="$home" LC_ALL=C.UTF-8 TERM=dumb \
            XDG_DATA_HOME="$home/none" XDG_DATA_DIRS="$home/none" bash -euo pipefail -c "$script" 2>&1); then
        echo "FAIL: $what:"
        sed 's/^/    /' <<<"$script"
        echo "gives:"
        sed 's/^/    /' <<<"$out"
        failed=1
        return
    fi
    # The changed ring is kept, as text or stored in a table file.
    if ! grep -rqs 'Ring of the examples' "$home" &&
        ! find "$home" -iname '*.dat' -exec "$build/magicitems-tables" decode {} \; 2>/dev/null |
            grep -q 'Ring of the examples'; then
        echo "FAIL: $what: the edit went nowhere"
        failed=1
    fi
    echo "ran: $what ($(wc -l <<<"$script") commands)"
}

run_example "README, a changed table kept as text" "$(readme_block 'So a changed table needs no `encode`:')"
run_example "magicitems-tables(1), the rings of table 7" \
    "$(manual_block magicitems-tables.1 'Change the rings of table 7'; manual_block magicitems-tables.1 'The same, stored as a table file')"
run_example "magicitems(1), a changed table of rings" "$(manual_block magicitems.1 'Use a changed table of rings')"

# Every example line of the README that is a command of either program, a block of them
# in turn in a campaign folder of its own (holding an empty mytables, which some name; a
# block that names the current folder is run in a folder of tables); the full-screen
# starts are left to the sessions above.
examples=0
run_block() {
    local block=$1 home
    [ -n "$block" ] || return 0
    home=$(mktemp -d "$work/campaign.XXXXXX")
    mkdir "$home/mytables"
    [[ $block =~ (^|$'\n')magicitems[^$'\n']*\ \.($|$'\n') ]] && cp "$build"/tables/* "$home/"
    if ! out=$(cd "$home" && env -i PATH="$work/bin:/usr/bin:/bin" HOME="$home" LC_ALL=C.UTF-8 TERM=dumb \
            XDG_DATA_HOME="$home/none" XDG_DATA_DIRS="$home/none" bash -euo pipefail -c "$block" 2>&1); then
        echo "FAIL: the README's"
        sed 's/^/    /' <<<"$block"
        echo "gives:"
        sed 's/^/    /' <<<"$out"
        failed=1
    fi
}
block=""
while IFS= read -r line; do
    if [ "$line" = "--" ]; then
        run_block "$block"
        block=""
        continue
    fi
    [[ $line =~ ^magicitems(\ --tables\ [^ ]+)?$ ]] && continue
    block+="$line"$'\n'
    examples=$((examples + 1))
done < <(awk '/^    / { line = substr($0, 5); sub(/ +#.*/, "", line)
                        if (line ~ /^magicitems(-tables)? /) { print line; inside = 1 }; next }
              inside { print "--"; inside = 0 } END { print "--" }' "$source/README.md")
[ "$examples" -ge 15 ] || { echo "FAIL: only $examples example lines found in the README"; failed=1; }
echo "ran: $examples example lines of the README"
exit "$failed"
