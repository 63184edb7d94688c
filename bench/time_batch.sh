#!/usr/bin/env bash
# Times lsresize enlarging a batch of 200 lettersets at the enlarge limits (320-dot rows,
# 64 rows, 99 glyphs drawn like letters) into new files, against cp copying the same files.
# Usage: bench/time_batch.sh [BIN_DIR] [COUNT]   (BIN_DIR defaults to build/bin)
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
count=${2:-200}
work=$(mktemp -d /tmp/lsbatchXXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"

for i in $(seq 1 "$count"); do
  # Vary stroke width and lean so the batch is not one file 200 times.
  slant=$(awk -v i="$i" 'BEGIN { printf "%.2f", (i % 7 - 3) * 0.06 }')
  "$bin/lssample" "$work/in/F$(printf %04d "$i").kv" --width 320 --height 64 \
    --thickness $((3 + i % 6)) --slant "$slant" >/dev/null
done
bytes=$(cat "$work"/in/*.kv | wc -c)

now() { date +%s%N; }
best_cp=0 best_resize=0
for run in 1 2 3 4 5; do
  rm -rf "$work/copy" "$work/out"
  mkdir -p "$work/copy" "$work/out"
  sync
  t0=$(now)
  cp "$work"/in/*.kv "$work/copy/"
  t1=$(now)
  "$bin/lsresize" "$work/in/*.kv" "$work/out/*.*" >/dev/null
  t2=$(now)
  cp_ns=$((t1 - t0)) resize_ns=$((t2 - t1))
  if [ "$best_cp" -eq 0 ] || [ "$cp_ns" -lt "$best_cp" ]; then best_cp=$cp_ns; fi
  if [ "$best_resize" -eq 0 ] || [ "$resize_ns" -lt "$best_resize" ]; then best_resize=$resize_ns; fi
done
[ "$(ls "$work/out" | wc -l)" -eq "$count" ] || { echo "lsresize did not write every file" >&2; exit 1; }

awk -v n="$count" -v b="$bytes" -v c="$best_cp" -v r="$best_resize" 'BEGIN {
  printf "%d lettersets, %.1f MB in all\n", n, b / 1e6
  printf "cp:       %8.1f ms (best of 5)\n", c / 1e6
  printf "lsresize: %8.1f ms (best of 5)\n", r / 1e6
  printf "ratio lsresize / cp: %.2f\n", r / c
}'
