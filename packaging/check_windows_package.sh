#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# check_windows_package.sh BUILD OBJDUMP STUDIO_PAGE PROGRAM...: makes the zip with cpack
# and checks that it holds every program, its manual as text in plain ASCII with CR LF line
# ends, the read-me and, where the web build made it, the studio page; that no program needs
# a DLL beyond those every Windows has, and that each one carries the long-path manifest.
set -euo pipefail
build=$1 objdump=$2 studio=$3
shift 3
cd "$build"
cpack >/dev/null
zip=$(ls -t lettersets-tools-*-windows-x64.zip | head -1)
listing=$(unzip -Z1 "$zip")
status=0
expect() {
  grep -qx "[^/]*/$1" <<<"$listing" || { echo "$zip lacks $1"; status=1; }
}
expect COPYING.txt
expect NOTICES.txt
if [ -f "$studio" ]; then
  expect "$(basename "$studio")"
else
  echo "no studio page at $studio (made by cmake --preset web): the zip is made without it"
fi
# "type" in cmd shows any code page right only when the text is ASCII, each line with CR LF.
texts=(README.txt manual/lettersets.txt)
for program in "$@"; do
  texts+=("manual/$program.txt")
done
for text in "${texts[@]}"; do
  expect "$text"
  if [ -f "$text" ] && { LC_ALL=C grep -q '[^ -~'$'\t\r'']' "$text" || grep -qv $'\r$' "$text"; }; then
    echo "$text is not plain ASCII with CR LF line ends"
    status=1
  fi
done
for program in "$@"; do
  expect "$program.exe"
  grep -q '<ws2:longPathAware>true</ws2:longPathAware>' "bin/$program.exe" ||
    { echo "$program.exe has no manifest with longPathAware"; status=1; }
  dlls=$("$objdump" -p "bin/$program.exe" | awk '/DLL Name/ {print $3}')
  for dll in $dlls; do
    case "${dll,,}" in
    kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll) ;;
    *) echo "$program.exe needs $dll"; status=1 ;;
    esac
  done
done
[ "$status" -eq 0 ] && echo "$zip: $# programs, their manuals, the read-me and the studio page where it was made; system DLLs only; long paths"
exit "$status"
