#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# long_paths_under_wine.sh LINUX_BIN WINDOWS_BIN WINE_RUN PREFIX: a letterset in a nest of
# folders whose path passes 260 characters, made, resized, converted to the old style and
# given a new spacing, once by the Linux programs and, in folders of their own, by the
# Windows ones under wine (WINE_RUN PREFIX PROGRAM...) through the path relative to the
# current folder, the absolute one with a drive, '\', "." and "..", and a UNC one (a share
# of the prefix's own). Fails unless each Windows run leaves the Linux files byte for byte,
# with the same exit statuses, and the relative one prints the same standard output.
# Skips (77) without the Linux build.
set -uo pipefail
if [ ! -x "$1/lsresize" ]; then
  echo "no Linux build in $1: skipped; build it there (cmake -S . -B build && cmake --build build)" \
    "or configure with -DLS_LINUX_BIN_DIR=FOLDER"
  exit 77
fi
linux_bin=$(realpath "$1")
windows_bin=$(realpath "$2")
wine_run=$(realpath "$3")
prefix=$(realpath "$4")

work=$(mktemp -d)
share="$prefix/dosdevices/unc/lsnest$$"
trap 'rm -rf "$share"; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
segment=$(printf 'folder%.0s' {1..10}) # 60 characters
nest="$segment/$segment/$segment/$segment/$segment"

# run SIDE NEST: the session in $work/SIDE, every path starting with NEST.
run() {
  local side=$1 at=$2 n=0
  mkdir -p "$work/$side/$nest" && cd "$work/$side" || exit 1
  step() {
    local program=$1
    shift
    n=$((n + 1))
    if [ "$side" = linux ]; then
      "$linux_bin/$program" "$@" >"out.$n" 2>/dev/null </dev/null
    else
      # A path printed for a person has Windows' separators there.
      "$wine_run" "$prefix" "$windows_bin/$program.exe" "$@" 2>/dev/null </dev/null |
        perl -pe 's/\r\n/\n/g; tr{\\}{/} if /^Wrote /' >"out.$n"
    fi
    echo "exit ${PIPESTATUS[0]}" >>"out.$n"
  }
  step lssample "$at/A.kv"
  # Left by a killed run an hour ago: the first replacement in the folder removes it.
  touch -d '1 hour ago' "$nest/.lstmp.killed"
  step lsresize "$at/A.kv" "$at/*.big"
  step lsresize "$at/*.kv" "$at/*.half" R
  step lsoldstyle "$at/A.big" "$at/*.v2"
  step lsspacing "$at/A.kv" 20 36
  step lsspacing "$at/A.v2" 5 30
  step lsview "$at/A.half" A
}

(run linux "$nest")
(run windows-relative "$nest")
mkdir -p "$share" && rmdir "$share" && ln -s "$work/windows-unc" "$share"
(run windows-unc "\\\\lsnest$$\\${nest//\//\\}")
absolute="Z:${work//\//\\}\\windows-absolute\\${nest//\//\\}"
(run windows-absolute "${absolute%\\*}\\.\\x\\..\\$segment")

status=0
for side in windows-relative windows-unc windows-absolute; do
  excluded=()
  [ "$side" = windows-relative ] || excluded=(-x 'out.*')
  if ! diff -r "${excluded[@]}" "$work/linux" "$work/$side" >/dev/null; then
    echo "$side differs from linux:"
    diff -r "${excluded[@]}" "$work/linux" "$work/$side" | head -20
    status=1
  fi
  # The exit statuses, which the other forms print their own paths beside.
  if [ "$side" != windows-relative ] &&
    ! diff <(tail -qn1 "$work/linux"/out.*) <(tail -qn1 "$work/$side"/out.*) >/dev/null; then
    echo "$side exits differently from linux"
    status=1
  fi
done
files=$(ls -A "$work/linux/$nest" | tr '\n' ' ')
[ "$status" -eq 0 ] && echo "the same files in a path of ${#nest}+ characters, three ways: $files"
exit "$status"
