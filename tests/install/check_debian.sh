#!/usr/bin/env bash
# check_debian.sh SOURCE WORK
# The Debian way: the source package made by tools/debian-source.sh, built with
# dpkg-buildpackage -us -uc (the tests through dh_auto_test only with MI_DEBIAN_CHECK=1:
# the test run builds and runs them already), lintian silent of errors and warnings on
# the .dsc, the .changes and the .deb, and the autopkgtest run against the programs
# unpacked from the .deb, found on PATH.
set -euo pipefail
source=$1 work=$2
unset ASAN_OPTIONS UBSAN_OPTIONS CXXFLAGS LDFLAGS SOURCE_DATE_EPOCH
rm -rf "$work"
mkdir -p "$work"
log=$work/steps.log
step() { "$@" >"$log" 2>&1 || { echo "FAIL: $*"; tail -n 60 "$log"; exit 1; }; }

# With the settings for the Homepage and Vcs fields, as whoever hands the package out gives them.
homepage=https://example.org/magicitems
tree=$(MAGICITEMS_HOMEPAGE=$homepage MAGICITEMS_VCS_GIT=$homepage.git MAGICITEMS_VCS_BROWSER=$homepage/tree \
    bash "$source/tools/debian-source.sh" "$work")
profiles=()
if [ "${MI_DEBIAN_CHECK:-0}" != 1 ]; then
    export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
    profiles=(-Pnocheck)
fi
started=$SECONDS
(cd "$tree" && step dpkg-buildpackage -us -uc -j3 "${profiles[@]}")
echo "dpkg-buildpackage: $((SECONDS - started)) s (${DEB_BUILD_OPTIONS:-with the tests})"

failed=0
fail() { echo "FAIL: $*"; failed=1; }
version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
for file in "magicitems_$version.dsc" "magicitems_${version}_$arch.changes" "magicitems_${version}_$arch.deb"; do
    [ -f "$work/$file" ] || { fail "dpkg-buildpackage made no $file"; continue; }
    lint=$(lintian --fail-on error,warning "$work/$file" 2>&1) || fail "lintian finds fault with $file:
$lint"
done

dsc=$work/magicitems_$version.dsc
for field in "Homepage: $homepage" "Vcs-Git: $homepage.git" "Vcs-Browser: $homepage/tree"; do
    grep -qx "$field" "$dsc" || fail "the .dsc has no '$field'"
done
grep -q "^$homepage/releases " "$tree/debian/watch" || fail "the watch file does not look at $homepage/releases"

# The package's own autopkgtest, against what the .deb holds.
root=$work/root
dpkg-deb -x "$work/magicitems_${version}_$arch.deb" "$root"
smoke=$(PATH="$root/usr/bin:$PATH" AUTOPKGTEST_TMP=$(mktemp -d "$work/smoke.XXXXXX") \
    sh "$tree/debian/tests/smoke" 2>&1) || fail "debian/tests/smoke: $smoke"
echo "$smoke"
exit "$failed"
