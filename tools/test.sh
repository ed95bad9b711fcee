#!/usr/bin/env bash
# Builds everything and runs every test: the g++ build with its unit, end-to-end and
# tool tests; the clang build, its fuzz target for a short while; and, unless --quick is
# given, the tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the web build with its tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=no
[ "${1:-}" = "--quick" ] && quick=yes

bash tools/install-test-deps.sh

step() { printf '\n== %s\n' "$*"; }

if [ "$quick" = no ]; then
    step "clang build (warnings as errors) and a short fuzz run of the key decoder"
    cmake --preset clang >/dev/null
    cmake --build --preset clang
    ctest --preset clang
    mkdir -p build/clang/fuzz-corpus
    ./build/clang/tests/fuzz/key_decoder_fuzz -max_total_time=20 -rss_limit_mb=1024 \
        build/clang/fuzz-corpus tests/fuzz/key_decoder_seeds 2>&1 | tail -n 3

    step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    cmake --preset sanitize >/dev/null
    cmake --build --preset sanitize
    ctest --preset sanitize
fi

step "g++ build and tests"
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release

if [ "$quick" = no ]; then
    step "web build (Emscripten) and the page in headless Chromium against the terminal program"
    # Debian's Emscripten runs its JavaScript optimizer on node with Debian's acorn.
    export NODE_PATH=/usr/share/nodejs
    # Emscripten builds its system libraries into its cache on first use; a user who may
    # not write Debian's cache gets one of their own.
    [ -w "$(em-config CACHE)" ] || export EM_CACHE="$PWD/build/emscripten-cache"
    cmake --preset web >/dev/null
    cmake --build --preset web
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    # Here the page and the browser are there for sure: a test that would skip fails.
    MI_WEB_REQUIRED=1 ctest --preset web
fi
