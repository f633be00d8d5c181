#!/usr/bin/env bash
# Builds the Debian package of a build folder, unpacks it into a temporary root as dpkg would
# install it, and checks what an organiser gets: the programs run, the desktop entry is valid and
# finds its program and icon, the icons have their sizes, the manual page reads without warnings
# and names every command and option of --help.
#   package_test.sh BUILD-DIR CPACK VERSION
set -euo pipefail
build=$1
cpack=$2
version=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/concours-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; echo "FAIL: cpack -G DEB" >&2; exit 1; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one .deb, got: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# The control fields: the project's version, and dependencies computed from the linked libraries.
[ "$(dpkg-deb --field "$deb" Package)" = concours ] || fail "Package is not concours"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "Version is not $version"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib"
done
for field in Maintainer Description Section; do
    [ -n "$(dpkg-deb --field "$deb" "$field")" ] || fail "no $field"
done

# Exactly these files, nothing from the build tree besides.
expected="./usr/bin/concours
./usr/bin/concours-cli
./usr/share/applications/concours.desktop
./usr/share/doc/concours/copyright
./usr/share/icons/hicolor/256x256/apps/concours.png
./usr/share/icons/hicolor/32x32/apps/concours.png
./usr/share/man/man1/concours-cli.1.gz"
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort)
[ "$files" = "$expected" ] || fail "package files differ:
$(diff <(echo "$expected") <(echo "$files") || true)"

root=$work/root
dpkg -x "$deb" "$root"
usr=$root/usr

for program in concours concours-cli; do
    [ -x "$usr/bin/$program" ] || fail "$program is not an executable in usr/bin"
done
help=$("$usr/bin/concours-cli" --help) || fail "concours-cli --help exits with $?"
[[ "$help" == "Usage: concours-cli "* ]] || fail "concours-cli --help prints no usage: $help"
[ "$("$usr/bin/concours-cli" segment 6 4)" = "8 5" ] || fail "concours-cli segment 6 4"

entry=$usr/share/applications/concours.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Name)" = "Concours équestre" ] || fail "desktop entry Name is \"$(key Name)\""
[ -x "$usr/bin/$(key Exec)" ] || fail "desktop entry Exec \"$(key Exec)\" is not in the package"
icon=$(key Icon)

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*2^24+$2*2^16+$3*2^8+$4 "x" $5*2^24+$6*2^16+$7*2^8+$8}'; }
for size in 32x32 256x256; do
    png=$usr/share/icons/hicolor/$size/apps/$icon.png
    if [ ! -f "$png" ]; then
        fail "no icon $icon at $size"
    elif [ "$(png_size "$png")" != "$size" ]; then
        fail "icon at $size is $(png_size "$png")"
    fi
done

man_page=$usr/share/man/man1/concours-cli.1.gz
if gzip -t "$man_page"; then
    # Plain text, with minus signs and hyphens as ASCII hyphens wherever groff renders them apart.
    zcat "$man_page" | groff -k -man -Tutf8 -P-cbou -ww 2>"$work/man.warnings" |
        sed 's/\xe2\x88\x92/-/g; s/\xe2\x80\x90/-/g' >"$work/man.txt"
    [ ! -s "$work/man.warnings" ] || fail "manual page warnings: $(cat "$work/man.warnings")"
    commands=$(awk '/^Commands:/ {f = 1; next} /^$/ {f = 0} f && /^  [a-z]/ {print $1}' <<<"$help")
    options=$(grep -oE '^  (-[a-z], )?--[a-z-]+' <<<"$help" | grep -oE -- '--[a-z-]+' | grep -vx -- --help-all)
    [ -n "$commands" ] && [ -n "$options" ] || fail "no commands or options found in --help"
    for name in $commands $options; do
        grep -qwF -- "$name" "$work/man.txt" || fail "the manual page does not describe $name"
    done
else
    fail "no gzipped manual page"
fi

[ "$failures" -eq 0 ] || exit 1
echo "package checked"
