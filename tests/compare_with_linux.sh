#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# compare_with_linux.sh LINUX_BIN WINDOWS_BIN WINE_RUN [WINE_ARGUMENT...]
# Runs one session of every program, in every form it reads or writes, once with the Linux
# programs and once with the Windows ones (through WINE_RUN), each in a folder of its own,
# and fails unless both leave the same files, byte for byte, and print the same standard
# output (CR LF taken as LF) with the same exit statuses. Skips (77) without the Linux build.
set -uo pipefail
if [ ! -x "$1/lsresize" ]; then
  echo "no Linux build in $1: skipped; build it there (cmake -S . -B build && cmake --build build)" \
    "or configure with -DLS_LINUX_BIN_DIR=FOLDER"
  exit 77
fi
linux_bin=$(realpath "$1")
windows_bin=$(realpath "$2")
shift 2
wine_run=("$(realpath "$1")" "${@:2}")

work=$(mktemp -d)
# Wine turns paths under / into drive Z:; the programs there see the same names.
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

session() {
  local side=$1 n=0
  mkdir "$work/$side" && cd "$work/$side" || exit 1
  # step INPUT PROGRAM ARGUMENT...: standard output and exit status go to out.N.
  step() {
    local input=$1 program=$2
    shift 2
    n=$((n + 1))
    if [ "$side" = linux ]; then
      printf '%s' "$input" | "$linux_bin/$program" "$@" >"out.$n" 2>/dev/null
    else
      printf '%s' "$input" | "${wine_run[@]}" "$windows_bin/$program.exe" "$@" 2>/dev/null |
        perl -pe 's/\r\n/\n/g' >"out.$n"
    fi
    echo "exit ${PIPESTATUS[1]}" >>"out.$n"
  }
  # No two names that differ only in case: Windows would take them for one file.
  step '' lssample A.kv
  step '' lssample b.kv --form KWs --width 12 --height 10 --slant 0.25
  step '' lssample v.kv --form KWV --records 40
  step '' lssample c.kv --form KWS --width 40 --height 30
  step '' lssample w.kv --width 300 --height 60 --thickness 5
  step '' lsresize A.kv '*.big'
  step '' lsresize b.kv '*.half' R
  step '' lsresize '*.kv' '*.lg'
  step '' lsresize v.kv
  step '' lsoldstyle A.kv '*.v2'
  step '' lsoldstyle b.half '*.v2'
  step '' lsoldstyle w.kv '*.wv'
  step '' lsspacing A.big 20 36
  step '' lsspacing A.v2 5 30
  step $'9\n12\n' lsspacing b.kv
  step $'\n\n' lsspacing b.v2
  step '' lsspacing v.kv 3 20
  step '' lsview A.kv
  step '' lsview A.kv A g 0x7e --ascii
  step '' lsview A.v2 A 131
  step '' lsview w.wv 65
  step '' lsview c.lg 0x41 --ascii
  step '' lsview A.kv --compare A.big A B --ascii
  step '' lsview A.kv --compare b.kv --png cmp.png
  step '' lsview v.kv --png v.png
  step '' lsview A.big --png A.png --scale 3 A B C
  step '' lsview w.kv --png w.png --scale 1
  step '' lsfont export A.kv A.bdf
  step '' lsfont export v.kv v.bdf --codepage 850
  step '' lsfont export A.v2 old.bdf
  step '' lsfont export A.kv A.ttf --gap 2
  step '' lsfont export A.kv As.ttf --smooth --family "Sign Letters"
  step '' lsfont import A.bdf back.kv
  step '' lsfont import A.bdf backs.kv --form KWS
  step '' lsfont import v.bdf backv.kv --form KWV --codepage 850
  # Through FreeType, which the two builds have each their own of.
  if [ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ]; then
    cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf dv.ttf
    step '' lsfont import dv.ttf dv.kv --size 24
    step '' lsfont import dv.ttf dvh.kv --dot-height 30 --no-hinting --codepage latin1
  fi
  printf 'Caf\xc3\xa9 12\r\nOPEN\n' >menu.txt
  step '' lssign A.kv A.svg OPEN 24h
  step '' lssign A.kv A.dxf OPEN --smooth --height 40.5
  step '' lssign A.kv A.plt --text-file menu.txt --align center --mirror
  step '' lssign A.kv A.png OPEN --scale 3
  step '' lssign A.kv lacks.svg 'Grüße €'
  for program in lsresize lsoldstyle lsspacing lsview lsfont lssample lssign; do
    step '' "$program"
    step '' "$program" --help
    # What differs by design: the help after the DOS text and the usage is written for each
    # system's shell (its quotes, its paths) and ends with where that system has the manual.
    # Each side's own last line is checked, and only the part before the options (or before
    # the DOS text's blank line) is taken for the same words, where the help has them.
    if [ "$side" = linux ]; then
      manual="Manual page: man $program, or man -l build/man/$program.1 after a build"
    else
      manual="More in the manual: manual\\$program.txt in the folder of $program.exe"
    fi
    MANUAL=$manual perl -0pi -e 's/\n(?:(?:\n|Options:\n).*\n)?\Q$ENV{MANUAL}\E\nexit 0\n\z/\n(for this system)\nexit 0\n/s or exit 1' \
      "out.$n" || { echo "$side: $program --help does not end with: $manual"; exit 1; }
    step '' "$program" --version
  done
  step '' lsresize missing.kv
  step '' lsspacing missing
  step '' lsview A.bdf
}

(session linux) || exit 1
(session windows) || exit 1
if diff -rq "$work/linux" "$work/windows"; then
  echo "the same files and output: $(ls "$work/linux" | wc -l) files"
else
  diff -r "$work/linux" "$work/windows" | head -40
  exit 1
fi
