#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The work every program does on one file stands apart from files, consoles and batches, so
# that the page and the fuzzers link it as the programs do: nothing in lscore/work/ or in a
# program's work/ folder includes the host, the run, or a program's own run beside it.
# Usage: check_work_layers.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
status=0
for file in "$source_dir"/lscore/work/*.?pp "$source_dir"/*/work/*.?pp; do
  while IFS= read -r header; do
    # A header of the same folder, by its bare name, is work too.
    [[ $header != */* && -e $(dirname "$file")/$header ]] && continue
    case $header in
      lscore/format/* | lscore/outline/* | lscore/work/* | */work/*) ;;
      *)
        echo "${file#"$source_dir"/}: includes \"$header\""
        status=1
        ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done
[ $status -eq 0 ] && echo "the work layers stand apart"
exit $status
