#!/usr/bin/env bash
# Makes what dpkg-buildpackage builds the Debian package from: the upstream tarball (the
# CPack source package) as magicitems_VERSION.orig.tar.gz, unpacked beside it with the
# debian/ folder put in. Then, in the folder it names:
#
#   tools/debian-source.sh [OUT]       (OUT: build/debian by default)
#   cd OUT/magicitems-VERSION && dpkg-buildpackage -us -uc
#
# The Homepage and Vcs fields, and the address the watch file looks at, are whoever
# hands the package out's to give, in MAGICITEMS_HOMEPAGE, MAGICITEMS_VCS_GIT and
# MAGICITEMS_VCS_BROWSER; without them the fields are left out and the watch file keeps
# its stand-in.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
out=${1:-build/debian}
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
upstream=${version%-*}

# Configuring is enough for the source package; the package preset needs no test library.
cmake -S "$source" -B "$out/configure" --preset package >"$out/configure.log" 2>&1 ||
    { cat "$out/configure.log"; exit 1; }
rm -f "$out/magicitems-$upstream.tar.gz"
cpack --config "$out/configure/CPackSourceConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; exit 1; }
rm -rf "$out/_CPack_Packages" "$out/magicitems-$upstream"
mv "$out/magicitems-$upstream.tar.gz" "$out/magicitems_$upstream.orig.tar.gz"
tar -xzf "$out/magicitems_$upstream.orig.tar.gz" -C "$out"
cp -r debian "$out/magicitems-$upstream/debian"

control=$out/magicitems-$upstream/debian/control
fields=""
[ -n "${MAGICITEMS_HOMEPAGE:-}" ] && fields+="Homepage: $MAGICITEMS_HOMEPAGE"$'\n'
[ -n "${MAGICITEMS_VCS_BROWSER:-}" ] && fields+="Vcs-Browser: $MAGICITEMS_VCS_BROWSER"$'\n'
[ -n "${MAGICITEMS_VCS_GIT:-}" ] && fields+="Vcs-Git: $MAGICITEMS_VCS_GIT"$'\n'
if [ -n "$fields" ]; then
    # Into the source stanza, after its last field.
    FIELDS=$fields awk 'BEGIN { done = 0 } /^$/ && !done { printf "%s", ENVIRON["FIELDS"]; done = 1 } { print }' \
        "$control" >"$control.new"
    mv "$control.new" "$control"
fi
if [ -n "${MAGICITEMS_HOMEPAGE:-}" ]; then
    sed -i "s|^https://example.org/magicitems/releases |${MAGICITEMS_HOMEPAGE%/}/releases |" \
        "$out/magicitems-$upstream/debian/watch"
fi
echo "$out/magicitems-$upstream"
