#!/usr/bin/env bash
# Installs what the build needs where it is missing, builds the program and the item
# tables, then starts it in the folder it was called from, reading the tables the build
# made: item list files land where you are.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
root=$PWD
bash tools/install-build-deps.sh
log=$(mktemp)
if ! { cmake --preset app && cmake --build --preset app; } >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    exit 1
fi
rm -f "$log"
cd "$here"
exec "$root/build/app/magicitems" --tables "$root/build/app/tables" "$@"
