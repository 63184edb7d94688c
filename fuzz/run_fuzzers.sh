#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the fuzz targets of a build made with -DLS_BUILD_FUZZERS=ON, each for a bounded time,
# starting from the committed seed corpus and regression inputs.
#
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]
#
# FUZZ_JOBS targets run at a time (default: the number of cores). New inputs and any crash
# input go under FUZZ_WORK (default: a new temporary folder), never into the committed
# folders. Fails when any target reports a crash, a leak, a sanitizer finding, a broken check,
# a timeout (an input running over 10 s) or more than 2 GB of memory.
set -euo pipefail

if [ $# -lt 2 ]; then
  sed -n '2,11p' "$0" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_load_letterset fuzz_resize fuzz_oldstyle fuzz_read_old_style fuzz_spacing_rebuild
    fuzz_view_letterset fuzz_import_font fuzz_truetype_export fuzz_sign)
fi
jobs=${FUZZ_JOBS:-$(nproc)}
work=${FUZZ_WORK:-$(mktemp -d)}
mkdir -p "$work"
echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time; work folder $work"

declare -A target_of=()
declare -A status_of=()
run_one() {
  local t=$1
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/$t/artifacts/" \
    "$work/$t/corpus" "$here/corpus/$t" "$here/regressions/$t" >"$work/$t/log" 2>&1
}
wait_one() {
  local pid=""
  local rc=0
  wait -n -p pid || rc=$?
  status_of[${target_of[$pid]}]=$rc
  unset "target_of[$pid]"
}

# A real font with damaged metrics (ascent 1, descent 0 in hhea and OS/2), made here from
# the one installed, since real fonts are never committed: the font target's size search
# must stay within the time bound for it and for what is made of it.
damaged_metrics_seed() {
  local font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf out=$1
  [ -f "$font" ] || return 0
  cp "$font" "$out"
  local tables i entry tag at
  tables=$(od -An -tu1 -j4 -N2 "$font" | awk '{print $1 * 256 + $2}')
  for ((i = 0; i < tables; i++)); do
    entry=$((12 + 16 * i))
    tag=$(dd if="$font" bs=1 skip=$entry count=4 2>/dev/null)
    at=$(od -An -tu1 -j$((entry + 8)) -N4 "$font" | awk '{print (($1 * 256 + $2) * 256 + $3) * 256 + $4}')
    case $tag in
      hhea) printf '\0\1\0\0' | dd of="$out" bs=1 seek=$((at + 4)) conv=notrunc 2>/dev/null ;;
      OS/2)
        printf '\0\1\0\0' | dd of="$out" bs=1 seek=$((at + 68)) conv=notrunc 2>/dev/null
        printf '\0\1\0\0' | dd of="$out" bs=1 seek=$((at + 74)) conv=notrunc 2>/dev/null
        ;;
    esac
  done
}
mkdir -p "$work/fuzz_import_font/corpus"
damaged_metrics_seed "$work/fuzz_import_font/corpus/damaged_metrics.ttf"

for t in "${targets[@]}"; do
  [ -x "$build/fuzz/$t" ] || { echo "no fuzz target $build/fuzz/$t" >&2; exit 2; }
  while [ ${#target_of[@]} -ge "$jobs" ]; do wait_one; done
  run_one "$t" &
  target_of[$!]=$t
done
while [ ${#target_of[@]} -gt 0 ]; do wait_one; done

failed=0
for t in "${targets[@]}"; do
  log="$work/$t/log"
  last=$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -1 | sed 's/^#[0-9]*[[:space:]]*[A-Za-z]*[[:space:]]*//' || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "$t: exit ${status_of[$t]}, ${execs:-?} runs; ${last:-no coverage line}"
  if [ "${status_of[$t]}" -ne 0 ]; then
    failed=1
    echo "---- $t failed; last lines of $log:"
    tail -n 40 "$log"
    ls -l "$work/$t/artifacts"
  fi
done
exit $failed
