#!/usr/bin/env bash
# check_completion.sh BUILD CMAKE MAGICITEMS MAGICITEMS_TABLES WORK
# Installs the build with `cmake --install` into WORK, lets bash-completion load both
# programs' completions from there by name, as it does in a shell, and completes lines
# of a table of cases by calling the completion function with COMP_WORDS and COMP_CWORD
# set, as bash would; the kinds come from a stand-in for the table tool first on PATH.
set -euo pipefail
build=$1 cmake=$2 magicitems=$3 tables_tool=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; exit 1; }

# The folder the lines are completed in, which is also the home folder.
here=$work/here
mkdir -p "$here/campaign" "$here/mine" "$work/bin"
touch "$here/notes.txt" "$here/table7.dat"
printf 'scroll\nstaff\n' >"$here/mine/kinds"
# The table tool's kinds: a folder's own list when it has one, a fixed list without a
# folder, and a failure, with a complaint on standard error, for a folder not there.
# Its list: a line per kind, each with a chance, and the intelligent weapons' without one.
cat >"$work/bin/magicitems-tables" <<'EOF'
#!/bin/sh
case $1 in kinds | list) ;; *) echo "stand-in: only kinds and list" >&2; exit 2 ;; esac
if [ $# -eq 1 ]; then
    kinds='armour potion ring'
else
    [ -f "$2/kinds" ] || { echo "magicitems-tables: $2: no such folder" >&2; exit 2; }
    kinds=$(cat "$2/kinds")
fi
[ "$1" = kinds ] && { printf '%s\n' $kinds; exit 0; }
echo 'table  file          kind          lines   chance %  chance     name  (folder)'
n=0
for kind in $kinds; do
    n=$((n + 1))
    printf '%5d  table%d.dat    %-12s %4d %10s  %-9s  Some %s  (here)\n' $n $n $kind 20 2.500 1/40 $kind
done
printf '%5d  Table%d.dat   %-12s %4d %10s  %-9s  Intelligent weapon: ego  (here)\n' 33 33 intelligent 20 - -
EOF
chmod +x "$work/bin/magicitems-tables"
# The real table tool, found through a link as on PATH, with the built tables beside it.
mkdir -p "$work/real-bin"
ln -sf "$tables_tool" "$work/real-bin/magicitems-tables"

# Long options in each program's --help, and the table tool's commands from its usage.
help_options=$("$magicitems" --help | grep -oE -- '--[a-z][-a-z]*' | sort -u | paste -sd' ')
help_commands=$("$tables_tool" --help | sed -nE 's/^(usage:)? +magicitems-tables ([a-z]+).*/\2/p' |
    sort -u | paste -sd' ')

# Each case: the line up to the cursor, then what the completion offers, sorted.
cases=$(cat <<'EOF'
magicitems |count hoard items serve weapons
magicitems serve -|--allow-origin --help --listen --log --tables
magicitems serve --tables |campaign mine
magicitems serve --log n|notes.txt
magicitems serve --listen |
magicitems --unique items --t|--table --tables --trace
magicitems --seed 5 it|items
magicitems items --t|--table --tables --trace
magicitems --format |foundry json markdown text
magicitems --format=j|json
magicitems --tables |campaign mine
magicitems -t c|campaign
magicitems --tables=m|mine
magicitems --log n|notes.txt
magicitems --seed |
magicitems items --kind |armour potion ring
magicitems --tables mine hoard 3 --kind s|scroll staff
magicitems -t ~/mine items --kind |scroll staff
magicitems --tables=mine --tables gone items --kind=|scroll staff
magicitems --tables gone items --kind |
magicitems count |1 10 11 12 13 14 15 16 17 18 19 2 20 3 4 5 6 7 8 9
magicitems hoard 1|1 10 11 12 13 14 15 16 17 18 19
magicitems count 12 |
magicitems -- -|
magicitems-tables |check decode encode export kinds list odds
magicitems-tables -|--help --version
magicitems-tables decode |campaign mine table7.dat
magicitems-tables decode --|--cp437 --force
magicitems-tables encode |campaign mine notes.txt table7.dat
magicitems-tables encode -o |campaign mine table7.dat
magicitems-tables encode -o x.dat -|--cp437 -o
magicitems-tables check |campaign mine
magicitems-tables check -|--only
magicitems-tables check mine |
magicitems-tables odds --format |csv text
magicitems-tables export --format |csv foundry markdown obsidian roll20
magicitems-tables export --format=m|markdown
magicitems-tables odds --kind |armour potion ring
magicitems-tables odds mine --kind s|scroll staff
magicitems-tables export --format csv --kind r|ring
magicitems-tables kinds |campaign mine
EOF
)

# Runs in a bash of its own with nothing of the user's: no bashrc, no completions but
# bash-completion's own and those just installed.
env -i HOME="$here" PATH="$work/bin:/usr/bin:/bin" LC_ALL=C TERM=dumb \
    XDG_DATA_HOME="$work/prefix/share" XDG_DATA_DIRS="$work/no-data" \
    BASH_COMPLETION_USER_DIR="$work/prefix/share/bash-completion" \
    BASH_COMPLETION_COMPAT_DIR="$work/no-compat" \
    HELP_OPTIONS="$help_options" HELP_COMMANDS="$help_commands" CASES="$cases" REAL_BIN="$work/real-bin" \
    bash --norc --noprofile -c '
cd "$HOME"
source /usr/share/bash-completion/bash_completion
failed=0
declare -A loaded
for program in magicitems magicitems-tables; do
    __load_completion "$program"
    registered=$(complete -p "$program" 2>&1)
    function=${registered#*-F }
    function=${function%% *}
    [[ $registered == *"-F _"* ]] || { echo "FAIL: no completion loaded for $program: $registered"; failed=1; }
    loaded[$program]=$function
done

# Completes a line as bash would: words split at blanks and around "=", the cursor at
# the end; prints the offers sorted, on one line.
complete_line() {
    local line=$1 spaced
    spaced=${line//=/ = }
    read -ra COMP_WORDS <<<"$spaced"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    local program=${COMP_WORDS[0]}
    "${loaded[$program]}" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]})) && printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd" "
    return 0
}

while IFS="|" read -r line expected; do
    got=$(complete_line "$line" 2>"$HOME/../stderr")
    if [[ $got != "$expected" ]]; then
        echo "FAIL: \"$line\" offers \"$got\", not \"$expected\""
        failed=1
    fi
    if [[ -s $HOME/../stderr ]]; then
        echo "FAIL: \"$line\" writes to the terminal: $(<"$HOME/../stderr")"
        failed=1
    fi
done <<<"$CASES"

# What the programs themselves list must be offered too, the options of serve after it.
for option in $HELP_OPTIONS; do
    [[ " $(complete_line "magicitems -") $(complete_line "magicitems serve -") " == *" $option "* ]] ||
        { echo "FAIL: magicitems --help lists $option, which is not completed"; failed=1; }
done
[[ -n $HELP_COMMANDS ]] || { echo "FAIL: no commands read from magicitems-tables --help"; failed=1; }
for command in $HELP_COMMANDS; do
    [[ " $(complete_line "magicitems-tables ") " == *" $command "* ]] ||
        { echo "FAIL: magicitems-tables --help lists $command, which is not completed"; failed=1; }
done
# The real tool on the real catalogue: the kinds of the item tables, and not the
# intelligent weapons, which --kind refuses.
PATH="$REAL_BIN:/usr/bin:/bin"
got=$(complete_line "magicitems items --kind ")
[[ $got == "armour potion ring rod scroll staff wand weapon wondrous" ]] ||
    { echo "FAIL: with the real tables, --kind offers \"$got\""; failed=1; }
[[ $failed -eq 0 ]] && echo "$(wc -l <<<"$CASES") lines completed as expected; every option of magicitems --help and command of magicitems-tables --help offered"
exit $failed
'
