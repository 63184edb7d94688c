#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Times whole batch runs side by side: cp of the files, the I/O floor (bench/io_floor.cpp:
# read each file, write twice its bytes through a temporary file and a rename), lsresize
# (enlarge) and lsoldstyle, on one thread and on several (--jobs), each into a new, empty
# folder, on batches of lettersets as users hold them: `lsfont import` of Debian's DejaVu,
# Unifont and Terminus fonts at 16, 32 and 64 rows (bench/make_font_batch.sh).
# With LIMITS=1 also the batch of scaled samples at the enlarge limits (320-dot rows, 64 rows,
# 99 glyphs), which shows the work at its worst but is not what the targets are judged on.
# The tools run in turn within every round, so that a busy machine slows them alike; each
# figure is the best and the median of the rounds, each ratio is against the floor.
# Usage: bench/time_batch.sh [BIN_DIR] [ROUNDS]   (BIN_DIR defaults to build/bin)
# Environment: COUNT (400 a batch), SIZES (the rows of the font batches, "16 32 64"),
# LIMITS (1 for the limit batch too), LIMIT_COUNT (200), BATCH_WORK (a folder for the files;
# default a new one in /tmp), JOBS (the worker counts to time beside one thread; default
# "$(nproc)").
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
rounds=${2:-7}
count=${COUNT:-400}
sizes=${SIZES:-16 32 64}
limit_count=${LIMIT_COUNT:-200}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${BATCH_WORK:-/tmp}/lsbatchXXXXXX")
trap 'rm -rf "$work"' EXIT
for tool in lsresize lsoldstyle lsfont lssample ls_io_floor; do
  [ -x "$bin/$tool" ] || { echo "time_batch.sh: no $bin/$tool (build with -DLS_BUILD_BENCHMARKS=ON)" >&2; exit 1; }
done

make_limits() {
  local dir=$work/limits i slant
  mkdir -p "$dir"
  for i in $(seq 1 "$limit_count"); do
    # Vary stroke width and lean so the batch is not one file 200 times.
    slant=$(awk -v i="$i" 'BEGIN { printf "%.2f", (i % 7 - 3) * 0.06 }')
    "$bin/lssample" "$dir/F$(printf %04d "$i").kv" --width 320 --height 64 \
      --thickness $((3 + i % 6)) --slant "$slant" >/dev/null
  done
}

now() { date +%s%N; }

# time_one BATCH TOOL: runs one tool over the batch into a new folder, prints nanoseconds.
time_one() {
  local in=$work/$1 out=$work/out t0 t1
  rm -rf "$out"
  mkdir -p "$out"
  sync
  t0=$(now)
  case $2 in
  cp) cp "$in"/*.kv "$out/" ;;
  floor) "$bin/ls_io_floor" "$out" "$in"/*.kv ;;
  lsresize) "$bin/lsresize" --jobs 1 "$in/*.kv" "$out/*.*" >/dev/null 2>&1 ;;
  lsoldstyle) "$bin/lsoldstyle" --jobs 1 "$in/*.kv" "$out/*.*" >/dev/null 2>&1 ;;
  lsresize-j*) "$bin/lsresize" --jobs "${2#*-j}" "$in/*.kv" "$out/*.*" >/dev/null 2>&1 ;;
  lsoldstyle-j*) "$bin/lsoldstyle" --jobs "${2#*-j}" "$in/*.kv" "$out/*.*" >/dev/null 2>&1 ;;
  esac
  t1=$(now)
  [ "$(ls "$out" | wc -l)" -eq "$(ls "$in" | wc -l)" ] || { echo "time_batch.sh: $2 did not write every file" >&2; exit 1; }
  echo $((t1 - t0))
}

# lsresize and lsoldstyle on one thread, then with JOBS workers each (default: the cores
# there are).
tools=(cp floor lsresize lsoldstyle)
for j in ${JOBS:-$(nproc)}; do
  tools+=("lsresize-j$j" "lsoldstyle-j$j")
done
report() {
  local batch=$1 files bytes
  files=$(ls "$work/$batch" | wc -l)
  bytes=$(cat "$work/$batch"/*.kv | wc -c)
  declare -A times=()
  for round in $(seq 1 "$rounds"); do
    for tool in "${tools[@]}"; do
      times[$tool]+="$(time_one "$batch" "$tool") "
    done
  done
  echo "$batch: $files lettersets, $(awk -v b="$bytes" 'BEGIN { printf "%.2f", b / 1e6 }') MB, $rounds rounds"
  printf '  %-15s %9s %10s %11s %13s\n' "" "best ms" "median ms" "best/floor" "median/floor"
  local floor_stats
  floor_stats=$(stats ${times[floor]})
  for tool in "${tools[@]}"; do
    echo "$tool $(stats ${times[$tool]}) $floor_stats"
  done | awk '{ printf "  %-15s %9.1f %10.1f %10.2fx %12.2fx\n", $1, $2 / 1e6, $3 / 1e6, $2 / $4, $3 / $5 }'
}

# stats NS...: the best and the median.
stats() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
    printf "%d %d", v[1], NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

batches=()
for rows in $sizes; do
  "$here/make_font_batch.sh" "$bin" "$work/fonts$rows" "$rows" "$count"
  batches+=("fonts$rows")
done
if [ "${LIMITS:-0}" = 1 ]; then
  make_limits
  batches+=(limits)
fi
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for batch in "${batches[@]}"; do
  report "$batch"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
