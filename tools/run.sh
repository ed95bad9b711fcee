#!/usr/bin/env bash
# Installs what the build needs where it is missing, builds the program and the item
# tables, then starts it in the folder it was called from, reading the tables the build
# made: item list files land where you are. Its arguments go on to the program:
#   tools/run.sh --seed 12:34:56.78 items 10
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
root=$PWD
bash tools/install-build-deps.sh
# The build says what it is doing as it goes: on a first build with two cores that is a
# few minutes, which a silent terminal would not explain. Only the build's own lines go to
# the terminal; the configure step's are kept back unless it fails.
echo "Building the program and its tables in build/app (the first time takes a while) ..." >&2
log=$(mktemp)
if ! cmake --preset app >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
fi
rm -f "$log"
cmake --build --preset app >&2
echo "Built: build/app/magicitems and build/app/magicitems-tables, with the tables in build/app/tables." >&2
cd "$here"
exec "$root/build/app/magicitems" --tables "$root/build/app/tables" "$@"
