#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Completes command lines as bash would, in a folder of lettersets, and compares the
# candidates with what a user should be offered.
set -euo pipefail
source "$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
touch FONT.kv FONT.v2 FONT.big other.KV notes.txt
mkdir fonts
status=0
expect() {
    local line=$1 wanted=$2
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _lettersets_complete
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    if [[ $got != "$wanted" ]]; then
        echo "'$line': got '$got', wanted '$wanted'"
        status=1
    fi
}
# Every file a program can take: a letterset may have any name.
expect "lsresize " "FONT.big FONT.kv FONT.v2 fonts notes.txt other.KV "
expect "lsresize F" "FONT.big FONT.kv FONT.v2 "
expect "lsoldstyle FONT.kv " "FONT.big FONT.kv FONT.v2 fonts notes.txt other.KV "
expect "lsspacing FONT.v" "FONT.v2 "
expect "lsview FONT.kv --compare FONT.b" "FONT.big "
expect "lsfont export FONT.b" "FONT.big "
expect "lsresize a b " "E R "
expect "lsview FONT.kv --a" "--ascii "
expect "lsview FONT.kv --png " "FONT.big FONT.kv FONT.v2 fonts notes.txt other.KV "
expect "lssample x --form " "KWS KWV KWs "
expect "lsfont " "export import "
expect "lsfont import FONT.kv x --codepage " "437 850 latin1 "
expect "lsfont export FONT.kv x.ttf --s" "--smooth "
expect "lsfont export FONT.kv x.ttf --advance " "bdf gap "
expect "lsresize --v" "--version "
expect "lsoldstyle --j" "--jobs "
expect "lsfont import FONT.kv x --f" "--force --form "
expect "lsview FONT.kv --f" "--force "
expect "lssample x --fo" "--force --form "
expect "lssign FONT.kv " "FONT.big FONT.kv FONT.v2 fonts notes.txt other.KV "
expect "lssign FONT.kv x.svg Open " " "
expect "lssign FONT.kv x.svg --align " "center left right "
expect "lssign FONT.kv x.svg --text-file n" "notes.txt "
expect "lssign FONT.kv x.svg --m" "--mirror "
[ "$status" -eq 0 ] && echo "completion offers what it should"
exit "$status"
