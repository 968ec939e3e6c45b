#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake ninja-build clang libclang-rt-14-dev clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6printsupport6 qt6-svg-dev libcups2-dev
  libwayland-dev wayland-protocols
  fonts-liberation2 desktop-file-utils appstream scdoc
  xvfb xauth openbox x11-utils x11-apps xdotool pkg-config libxcb1-dev
  weston sway qt6-wayland xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  cups cups-client cups-filters cups-ipp-utils dbus-daemon ghostscript poppler-utils
  libxlsxwriter-dev pkg-config python3-openpyxl
  acl attr
  at-spi2-core
  libreoffice-calc-nogui gnumeric
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
