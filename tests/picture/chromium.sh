#!/usr/bin/env bash
# Prints the path of a Chromium that runs headless, installing Debian's
# package first when none is there (as root, with the package registry
# reachable). Fails with one line on standard error when there is none and
# it cannot be installed. The tests of the run pictures render them with it.
set -uo pipefail

find_chromium() {
  local name
  for name in chromium chromium-browser; do
    if command -v "$name" >/dev/null 2>&1; then
      command -v "$name"
      return 0
    fi
  done
  return 1
}

if path=$(find_chromium); then
  echo "$path"
  exit 0
fi
if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "no chromium, and no apt-get as root to install Debian's package" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Two test runs may install at once: wait for the other's lock.
lock=(-o DPkg::Lock::Timeout=900)
if ! apt-get "${lock[@]}" install -y -qq chromium >/dev/null 2>&1; then
  apt-get "${lock[@]}" update -qq >/dev/null 2>&1
  if ! apt-get "${lock[@]}" install -y -qq chromium >/dev/null 2>&1; then
    echo "could not install Debian's chromium package" >&2
    exit 1
  fi
fi
if path=$(find_chromium); then
  echo "$path"
  exit 0
fi
echo "Debian's chromium package installed no chromium command" >&2
exit 1
