#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# skipped_tests.sh JUNIT STATUS: after a ctest run with --output-junit JUNIT, lists each test
# that skipped with its reason (ctest itself prints only "(Skipped)"), removes JUNIT so that
# a later run that makes none shows no stale list, and exits with STATUS, ctest's own.
junit=$1 status=${2:-0}
if [ -f "$junit" ]; then
  # A GoogleTest case gives its reason on the line after "FILE:LINE: Skipped"; a script that
  # exits 77 gives it as its last line.
  awk '
    function text(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
      gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
      return s
    }
    /<testcase / {
      match($0, / name="[^"]*"/); name = substr($0, RSTART + 7, RLENGTH - 8)
      skipped = $0 ~ /status="notrun"/; reason = ""; inside = 0; next_is_reason = 0
    }
    skipped && /<system-out>/ { inside = 1; sub(/.*<system-out>/, "") }
    skipped && inside {
      line = $0
      if (sub(/<\/system-out>.*/, "", line)) inside = 0
      if (next_is_reason && line != "") { reason = line; next_is_reason = 0; given = 1 }
      else if (line ~ /: Skipped$/) next_is_reason = 1
      else if (line != "" && !given) reason = line
    }
    /<\/testcase>/ && skipped {
      if (count++ == 0) print "Skipped tests and why:"
      print "  " text(name) ": " (reason == "" ? "(no reason given)" : text(reason))
      skipped = 0; given = 0
    }
  ' "$junit"
  rm -f "$junit"
fi
exit "$status"
