#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
set -euo pipefail

# qt6-translations-l10n: Qt's own dialogs in the user's language; openbox and libxtst-dev: the
# window tests on a real X server (a window manager for focus, XTest for real input).
# clang and its sanitizers' runtime: the compiler of the sanitizers' build that test.sh makes.
packages=(cmake make g++ clang libclang-rt-dev qt6-base-dev qt6-translations-l10n libgtest-dev
          libbenchmark-dev fonts-dejavu-core fonts-dejavu-extra xvfb xauth libx11-dev libxtst-dev openbox
          # the start list's PDF, read back by its tests; its HTML page's script, run by them,
          # and the page itself in a real browser, headless
          poppler-utils nodejs chromium
          # the SAT solver of the exact decision on the gaps (a static library, MIT)
          libcadical-dev
          # the day file and the day's JSON report (JSON for Modern C++, header-only, MIT)
          nlohmann-json3-dev
          # the Debian package (dpkg-shlibdeps) and its test
          dpkg-dev desktop-file-utils groff-base lintian
          # a French locale of the tests' own, with the C library's French messages
          locales libc-l10n)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Please install as root: apt-get install ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
