#!/usr/bin/env bash
# Qt for Windows, built once from Debian's own qt6-base source with mingw-w64 and kept in a cache
# folder outside the clone: ${OLMA_CACHE_DIR:-$HOME/.cache/olma2005}/qt6-windows-<version>-<hash>,
# the version being that of the build machine's Qt (whose host tools the cross build uses) and
# the hash that of the patches, the options and the toolchain file, so a change to any of them
# builds anew. Prints the folder on its last line.
#   scripts/windows-qt.sh          builds the cache where missing
#   scripts/windows-qt.sh --path   only prints the folder's name
# OLMA_QT_JOBS (default 6) sets the build's parallel jobs; it runs at nice 10, as the machine
# is shared.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
qt_dir="$root/windows/qt"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
cache_root=${OLMA_CACHE_DIR:-$HOME/.cache/olma2005}

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
shopt -s nullglob
patches=("$qt_dir"/patches/*.patch)
hash=$(cat "$qt_dir/options.txt" "${patches[@]}" "$toolchain" | sha256sum | cut -c1-10)
prefix="$cache_root/qt6-windows-$version-$hash"

if [ "${1:-}" = --path ]; then
  echo "$prefix"
  exit 0
fi

# A deb-src line for each Debian mirror the machine installs from, unless there is one.
ensure_deb_src() {
  apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base' && return
  local list=/etc/apt/sources.list.d/olma2005-deb-src.list
  apt-cache policy | awk '
    / [0-9]+ (https?|file):.* Packages$/ { uri = $2; split($3, sc, "/"); next }
    /release .*o=Debian,/ && uri != "" { print "deb-src " uri " " sc[1] " " sc[2]; uri = "" }
  ' | sort -u >"$list"
  apt-get -o DPkg::Lock::Timeout=900 update -qq
}

# Debian's repacked source leaves out Qt's copy of the tablet headers, which the windows
# platform plugin needs: Wine's development files have the same two.
patch_source() {
  local src=$1 wine_headers=/usr/include/wine/wine/windows
  mkdir -p "$src/src/3rdparty/wintab"
  cp "$wine_headers/wintab.h" "$wine_headers/pktdef.h" "$src/src/3rdparty/wintab/"
  local p
  for p in "${patches[@]}"; do
    patch -d "$src" -p1 --forward --quiet <"$p"
  done
}

build_qt() {
  local work="$cache_root/work-${prefix##*/}"
  rm -rf "$work" "$prefix.partial"
  mkdir -p "$work"
  ensure_deb_src
  (cd "$work" && apt-get source -qq "qt6-base=$version" >/dev/null)
  local src
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
  patch_source "$src"
  local options multiarch
  mapfile -t options <"$qt_dir/options.txt"
  # The build machine's Qt, whose moc, rcc and uic the cross build runs, keeps its CMake files
  # in Debian's multiarch folder.
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  nice -n 10 cmake -G Ninja -S "$src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$work/configure.log"
  nice -n 10 cmake --build "$work/build" -j "${OLMA_QT_JOBS:-6}" >"$work/build.log"
  # Installed under the partial name first: only a whole installation takes the cache's name.
  DESTDIR= cmake --install "$work/build" --prefix "$prefix.partial" >/dev/null
  mv "$prefix.partial" "$prefix"
  rm -rf "$work"
}

mkdir -p "$cache_root"
exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "Building Qt $version for Windows into $prefix (15 to 50 minutes)" >&2
  build_qt
fi
echo "$prefix"
