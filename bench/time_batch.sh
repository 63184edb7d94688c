#!/usr/bin/env bash
# Times whole batch runs side by side: cp of the files, the I/O floor (bench/io_floor.cpp:
# read each file, write twice its bytes through a temporary file and a rename), lsresize
# (enlarge) and lsoldstyle, on one thread and on several (--jobs), each into a new, empty
# folder, on two batches:
#   typical  lettersets imported from the system's PCF fonts at their own sizes
#            (pcf2bdf, then lsfont import; Debian: xfonts-base, pcf2bdf, and optionally
#            xfonts-75dpi and xfonts-100dpi for more sizes)
#   limits   sample lettersets at the enlarge limits (320-dot rows, 64 rows, 99 glyphs)
# The tools run in turn within every round, so that a busy machine slows them alike; each
# figure is the best and the median of the rounds, each ratio is against the floor.
# Usage: bench/time_batch.sh [BIN_DIR] [ROUNDS]   (BIN_DIR defaults to build/bin)
# Environment: TYPICAL_COUNT (400), LIMIT_COUNT (200), FONT_DIRS (the X11 font folders),
# BATCH_WORK (a folder for the files; default a new one in /tmp), JOBS (the worker counts
# to time beside one thread; default "4 $(nproc)").
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
rounds=${2:-7}
typical_count=${TYPICAL_COUNT:-400}
limit_count=${LIMIT_COUNT:-200}
font_dirs=${FONT_DIRS:-/usr/share/fonts/X11/misc /usr/share/fonts/X11/75dpi /usr/share/fonts/X11/100dpi}
work=$(mktemp -d "${BATCH_WORK:-/tmp}/lsbatchXXXXXX")
trap 'rm -rf "$work"' EXIT
for tool in lsresize lsoldstyle lsfont lssample ls_io_floor; do
  [ -x "$bin/$tool" ] || { echo "time_batch.sh: no $bin/$tool (build with -DLS_BUILD_BENCHMARKS=ON)" >&2; exit 1; }
done
command -v pcf2bdf >/dev/null || { echo "time_batch.sh: pcf2bdf is missing" >&2; exit 1; }

# The typical batch: fonts that lsresize can enlarge, taken in a fixed shuffled order so that
# every folder and size has its share, until there are enough.
make_typical() {
  local dir=$work/typical n=0 f
  mkdir -p "$dir" "$work/bdf"
  for f in $(for d in $font_dirs; do [ -d "$d" ] && ls "$d"/*.pcf.gz; done |
    shuf --random-source=<(yes)); do
    [ "$n" -ge "$typical_count" ] && break
    zcat "$f" >"$work/bdf/font.pcf" 2>/dev/null || continue
    pcf2bdf -o "$work/bdf/font.bdf" "$work/bdf/font.pcf" >/dev/null 2>&1 || continue
    "$bin/lsfont" import "$work/bdf/font.bdf" "$work/bdf/T.kv" --form KWS >/dev/null 2>&1 || continue
    # Only fonts the resize limits take (rows of 320 dots or less, 64 rows or less).
    mkdir -p "$work/bdf/check"
    if "$bin/lsresize" "$work/bdf/T.kv" "$work/bdf/check/T.kv" 2>/dev/null | grep -q "Magnification too big"; then
      continue
    fi
    n=$((n + 1))
    mv "$work/bdf/T.kv" "$dir/T$(printf %04d "$n").kv"
  done
  rm -rf "$work/bdf"
  [ "$n" -eq "$typical_count" ] || echo "time_batch.sh: only $n fonts found for the typical batch" >&2
}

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

# lsresize and lsoldstyle on one thread, then with JOBS workers each (default: 4 and the
# cores there are).
tools=(cp floor lsresize lsoldstyle)
for j in ${JOBS:-4 $(nproc)}; do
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

make_typical
make_limits
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
report typical
report limits
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
