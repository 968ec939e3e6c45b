#!/usr/bin/env bash
# Builds the Debian package in build/package/: installs what building it needs (as root, or
# with sudo), copies the source tree there without its build folders, and runs
# dpkg-buildpackage -us -uc with the arguments given (-b, a binary package only, when none).
#
#   scripts/build-package.sh [--clean-chroot] [dpkg-buildpackage arguments]
#
# --clean-chroot builds as Debian's build daemons do, in build/package-chroot/: in a fresh
# minimal Debian 12 chroot made by mmdebstrap, with nothing installed but build-essential and
# what Build-Depends names (apt-get build-dep), as a user without root's rights whose home
# does not exist. The packages the chroot is made of are kept for the next run outside the
# tree, in ~/.cache/olma2005/bookworm-apt (or under XDG_CACHE_HOME).
set -euo pipefail
cd "$(dirname "$0")/.."
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

clean_chroot=false
out=build/package
if [ "${1-}" = --clean-chroot ]; then
  clean_chroot=true
  out=build/package-chroot
  shift
fi

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The chroot's builder: a user of its own, HOME=/nonexistent, the build's options and nothing
# else of this machine's environment. Hooks run in sh with the chroot's root as $1.
build_in_clean_chroot() {
  local inside=/build/$1 home cache build
  home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
  cache=${XDG_CACHE_HOME:-$home/.cache}/olma2005/bookworm-apt
  shift
  printf -v build 'cd %q && dpkg-buildpackage -us -uc %s' "$inside" "$(printf '%q ' "$@")"
  printf -v build 'chroot "$1" setpriv --reuid=builder --regid=builder --init-groups env -i %q %q %q sh -c %q' \
    PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent "DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-}" "$build"
  mkdir -p "$cache"
  mmdebstrap --variant=buildd --skip=essential/unlink \
    --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
    --setup-hook="sync-in $(printf %q "$cache") /var/cache/apt/archives/" \
    --customize-hook="mkdir -p \"\$1$inside\"" \
    --customize-hook="sync-in $(printf %q "$PWD/$src") $inside" \
    --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q --no-install-recommends $inside" \
    --customize-hook="sync-out /var/cache/apt/archives $(printf %q "$cache")" \
    --customize-hook='chroot "$1" useradd --no-create-home --home-dir /nonexistent builder' \
    --customize-hook='chroot "$1" chown -R builder: /build' \
    --customize-hook="$build" \
    --customize-hook='mkdir "$1/results" && find "$1/build" -maxdepth 1 -type f -exec mv -t "$1/results" {} +' \
    --customize-hook="sync-out /results $(printf %q "$PWD/$out")" \
    bookworm /dev/null
}

install_missing dpkg-dev debhelper
if $clean_chroot; then
  install_missing mmdebstrap
# What debian/control's Build-Depends name and is missing.
elif ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get build-dep -y -qq --no-install-recommends ./
fi

version=$(dpkg-parsechangelog -S Version)
src="$out/olma2005-registration-$version"
rm -rf "$out"
mkdir -p "$src"
tar --exclude=./build --exclude=./.git --exclude='./obj-*' -c . | tar -x -C "$src"
if $clean_chroot; then
  build_in_clean_chroot "$(basename "$src")" "${@:--b}"
else
  (cd "$src" && dpkg-buildpackage -us -uc "${@:--b}")
fi
rm -rf "$src"
ls "$out"/*.deb
