#!/usr/bin/env bash
# Builds the Debian package of a build folder, unpacks it into a temporary root as dpkg would
# install it, and checks what an organiser and Debian get: lintian finds nothing to say, the
# programs run, the desktop entry is valid and finds its program and icon, the icons have their
# sizes and a transparent background, the manual pages, in English and in French, read without
# warnings and those of concours-cli name every command and option of --help, the manual's pages
# are installed with every link between them whole, and the licence text of each short name is
# given where a Files paragraph names it.
#   package_test.sh BUILD-DIR CPACK VERSION
set -euo pipefail
build=$1
cpack=$2
version=$3
source=$(cd "$(dirname "$0")/.." && pwd)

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
[[ "$(dpkg-deb --field "$deb" Maintainer)" != *example.* ]] || fail "the maintainer is a placeholder"
[ "$(dpkg-deb --field "$deb" Recommends)" = qt6-translations-l10n ] ||
    fail "Recommends is \"$(dpkg-deb --field "$deb" Recommends)\""
# Read whole first: grep -q would stop reading at the match, and under pipefail the writer's
# broken pipe would fail the check.
description=$(dpkg-deb --field "$deb" Description)
[[ "$description" == *"start list"* ]] || fail "the description says nothing of the start list"

# Debian's own checks: no error and no warning (the information tags pass).
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
        fail "lintian: $(cat "$work/lintian.log")"
else
    fail "lintian is not installed (scripts/setup.sh installs it)"
fi

# Exactly these files, nothing from the build tree besides.
sizes="16x16 32x32 48x48 64x64 128x128 256x256"
expected="./usr/bin/concours
./usr/bin/concours-cli
./usr/share/applications/concours.desktop
$(for size in $sizes; do echo "./usr/share/icons/hicolor/$size/apps/concours.png"; done)
./usr/share/icons/hicolor/scalable/apps/concours.svg
./usr/share/doc/concours/changelog.gz
./usr/share/doc/concours/copyright
./usr/share/doc/concours/README.md
./usr/share/doc/concours/CONTRIBUTING.md
$(for page in "$source"/docs/*.md; do echo "./usr/share/doc/concours/docs/$(basename "$page")"; done)
./usr/share/doc/concours/examples/engages-tableur.csv
./usr/share/doc/concours/examples/engages.csv
./usr/share/doc/concours/examples/journee-engages.csv
./usr/share/doc/concours/examples/journee-epreuves.csv
./usr/share/doc/concours/examples/journee.json
./usr/share/man/man1/concours-cli.1.gz
./usr/share/man/man1/concours.1.gz
./usr/share/man/fr/man1/concours-cli.1.gz
./usr/share/man/fr/man1/concours.1.gz"
expected=$(LC_ALL=C sort <<<"$expected")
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
# The window's usage needs no display, in the language of the messages' locale; two files are
# refused before any window opens.
for case in "C|Usage: concours [FILE]|unexpected argument \"b.csv\"" \
            "fr_FR.UTF-8|Utilisation : concours [FICHIER]|argument inattendu « b.csv »"; do
    IFS='|' read -r locale usage_line refusal <<<"$case"
    usage=$(env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL="$locale" "$usr/bin/concours" --help) ||
        fail "concours --help exits with $? under $locale"
    [[ "$usage" == "$usage_line"* ]] || fail "concours --help under $locale: $usage"
    status=0
    LC_ALL="$locale" QT_QPA_PLATFORM=offscreen "$usr/bin/concours" a.csv b.csv 2>"$work/two-files" || status=$?
    [ "$status" = 2 ] && grep -qF "$refusal" "$work/two-files" ||
        fail "concours with two files under $locale: status $status, $(cat "$work/two-files")"
done

entry=$usr/share/applications/concours.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Name)" = "Concours équestre" ] || fail "desktop entry Name is \"$(key Name)\""
# The program's name, then one file from the file manager or the command line.
[ "$(key Exec)" = "concours %f" ] || fail "desktop entry Exec is \"$(key Exec)\""
[ -x "$usr/bin/$(key Exec | cut -d' ' -f1)" ] || fail "desktop entry Exec \"$(key Exec)\" is not in the package"
# CSV and tab-separated values only: declaring text/plain makes the program the default for every
# text file on a desktop that has no other, and gives it a mailcap line for all text.
[ "$(key MimeType)" = "text/csv;text/tab-separated-values;" ] ||
    fail "desktop entry MimeType is \"$(key MimeType)\""
icon=$(key Icon)

# A PNG's width and height are the big-endian words at bytes 16 and 20, its colour type the byte
# at 25 (6: red, green, blue and alpha).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*2^24+$2*2^16+$3*2^8+$4 "x" $5*2^24+$6*2^16+$7*2^8+$8}'; }
png_colour_type() { od -An -tu1 -j25 -N1 "$1" | tr -d ' '; }
for size in $sizes; do
    png=$usr/share/icons/hicolor/$size/apps/$icon.png
    if [ ! -f "$png" ]; then
        fail "no icon $icon at $size"
    elif [ "$(png_size "$png")" != "$size" ]; then
        fail "icon at $size is $(png_size "$png")"
    elif [ "$(png_colour_type "$png")" != 6 ]; then
        fail "icon at $size has no alpha channel (colour type $(png_colour_type "$png"))"
    fi
done
svg=$usr/share/icons/hicolor/scalable/apps/$icon.svg
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" && grep -q '</svg>' "$svg" ||
    fail "the scalable icon is no SVG document"

# The history's latest version is the package's.
doc=$usr/share/doc/concours
changelog_version=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's latest version is $changelog_version"
grep -q "^License: GPL-3+" "$doc/copyright" || fail "the copyright file names no GPL-3+"
# A paragraph that gives a licence's text alone serves a short name that a Files paragraph uses.
unused=$(awk 'BEGIN { RS = ""; FS = "\n" }
    $1 ~ /^License:/ { given[substr($1, 10)] = 1; next }
    /(^|\n)Files:/ {
        for (i = 1; i <= NF; i++)
            if ($i ~ /^License:/)
                for (k = split(substr($i, 10), names, / +(and|or) +/); k > 0; k--) used[names[k]] = 1
    }
    END { for (n in given) if (!(n in used)) print n }' "$doc/copyright")
[ -z "$unused" ] || fail "licence paragraphs that no Files paragraph uses: $unused"
# The manual, whole: every link from one of its pages to a file leads to an installed file.
for page in "$doc/README.md" "$doc/CONTRIBUTING.md" "$doc"/docs/*.md; do
    for link in $(grep -oE '\]\([^)#: ]+[)#]' "$page" | sed 's/^](//; s/.$//'); do
        [ -e "$(dirname "$page")/$link" ] || fail "${page#"$doc"/}: its link to $link leads nowhere"
    done
done
# The sample class of the manual's first hour, read by the tool as the manual shows.
[[ "$("$usr/bin/concours-cli" stats "$doc/examples/engages.csv")" == *"Coût global : 388"* ]] ||
    fail "the sample class does not read as the manual shows"

# Plain text, with minus signs and hyphens as ASCII hyphens wherever groff renders them apart.
read_man_page() {
    zcat "$1" | groff -k -man -Tutf8 -P-cbou -ww 2>"$work/man.warnings" |
        sed 's/\xe2\x88\x92/-/g; s/\xe2\x80\x90/-/g' >"$2"
    [ ! -s "$work/man.warnings" ] || fail "manual page warnings in $1: $(cat "$work/man.warnings")"
}

# Each page in English and in French; SEE ALSO names the other page with its section.
for lang in "" fr/; do
    man_page=$usr/share/man/${lang}man1/concours.1.gz
    if gzip -t "$man_page"; then
        read_man_page "$man_page" "$work/concours.txt"
        grep -qE "concours \[(FILE|FICHIER)\]" "$work/concours.txt" ||
            fail "the manual page ${lang}concours shows no synopsis"
        grep -q "concours-cli(1)" "$work/concours.txt" ||
            fail "the manual page ${lang}concours names concours-cli without its section"
    else
        fail "no gzipped manual page ${lang}concours"
    fi

    man_page=$usr/share/man/${lang}man1/concours-cli.1.gz
    if gzip -t "$man_page"; then
        read_man_page "$man_page" "$work/man.txt"
        commands=$(awk '/^Commands:/ {f = 1; next} /^$/ {f = 0} f && /^  [a-z]/ {print $1}' <<<"$help")
        options=$(grep -oE '^  (-[a-z], )?--[a-z-]+' <<<"$help" | grep -oE -- '--[a-z-]+' | grep -vx -- --help-all)
        [ -n "$commands" ] && [ -n "$options" ] || fail "no commands or options found in --help"
        for name in $commands $options; do
            grep -qwF -- "$name" "$work/man.txt" || fail "the manual page ${lang}concours-cli does not describe $name"
        done
        grep -qE "concours\(1\)" "$work/man.txt" ||
            fail "the manual page ${lang}concours-cli names concours without its section"
    else
        fail "no gzipped manual page ${lang}concours-cli"
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "package checked"
