#!/usr/bin/env bash
# Builds everything and runs every test: the g++ build with its unit, end-to-end and
# tool tests; unless --quick is given, also the clang build and its fuzz targets for a short
# while, the plain builds without presets, the tests once more under AddressSanitizer
# and UndefinedBehaviorSanitizer, the Windows build with its tests under wine and its zip,
# and the web build with its tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=no
[ "${1:-}" = "--quick" ] && quick=yes

bash tools/install-test-deps.sh

step() { printf '\n== %s\n' "$*"; }
# Runs a command with its output kept back unless it fails.
quietly() {
    local log
    log=$(mktemp)
    if ! "$@" >"$log" 2>&1; then
        cat "$log"
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
}

if [ "$quick" = no ]; then
    step "clang build (warnings as errors) and short fuzz runs of the key decoder, the table codec and the catalogue"
    cmake --preset clang >/dev/null
    cmake --build --preset clang
    ctest --preset clang
    mkdir -p build/clang/fuzz-corpus
    ./build/clang/tests/fuzz/key_decoder_fuzz -max_total_time=20 -rss_limit_mb=1024 \
        build/clang/fuzz-corpus tests/fuzz/key_decoder_seeds 2>&1 | tail -n 3
    # The table codec's round trip, check and the odds, as briefly, each from the same seeds.
    for target in table_codec_fuzz check_table_fuzz table_odds_fuzz; do
        mkdir -p "build/clang/fuzz-corpus-$target"
        "./build/clang/tests/fuzz/$target" -max_total_time=20 -rss_limit_mb=1024 \
            "build/clang/fuzz-corpus-$target" tests/fuzz/table_seeds 2>&1 | tail -n 1
    done
    # The catalogue as the seam reads it, and the text shown and exported from it.
    mkdir -p build/clang/fuzz-corpus-catalogue_fuzz
    ./build/clang/tests/fuzz/catalogue_fuzz -max_total_time=20 -rss_limit_mb=1024 \
        build/clang/fuzz-corpus-catalogue_fuzz tests/fuzz/catalogue_seeds 2>&1 | tail -n 1
    # The service's query reading, as briefly.
    mkdir -p build/clang/fuzz-corpus-serve_query_fuzz
    ./build/clang/tests/fuzz/serve_query_fuzz -max_total_time=20 -rss_limit_mb=1024 \
        build/clang/fuzz-corpus-serve_query_fuzz tests/fuzz/serve_query_seeds 2>&1 | tail -n 1

    # The build a newcomer types, without the presets: it must build without a warning,
    # with the tests under g++, and under clang++ with none of the test packages found.
    step "plain Release builds: g++ with the tests, clang++ without GoogleTest, libvterm, benchmark"
    jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
    quietly env CXX=g++ cmake -S . -B build/plain-g++ -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    quietly cmake --build build/plain-g++ --parallel "$jobs"
    quietly env CXX=clang++ cmake -S . -B build/plain-clang++ -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
    quietly cmake --build build/plain-clang++ --parallel "$jobs"
    ./build/plain-clang++/magicitems --version

    step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    cmake --preset sanitize >/dev/null
    cmake --build --preset sanitize
    ctest --preset sanitize
fi

step "g++ build and tests, with the Foundry module"
cmake --preset release >/dev/null
cmake --build --preset release
# The module's pack is compiled by Foundry's own command line tool (npm ci of the pinned
# one), so that the module test has a module to check and must not skip; the service's
# OpenAPI document is checked by a validator from npm, pinned there.
cmake --build --preset release --target foundry_module
(cd tests/serve/openapi && npm ci --no-audit --no-fund --loglevel=error)
MI_FOUNDRY_REQUIRED=1 MI_SERVE_OPENAPI_REQUIRED=1 ctest --preset release

if [ "$quick" = no ]; then
    step "Windows build (mingw-w64), its tests under wine (the end-to-end ones by the release build's harness), the zip"
    cmake --preset windows >/dev/null
    cmake --build --preset windows
    ctest --preset windows
    (cd build/windows && rm -f magicitems-*-win64.zip && cpack -G ZIP >/dev/null)
    # Unzipped anywhere and started from another folder, the program finds its tables.
    unzipped=$(mktemp -d)
    unzip -q build/windows/magicitems-*-win64.zip -d "$unzipped"
    # A Windows user's short README beside the long one.
    ls "$unzipped"/magicitems-*-win64/README.txt >/dev/null || { echo "the zip has no README.txt"; exit 1; }
    expected=$(MAGICITEMS_TABLES=build/release/tables ./build/release/magicitems --seed 12:34:56.78 items 20)
    prefix="$PWD/build/windows/wine"
    got=$(cd "$unzipped" && env -u MAGICITEMS_TABLES WINEPREFIX="$prefix" WINEDEBUG=-all \
        /usr/lib/wine/wine64 magicitems-*-win64/magicitems.exe --seed 12:34:56.78 items 20)
    rm -rf "$unzipped"
    [ "$got" = "$expected" ] || { echo "the unzipped program gave other items"; exit 1; }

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
