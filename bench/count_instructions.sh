#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Counts the instructions of whole `--jobs 1` runs of lsresize (enlarge) and lsoldstyle on the
# font batches of bench/make_font_batch.sh, with callgrind, and divides them by the glyphs of
# each batch (99 a letterset). Counts do not move with the machine's load, as times do.
# Usage: bench/count_instructions.sh [BIN_DIR]   (a Release build; BIN_DIR defaults to build/bin)
# Environment: COUNT (400 a batch), SIZES ("16 32 64"), BATCH_WORK (a folder for the files).
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
count=${COUNT:-400}
here=$(cd "$(dirname "$0")" && pwd)
command -v valgrind >/dev/null || { echo "count_instructions.sh: valgrind is missing" >&2; exit 1; }
work=$(mktemp -d "${BATCH_WORK:-/tmp}/lscountXXXXXX")
trap 'rm -rf "$work"' EXIT
printf '%-6s %-11s %15s %12s\n' rows program instructions "a glyph"
for rows in ${SIZES:-16 32 64}; do
  "$here/make_font_batch.sh" "$bin" "$work/fonts$rows" "$rows" "$count"
  for tool in lsresize lsoldstyle; do
    rm -rf "$work/out"
    mkdir "$work/out"
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
      "$bin/$tool" --jobs 1 "$work/fonts$rows/*.kv" "$work/out/*.*" >/dev/null 2>"$work/log"
    total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log")
    awk -v r="$rows" -v t="$tool" -v n="$total" -v g="$((count * 99))" \
      'BEGIN { printf "%-6s %-11s %15d %12.0f\n", r, t, n, n / g }'
  done
done
