#!/usr/bin/env bash
# Builds the program and the item tables, then starts it in the folder of the tables.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
if ! { cmake --preset app && cmake --build --preset app; } >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    exit 1
fi
rm -f "$log"
cd build/app/tables
exec ../magicitems
