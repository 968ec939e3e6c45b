#!/usr/bin/env bash
# Builds the Debian package in build/package/: installs what building it needs (as root, or
# with sudo), copies the source tree there without its build folders, and runs
# dpkg-buildpackage -us -uc with the arguments given (-b, a binary package only, when none).
set -euo pipefail
cd "$(dirname "$0")/.."
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
packaging=(dpkg-dev debhelper)
missing=()
for p in "${packaging[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# What debian/control's Build-Depends name and is missing.
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get build-dep -y -qq --no-install-recommends ./
fi

version=$(dpkg-parsechangelog -S Version)
out=build/package
src="$out/olma2005-registration-$version"
rm -rf "$out"
mkdir -p "$src"
tar --exclude=./build --exclude=./.git --exclude='./obj-*' -c . | tar -x -C "$src"
(cd "$src" && dpkg-buildpackage -us -uc "${@:--b}")
rm -rf "$src"
ls "$out"/*.deb
