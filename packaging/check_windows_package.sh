#!/usr/bin/env bash
# check_windows_package.sh BUILD OBJDUMP PROGRAM...: makes the zip with cpack and checks
# that it holds every program, its manual as text and the read-me, that no program needs a
# DLL beyond those every Windows has, and that each one carries the long-path manifest.
set -euo pipefail
build=$1 objdump=$2
shift 2
cd "$build"
cpack >/dev/null
zip=$(ls -t lettersets-tools-*-windows-x64.zip | head -1)
listing=$(unzip -Z1 "$zip")
status=0
expect() {
  grep -qx "[^/]*/$1" <<<"$listing" || { echo "$zip lacks $1"; status=1; }
}
expect README.txt
expect COPYING.txt
expect NOTICES.txt
for program in "$@"; do
  expect "$program.exe"
  expect "manual/$program.txt"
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
[ "$status" -eq 0 ] && echo "$zip: $# programs, their manuals and the read-me; system DLLs only; long paths"
exit "$status"
