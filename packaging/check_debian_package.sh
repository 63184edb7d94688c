#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# check_debian_package.sh PACKAGE.deb [--with-studio]
# Checks the Debian package as a user gets it: every program runs from PATH and does the
# main job on a sample, every manual page and completion is in place, and libfreetype6 is
# declared. As root, where the package is not installed yet, it is installed for real with
# apt and removed again, and every file it brought must be gone; otherwise it is unpacked
# into a scratch root with dpkg -x.
set -euo pipefail
deb=$(realpath "$1")
with_studio=${2:-}
programs=(lsresize lsoldstyle lsspacing lsview lsfont lssample lssign)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }

# Debian's own checker, where it is installed: no error and no warning.
if command -v lintian >/dev/null; then
  findings=$(lintian --fail-on none "$deb" 2>/dev/null | grep -E '^[EW]: ' || true)
  [ -z "$findings" ] || fail "lintian: $findings"
fi
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == *bash-completion* ]] || fail "Recommends does not name bash-completion: $recommends"
if [ "$with_studio" = --with-studio ]; then
  # Read whole: grep -q would stop dpkg-deb halfway, and pipefail take that for a failure.
  [[ $(dpkg-deb -c "$deb") == *usr/share/applications/lettersets-studio.desktop* ]] ||
    fail "no desktop entry for the studio page"
fi
# The studio page's folder only with the page: lintian takes an empty one for a fault too.
contents=$(dpkg-deb -c "$deb")
if [[ $contents == *usr/share/lettersets-tools/* ]] &&
  [[ $contents != *usr/share/lettersets-tools/lettersets-studio.html* ]]; then
  fail "an empty /usr/share/lettersets-tools/ without the studio page"
fi
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libfreetype6* ]] || fail "Depends does not name libfreetype6: $depends"
# Every file of the package, without the folders.
mapfile -t files < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')

real=no
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null &&
  ! dpkg -s lettersets-tools >/dev/null 2>&1; then
  real=yes
fi
if [ $real = yes ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; exit 1; }
  root=
else
  root=$work/root
  dpkg -x "$deb" "$root"
fi

run_checks() {
  local bin=$root/usr/bin
  for program in "${programs[@]}"; do
    [ "$(PATH=$bin:$PATH command -v "$program")" = "$bin/$program" ] ||
      fail "$program is not found on PATH in $bin"
    version=$(PATH=$bin:$PATH "$program" --version) || fail "$program --version failed"
    [[ $version == "$program "[0-9]* ]] || fail "$program --version: $version"
    page=$root/usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || fail "no manual page $page"
    [ -f "$root/usr/share/bash-completion/completions/$program" ] ||
      fail "no bash completion for $program"
  done
  # The main job: a sample letterset enlarged, then converted to the old style.
  mkdir "$work/job"
  (cd "$work/job" && PATH=$bin:$PATH && lssample A.kv >/dev/null &&
    lsresize A.kv '*.big' >/dev/null 2>&1 && lsoldstyle A.big '*.v2' >/dev/null 2>&1 &&
    lssign A.kv A.plt OPEN 2>/dev/null) ||
    fail "the main job failed with the packaged programs"
  [ -s "$work/job/A.big" ] && [ -s "$work/job/A.v2" ] && [ -s "$work/job/A.plt" ] || fail "the main job wrote no files"
  if [ "$with_studio" = --with-studio ]; then
    page=$root/usr/share/lettersets-tools/lettersets-studio.html
    grep -q '<title>' "$page" 2>/dev/null || fail "no studio page at $page"
  fi
  if [ $real = yes ]; then
    man -w lsresize >/dev/null 2>&1 || fail "man does not find lsresize's page"
  fi
}
run_checks

if [ $real = yes ]; then
  DEBIAN_FRONTEND=noninteractive apt-get remove -y lettersets-tools >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; exit 1; }
  for f in "${files[@]}"; do
    [ ! -e "$f" ] || fail "left after apt remove: $f"
  done
  echo "installed with apt, ran, removed: ${#files[@]} files gone"
else
  echo "unpacked into a scratch root (not root, or the package already installed), ran"
fi
exit "$status"
