#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# wine-run.sh PREFIX PROGRAM [ARGUMENT...]: runs a Windows program under wine in the wine
# prefix PREFIX, making the prefix first when it is not there yet (about 10 s, once).
# wine-run.sh PREFIX with no program only makes the prefix.
set -eu
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG=-all
# No .NET or HTML engine: the installer of each would ask for a download.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The programs read no configuration of the host's display.
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/.made" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.made" ]; then
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run.sh: cannot make $WINEPREFIX" >&2; exit 1; }
      touch "$WINEPREFIX/.made"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# One wine server for the whole run of tests, kept a minute past its last program: started
# afresh for each of many programs at once, it now and then fails to start one.
if [ $# -eq 0 ]; then
  wineserver -p60 </dev/null >/dev/null 2>&1
  exit 0
fi
exec wine "$@"
