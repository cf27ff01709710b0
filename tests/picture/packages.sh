#!/usr/bin/env bash
# Installs the Debian packages the picture tests use when they are missing:
# expat (an XML parser) and libpng (a PNG reader) to build them, Chromium to
# draw the pictures. Needs root and the package registry; says on standard
# error what it could not install and fails then (the tests that need it are
# then not built, or skip).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
status=0
missing=()
for package in libexpat1-dev libpng-dev; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    export DEBIAN_FRONTEND=noninteractive
    lock=(-o DPkg::Lock::Timeout=900)
    if ! apt-get "${lock[@]}" install -y -qq "${missing[@]}" >/dev/null 2>&1; then
      apt-get "${lock[@]}" update -qq >/dev/null 2>&1
      apt-get "${lock[@]}" install -y -qq "${missing[@]}" >/dev/null 2>&1 ||
        { echo "could not install ${missing[*]}" >&2; status=1; }
    fi
  else
    echo "${missing[*]} missing, and no apt-get as root to install them" >&2
    status=1
  fi
fi
bash "$here/chromium.sh" >/dev/null || status=1
exit $status
