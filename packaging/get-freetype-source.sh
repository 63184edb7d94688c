#!/usr/bin/env bash
# get-freetype-source.sh FOLDER: unpacks the source of Debian's FreeType into FOLDER/freetype
# for the Windows build, which links it statically (Debian has no FreeType for mingw-w64).
# Needs the deb-src entries of the Debian release, which it adds when they are missing.
set -euo pipefail
folder=$(realpath -m "$1")
[ -f "$folder/freetype/CMakeLists.txt" ] && exit 0
if ! apt-get source --download-only --print-uris freetype >/dev/null 2>&1; then
  . /etc/os-release
  cat >/etc/apt/sources.list.d/lettersets-deb-src.sources <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt-get update
fi
download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
(cd "$download" && apt-get source --download-only freetype)
mkdir -p "$folder/freetype"
tar -xf "$download"/freetype_*.orig.tar.xz -C "$folder/freetype" --strip-components=1
