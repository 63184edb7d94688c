#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# man-to-text.sh PAGE.1 OUT.txt: a manual page as plain ASCII text with CR LF line ends,
# for readers that know no manual pages, with the passages for Windows (-rW1): "type" in
# cmd shows it right in any code page, its quotes and bullets plain. Overstrikes for bold
# and underline are dropped; tables go through tbl.
set -eu
mkdir -p "$(dirname "$2")"
groff -t -man -rW1 -Tascii -P-c -rLL=78n -rHY=0 "$1" | LC_ALL=C.UTF-8 col -bx | sed 's/$/\r/' >"$2.tmp"
mv "$2.tmp" "$2"
