#!/usr/bin/env bash
# Builds the registration window for 64-bit Windows on this Debian machine, and its installer
# build/windows/OLMA2005-Registration-Setup.exe:
#   1. installs what the cross build needs (as root, or with sudo);
#   2. Qt for Windows, once, into a cache folder outside the clone (scripts/windows-qt.sh);
#   3. the picture tool for this machine (assets/tools), as the cross build cannot run its own;
#   4. the program and its tests with mingw-w64 (build/windows/program);
#   5. the folder the installer holds (build/windows/stage): the program, the Qt and compiler
#      libraries it loads, the windows platform plugin and the fonts the form is measured in;
#   6. the installer, with makensis (windows/installer.nsi).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

packages=(
  cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-svg-dev dpkg-dev
  g++-mingw-w64-x86-64-posix mingw-w64-tools libwine-dev nsis fonts-liberation2
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

qt=$(scripts/windows-qt.sh | tail -n 1)
out=build/windows
jobs=${OLMA_JOBS:-4}

cmake -S assets/tools -B "$out/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
nice -n 5 cmake --build "$out/tools" -j "$jobs"

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
cmake -S . -B "$out/program" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DOLMA_QT_WINDOWS="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
  -DOLMA_RASTERIZE="$root/$out/tools/rasterize" >/dev/null
nice -n 5 cmake --build "$out/program" -j "$jobs"

# What the program loads: found by the import tables of the files staged, so a library Qt
# starts to need is never left out; the system's own libraries stay with the system.
stage="$out/stage"
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/fonts"
cp "$out/program/shell/OLMAS2005_Reg.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
search=("$qt/bin" "$gcc_runtime" /usr/x86_64-w64-mingw32/lib)
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
queue=("$stage/OLMAS2005_Reg.exe" "$stage/platforms/qwindows.dll")
while ((${#queue[@]})); do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    [ -e "$stage/$dll" ] && continue
    for dir in "${search[@]}"; do
      if [ -f "$dir/$dll" ]; then
        cp "$dir/$dll" "$stage/"
        queue+=("$stage/$dll")
        break
      fi
    done
  done < <(imports "$file")
done
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/platforms/*.dll
# The fonts the form's layout is measured in, as the Debian package depends on them.
cp /usr/share/fonts/truetype/liberation2/Liberation{Sans,Serif}-*.ttf "$stage/fonts/"
cp /usr/share/doc/fonts-liberation2/copyright "$stage/fonts/LICENSE.txt"
cp "$out/program/assets/icon.ico" "$stage/"

version=$(sed -n 's/^project(OlmaRegistration VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
makensis -V2 -DVERSION="$version" -DSTAGE="$root/$stage" \
  -DOUTFILE="$root/$out/OLMA2005-Registration-Setup.exe" windows/installer.nsi
ls -l "$out/OLMA2005-Registration-Setup.exe"
