#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# get-freetype-source.sh FOLDER: unpacks the sources of Debian's FreeType and potrace into
# FOLDER/freetype and FOLDER/potrace for the Windows build, which links them statically
# (Debian has neither for mingw-w64).
# Needs the deb-src entries of the Debian release, which it adds when they are missing.
set -euo pipefail
folder=$(realpath -m "$1")
# A package's source is there once the file that its build reads is.
wanted=()
[ -f "$folder/freetype/CMakeLists.txt" ] || wanted+=(freetype)
[ -f "$folder/potrace/src/potracelib.c" ] || wanted+=(potrace)
[ ${#wanted[@]} -eq 0 ] && exit 0
if ! apt-get source --download-only --print-uris "${wanted[@]}" >/dev/null 2>&1; then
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
for package in "${wanted[@]}"; do
  (cd "$download" && apt-get source --download-only "$package")
  mkdir -p "$folder/$package"
  tar -xf "$download/$package"_*.orig.tar.* -C "$folder/$package" --strip-components=1
done
