#!/usr/bin/env bash
# check_package.sh SOURCE WORK CXX GENERATOR VERSION CMAKE CPACK
# Builds the project with the package preset in WORK/build (its own build, whatever the
# tests around it were built with), makes the .deb and the .tar.gz, unpacks the .deb into
# a fresh root with dpkg-deb -x, and runs what came out of it; lintian must find nothing
# to warn of in the .deb. A second build in another folder must give the same .deb, byte
# for byte, with no SOURCE_DATE_EPOCH given; the .tar.gz runs wherever it is unpacked.
set -euo pipefail
source=$1 work=$2 cxx=$3 generator=$4 version=$5 cmake=$6 cpack=$7
build=$work/build

# Sanitizer settings of the tests around us are no business of a release build, nor a
# time stamp of the caller's: the package build takes the last commit's.
unset ASAN_OPTIONS UBSAN_OPTIONS CXXFLAGS LDFLAGS SOURCE_DATE_EPOCH
# What each step says is kept back unless it fails.
log=$work/steps.log
mkdir -p "$work"
step() { "$@" >"$log" 2>&1 || { echo "FAIL: $*"; cat "$log"; exit 1; }; }
# The README's recipe, in a folder of the test's own: the package preset, then cpack.
make_packages() {
    local folder=$1
    mkdir -p "$folder"
    step "$cmake" -S "$source" -B "$folder" --preset package -G "$generator" -DCMAKE_CXX_COMPILER="$cxx"
    step "$cmake" --build "$folder" --parallel 3
    rm -f "$folder"/magicitems_*.deb "$folder"/magicitems-*.tar.gz
    step "$cpack" --config "$folder/CPackConfig.cmake" -B "$folder" -G "DEB;TGZ"
}
started=$SECONDS
make_packages "$build"
first_build=$((SECONDS - started))

deb=$(ls "$build"/magicitems_"$version"_*.deb)
tgz=$(ls "$build"/magicitems-"$version"-*.tar.gz)
failed=0
fail() { echo "FAIL: $*"; failed=1; }

root=$(mktemp -d "$work/root.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

got=$("$root/usr/bin/magicitems" --version) || fail "magicitems --version exits with $?"
# The version on the first line, the copyright and the licence after it.
[ "${got%%$'\n'*}" = "magicitems $version" ] || fail "magicitems --version says '$got'"

if check=$("$root/usr/bin/magicitems-tables" check --only "$root/usr/share/magicitems"); then
    grep -qx "36 tables checked in $root/usr/share/magicitems: no problems" <<<"$check" ||
        fail "the unpacked tables: $check"
else
    fail "magicitems-tables check on the unpacked tables: $check"
fi

for file in usr/share/man/man1/magicitems.1.gz usr/share/man/man1/magicitems-tables.1.gz \
            usr/share/doc/magicitems/README.md usr/share/doc/magicitems/copyright \
            usr/share/doc/magicitems/changelog.gz \
            usr/share/bash-completion/completions/magicitems \
            usr/share/bash-completion/completions/magicitems-tables \
            usr/lib/systemd/user/magicitems.service; do
    [ -s "$root/$file" ] || fail "the package has no $file"
done

# The service's unit is there for a user to enable; the package enables nothing.
grep -qx 'ExecStart=magicitems serve' "$root/usr/lib/systemd/user/magicitems.service" ||
    fail "magicitems.service does not start magicitems serve"
[ -z "$(find "$root" -path '*.wants*')" ] || fail "the package enables a unit"

# Every E and W tag fails, and so do the information tags of what the package was mended
# for: the hardening, the stripping and a licence file beside the copyright file.
if ! lint=$(lintian --display-info --fail-on error,warning "$deb" 2>&1); then
    fail "lintian finds fault with $(basename "$deb"):
$lint"
fi
mended=$(grep -E '^I: [^ ]+ (hardening-|binary-has-unneeded-section|extra-license-file)' <<<"$lint" ||
    true)
# With glibc's headers, clang++ fortifies memcpy and the like but not the printf family,
# which lintian takes for no fortified functions at all.
if "$cxx" --version | grep clang >/dev/null; then
    mended=$(grep -v ' hardening-no-fortify-functions ' <<<"$mended" || true)
fi
[ -z "$mended" ] || fail "lintian says again what the package was mended for:
$mended"
# lintian has no tag for a missing stack protector.
for program in magicitems magicitems-tables; do
    objdump -T "$root/usr/bin/$program" | grep '__stack_chk_fail' >/dev/null ||
        fail "$program was built without the stack protector"
done

# The copyright file's licence is LICENSE's, word for word: its lines after "License:",
# each indented by one space, a lone " ." for an empty line.
copyright=$root/usr/share/doc/magicitems/copyright
[ -f "$copyright" ] || copyright=/dev/null
licence=$(sed -n '/^License: /,/^$/{/^License: /d;/^$/d;s/^ //;s/^\.$//;p}' "$copyright")
expected=$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE")
[ "$licence" = "$expected" ] || fail "the copyright file's licence is not LICENSE's:
$(diff <(echo "$expected") <(echo "$licence") || true)"
holders=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
grep -qx "Copyright: $holders" "$copyright" || fail "the copyright file does not name $holders"

tables=$(find "$root/usr/share/magicitems" -iname '*.dat' | wc -l)
[ "$tables" -eq 36 ] || fail "the package has $tables tables, not 36"

# Its dependencies come from the shared libraries the programs use.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6; do
    grep -q "$library" <<<"$depends" || fail "Depends ($depends) lacks $library"
done

# The archive holds the same files under its own top folder.
deb_files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort)
tgz_files=$(tar -tzf "$tgz" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
[ "$deb_files" = "$tgz_files" ] || fail "the .deb and the .tar.gz hold different files:
$(diff <(echo "$deb_files") <(echo "$tgz_files") || true)"

# The .tar.gz unpacked anywhere, started from another folder by a user with no table
# folder of their own, finds the tables it carries: the same items as the .deb's
# programs reading those tables by name.
unpacked=$(mktemp -d "$work/unpacked.XXXXXX")
campaign=$(mktemp -d "$work/campaign.XXXXXX")
trap 'rm -rf "$root" "$unpacked" "$campaign"' EXIT
tar -xzf "$tgz" -C "$unpacked"
nowhere=(env -u MAGICITEMS_TABLES HOME="$campaign" XDG_DATA_HOME="$campaign/none" XDG_DATA_DIRS="$campaign/none")
expected=$("${nowhere[@]}" "$root/usr/bin/magicitems" --tables "$root/usr/share/magicitems" --seed 12:34:56.78 items 20)
for program in "$unpacked"/magicitems-*/bin/magicitems "$root/usr/bin/magicitems"; do
    if got=$(cd "$campaign" && "${nowhere[@]}" "$program" --seed 12:34:56.78 items 20 2>&1); then
        [ "$got" = "$expected" ] || fail "$program gives other items than the .deb's tables"
    else
        fail "$program, unpacked, finds no tables: $got"
    fi
done

# The same sources built again, in a folder of another name: the same .deb, byte for byte,
# its files stamped with the last commit's time.
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    stamp=$(git -C "$source" log -1 --format=%ct)
    got_stamp=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time -f - ./usr/bin/magicitems |
        awk '{print $4 " " $5}')
    [ "$(date -u -d "$got_stamp" +%s)" = "$stamp" ] ||
        fail "the .deb's files are stamped $got_stamp, not with the last commit's time $(date -u -d "@$stamp")"
fi
started=$SECONDS
make_packages "$work/build-again"
second_build=$((SECONDS - started))
again=$(ls "$work/build-again"/magicitems_"$version"_*.deb)
cmp -s "$deb" "$again" || fail "a second build gives another .deb:
$(cmp "$deb" "$again" || true)
$(diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again") || true)"
rm -rf "$work/build-again"
# A build configured for another prefix: cpack refuses to make a .deb of it, before it
# builds or installs anything, and says how to make one.
step "$cmake" -S "$source" -B "$work/build-local" -G "$generator" -DCMAKE_INSTALL_PREFIX=/usr/local \
    -DMAGICITEMS_TESTS=OFF -DMAGICITEMS_BENCH=OFF
# (cmake wraps the message's lines where it likes.)
if refused=$("$cpack" --config "$work/build-local/CPackConfig.cmake" -B "$work/build-local" -G DEB 2>&1 |
        tr -s ' \n' '  '; exit "${PIPESTATUS[0]}"); then
    fail "cpack made a .deb of a build for /usr/local"
elif ! grep -q 'look for their tables in' <<<"$refused" || ! grep -q -- '--preset package' <<<"$refused"; then
    fail "cpack refused a build for /usr/local without saying why: $refused"
fi
rm -rf "$work/build-local"
echo "package builds: ${first_build} s, and ${second_build} s for the second"

echo "package sizes: $(stat -c %s "$deb") bytes $(basename "$deb"), $(stat -c %s "$tgz") bytes $(basename "$tgz")"
exit "$failed"
