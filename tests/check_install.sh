#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the build into a scratch prefix and checks that every program and its manual
# page is there, that each page renders without a single warning and that its SEE ALSO
# names every other program.
set -euo pipefail
build=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for program in "$@"; do
  if [ ! -x "$prefix/bin/$program" ]; then
    echo "missing program: $program"; status=1
  fi
  if [ ! -f "$prefix/share/bash-completion/completions/$program" ]; then
    echo "missing bash completion: $program"; status=1
  fi
  packed="$prefix/share/man/man1/$program.1.gz"
  if [ ! -f "$packed" ]; then
    echo "missing manual page: $program.1.gz"; status=1; continue
  fi
  page="$prefix/$program.1"
  gzip -dc "$packed" >"$page"
  if ! grep -q "lettersets tools [0-9]" "$page"; then
    echo "$program.1: no version on its title line"; status=1
  fi
  see_also=$(sed -n '/^\.SH SEE ALSO/,$p' "$page")
  for other in "$@"; do
    if [ "$other" != "$program" ] && ! grep -q "^\.BR $other (1)" <<<"$see_also"; then
      echo "$program.1: SEE ALSO does not name $other"; status=1
    fi
  done
  warnings=$(groff -ww -man -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$program.1: $warnings"; status=1
  fi
  # The Windows zip's text, rendered with -rW1, describes Windows: no bash completion there.
  warnings=$(groff -ww -man -rW1 -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$program.1 for Windows: $warnings"; status=1
  fi
  for w in 0 1; do
    if groff -man -rW$w -Tascii -P-cbou "$page" 2>/dev/null | grep -q "completions/$program"; then
      [ $w = 0 ] || { echo "$program.1 for Windows names the bash completion"; status=1; }
    else
      [ $w = 1 ] || { echo "$program.1 does not name its bash completion"; status=1; }
    fi
  done
  if ! MANWIDTH=80 man -l "$packed" 2>&1 >/dev/null | (! grep .); then
    status=1
  fi
done
# The page of the file format, which the programs' pages name.
format_page="$prefix/share/man/man5/lettersets.5.gz"
if [ ! -f "$format_page" ]; then
  echo "missing manual page: lettersets.5.gz"; status=1
elif ! MANWIDTH=80 man -l "$format_page" 2>&1 >/dev/null | (! grep .); then
  status=1
fi
# The studio page's folder and its desktop entry come with the page, or not at all.
studio=$prefix/share/lettersets-tools
if [ -f "$studio/lettersets-studio.html" ]; then
  [ -f "$prefix/share/applications/lettersets-studio.desktop" ] ||
    { echo "the studio page without its desktop entry"; status=1; }
elif [ -e "$studio" ] || [ -e "$prefix/share/applications" ]; then
  echo "no studio page, but its folder or desktop entry installed"; status=1
fi
[ "$status" -eq 0 ] && echo "installed and rendered: $*"
exit "$status"
