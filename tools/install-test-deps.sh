#!/usr/bin/env bash
# Installs what the build and the tests need, on a Debian machine, when it is missing:
# the tests' own packages here, the program's build with them (install-build-deps.sh).
set -euo pipefail

need=()
command -v clang++ >/dev/null || need+=(clang)
command -v pkg-config >/dev/null || need+=(pkg-config)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -f /usr/include/vterm.h ] || need+=(libvterm-dev)
# The tests compile their own terminal entries with tic.
command -v tic >/dev/null || need+=(ncurses-bin)
# The full-disk test mounts a small file system in a name space of its own.
command -v unshare >/dev/null || need+=(util-linux)
# The manual page checks and the package test.
command -v groff >/dev/null || need+=(groff-base)
command -v mandoc >/dev/null || need+=(mandoc)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v lintian >/dev/null || need+=(lintian)
# The debian/ folder built the Debian way (dpkg-buildpackage with debhelper's CMake build
# system) by the debian_source_package test.
command -v dh >/dev/null || need+=(debhelper)
# The bash completion test loads the completions through bash-completion's helpers.
[ -f /usr/share/bash-completion/bash_completion ] || need+=(bash-completion)
# The web build and its browser tests.
command -v emcc >/dev/null || need+=(emscripten)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
[ -x /usr/bin/chromium ] || need+=(chromium)
# The exports read back: CSV by libcsv, Markdown by cmark and pandoc.
[ -f /usr/include/csv.h ] || need+=(libcsv-dev)
command -v cmark >/dev/null || need+=(cmark)
command -v pandoc >/dev/null || need+=(pandoc)
# The Foundry module: node and npm (above) run Foundry's command line tool from npm, zip
# packs the module.
command -v zip >/dev/null || need+=(zip)
# The Windows programs: the cross compiler, wine to run them and their tests, GoogleTest's
# sources to build it for them, unzip to try the zip.
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
[ -x /usr/lib/wine/wine64 ] || need+=(wine64 wine)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
command -v unzip >/dev/null || need+=(unzip)
# The service's tests: curl and Python as its clients; its benchmark's load tool.
command -v curl >/dev/null || need+=(curl)
command -v python3 >/dev/null || need+=(python3)
command -v wrk >/dev/null || need+=(wrk)
command -v ab >/dev/null || need+=(apache2-utils)
# libFuzzer and the sanitizers' runtime for clang.
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    need+=(libclang-rt-dev)

exec bash "$(dirname "$0")/install-build-deps.sh" "${need[@]}"
