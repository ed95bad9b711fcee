#!/usr/bin/env bash
# Installs what building the program itself needs, on a Debian machine, when it is
# missing (a fresh machine has the compiler and CMake but not Ninja or the JSON library),
# together with any further Debian packages named as arguments.
#
#   tools/install-build-deps.sh [PACKAGE ...]
set -euo pipefail

need=("$@")
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
# The terminal's abilities come from its terminfo entry.
[ -f /usr/include/term.h ] || need+=(libncurses-dev)
# magicitems serve answers HTTP through libmicrohttpd.
[ -f /usr/include/microhttpd.h ] || need+=(libmicrohttpd-dev)

if [ ${#need[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing: ${need[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${need[@]}"
