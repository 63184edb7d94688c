#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Times `lsfont import` of an outline font beside `otf2bdf -p N -r 72` on the same glyphs
# (codes 33 to 131 of code page 437), start-up included, at several sizes. The programs run
# in turn within every round, so that a busy machine slows them alike; each figure is the
# best and the median of the rounds, each ratio is against otf2bdf.
# Both write to a tmpfs, where a sync costs nothing, so that the figures compare the work.
# Where BIN_DIR has ls_font_floor (a build with -DLS_BUILD_BENCHMARKS=ON), it is timed too:
# FreeType's own part of the import and nothing else, the floor of any importer through it.
# Usage: bench/time_font_import.sh [BIN_DIR] [ROUNDS]   (BIN_DIR defaults to build/bin)
# Environment: FONT (DejaVu Sans), SIZES ("16 32 64 128 200"), TMPFS (/dev/shm), OTHER_LSFONT
# (other lsfont programs, such as an earlier build, timed beside it: other1, other2, ...).
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
rounds=${2:-31}
font=${FONT:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}
sizes=${SIZES:-16 32 64 128 200}
read -ra others <<<"${OTHER_LSFONT:-}"
command -v otf2bdf >/dev/null || { echo "time_font_import.sh: otf2bdf is missing" >&2; exit 1; }
[ -f "$font" ] || { echo "time_font_import.sh: no $font (fonts-dejavu-core)" >&2; exit 1; }
tmpfs=${TMPFS:-/dev/shm}
[ "$(stat -f -c %T "$tmpfs")" = tmpfs ] || echo "time_font_import.sh: $tmpfs is no tmpfs: syncs count" >&2
work=$(mktemp -d -p "$tmpfs")
trap 'rm -rf "$work"' EXIT
# The characters of codes 33 to 131: ASCII, then ⌂ Ç ü é â.
glyphs='33_126 8962 199 252 233 226'

# No process is started to read the clock: bash's own, in microseconds.
now() { echo "${EPOCHREALTIME/./}"; }

time_one() { # SIZE TOOL: microseconds
  local t0 t1
  t0=$(now)
  case $2 in
  lsfont) "$bin/lsfont" import "$font" "$work/a.kv" --size "$1" 2>/dev/null ;;
  other*) "${others[${2#other} - 1]}" import "$font" "$work/b.kv" --size "$1" 2>/dev/null ;;
  otf2bdf) otf2bdf -p "$1" -r 72 -l "$glyphs" -o "$work/c.bdf" "$font" ;;
  floor) "$bin/ls_font_floor" "$font" "$1" "$work/d.bits" ;;
  esac
  t1=$(now)
  echo $((t1 - t0))
}

stats() { # the best and the median
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
    printf "%d %d", v[1], NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

tools=(otf2bdf lsfont)
[ -x "$bin/ls_font_floor" ] && tools+=(floor)
for i in "${!others[@]}"; do tools+=("other$((i + 1))"); done
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds"
for size in $sizes; do
  declare -A times=()
  for round in $(seq 1 "$rounds"); do
    for tool in "${tools[@]}"; do
      times[$tool]+="$(time_one "$size" "$tool") "
    done
  done
  echo "$size px"
  printf '  %-8s %8s %10s %12s %14s\n' "" "best ms" "median ms" "best/otf2bdf" "median/otf2bdf"
  ref=$(stats ${times[otf2bdf]})
  for tool in "${tools[@]}"; do
    echo "$tool $(stats ${times[$tool]}) $ref"
  done | awk '{ printf "  %-8s %8.2f %10.2f %11.2fx %13.2fx\n", $1, $2 / 1e3, $3 / 1e3, $2 / $4, $3 / $5 }'
  unset times
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
