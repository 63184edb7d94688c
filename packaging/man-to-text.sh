#!/bin/sh
# man-to-text.sh PAGE.1 OUT.txt: a manual page as plain ASCII text with CR LF line ends,
# for readers that know no manual pages.
set -eu
mkdir -p "$(dirname "$2")"
groff -man -Tascii -rLL=78n -rHY=0 "$1" | col -bx | sed 's/$/\r/' > "$2.tmp"
mv "$2.tmp" "$2"
