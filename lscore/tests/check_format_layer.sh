#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The format layer stands alone: it includes nothing of the other layers and nothing that
# reaches the operating system, compiles with only its own folder on the include path, and
# its library calls no function that opens, reads, writes or prints.
# Usage: check_format_layer.sh SOURCE_DIR CXX FORMAT_LIBRARY
set -euo pipefail
source_dir=$1 cxx=$2 library=$3
format=$source_dir/lscore/format
status=0

# Headers of the standard library that compute and hold, and the compiler's SSE2 intrinsics.
pure='algorithm|array|bit|cassert|cstddef|cstdint|cstring|concepts|functional|iterator|limits|memory|new|numeric|optional|span|string|string_view|type_traits|utility|vector|emmintrin\.h'
for file in "$format"/*.hpp "$format"/*.cpp; do
  while IFS= read -r line; do
    if [[ $line =~ ^#include\ \<([^>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      [[ $header =~ ^($pure)$ ]] || { echo "${file#"$source_dir"/}: includes <$header>"; status=1; }
    elif [[ $line =~ ^#include\ \"([^\"]+)\" ]]; then
      header=${BASH_REMATCH[1]}
      [[ $header == lscore/format/* ]] ||
        { echo "${file#"$source_dir"/}: includes \"$header\""; status=1; }
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" | tr -s ' \t' ' ' | sed 's/^ *# *include/#include/')
done

# Alone in a folder of its own, so that no header of another layer can be found.
alone=$(mktemp -d)
trap 'rm -rf "$alone"' EXIT
mkdir -p "$alone/lscore"
cp -r "$format" "$alone/lscore/format"
for file in "$alone"/lscore/format/*.cpp; do
  "$cxx" -std=c++20 -fsyntax-only -I "$alone" "$file" ||
    { echo "lscore/format/$(basename "$file"): does not compile alone"; status=1; }
done

# What the library calls: nothing of files, streams, the console or the environment.
calls='open|open64|openat|creat|read|write|writev|close|lseek|fsync|stat|fstat|lstat|unlink|rename|mkdir|fopen|fopen64|fclose|fread|fwrite|fputs|fputc|fprintf|printf|puts|putchar|perror|fflush|getenv|system|exit|abort|_ZSt4cout|_ZSt4cerr|_ZSt4clog|CreateFileW|ReadFile|WriteFile'
found=$(nm -u "$library" | awk '{print $NF}' | sed 's/@.*//' | grep -Ex "$calls" | sort -u || true)
if [ -n "$found" ]; then
  echo "the format library calls: $(echo "$found" | tr '\n' ' ')"
  status=1
fi
[ $status -eq 0 ] && echo "lscore/format stands alone"
exit $status
