#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes a batch of lettersets as users hold them: `lsfont import` of the fonts of Debian's
# packages (fonts-dejavu-core and fonts-dejavu-extra, fonts-unifont, fonts-terminus-otb) at one
# dot height, every face with each code page, hinted and not, in both forms lsresize reads,
# in a fixed order until there are COUNT. A bitmap font without a strike of that height
# (Terminus stops at 32 rows) is left out of the batch. Nothing made here is committed.
# Usage: bench/make_font_batch.sh BIN_DIR OUT_DIR ROWS [COUNT]   (COUNT defaults to 400)
set -euo pipefail
bin=$1 out=$2 rows=$3 count=${4:-400}
fonts=(/usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/opentype/unifont/unifont.otf
  /usr/share/fonts/opentype/terminus/*.otb)
mkdir -p "$out"
n=0
# Spacing values vary only the record of the spacing, so that a second pass over the fonts
# makes files of their own.
for spacing in "" 1 2 3 4 5; do
  for font in "${fonts[@]}"; do
    [ -f "$font" ] || continue
    for codepage in 437 850 latin1; do
      for hinting in "" --no-hinting; do
        for form in KWs KWS; do
          [ "$n" -ge "$count" ] && break 5
          name=$out/F$(printf %04d "$n").kv
          "$bin/lsfont" import "$font" "$name" --dot-height "$rows" --codepage "$codepage" \
            ${hinting:+"$hinting"} --form "$form" ${spacing:+--spacing "$spacing"} \
            2>"$out/.log" >/dev/null || { rm -f "$name"; continue; }
          if ! grep -q "dot height $rows," "$out/.log"; then
            rm -f "$name"
            continue
          fi
          n=$((n + 1))
        done
      done
    done
  done
done
rm -f "$out/.log"
[ "$n" -eq "$count" ] || { echo "make_font_batch.sh: only $n lettersets of $rows rows" >&2; exit 1; }
