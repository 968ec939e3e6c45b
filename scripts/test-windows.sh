#!/usr/bin/env bash
# Builds the Windows version (scripts/build-windows.sh) and runs it under Wine on a private
# desktop: an Xvfb screen of its own with openbox, and a Wine prefix of its own in a temporary
# folder, both gone afterwards; the machine's display and the user's Wine prefix are never used.
#   1. every cross-built test case (build/windows/program/tests/windows-tests.txt), on Qt's
#      windows platform; each writes its results as JUnit XML, read here, and any failure, or a
#      case that writes none, fails the run;
#   2. the installer, run silently (/S), and the installed window: a registration typed into it
#      with real X input and saved, compared byte for byte with what the Linux window
#      (build/default, built by scripts/test.sh) saves for the same input.
# --no-build skips the build when build/windows is there already.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

[ "${1:-}" = --no-build ] || scripts/build-windows.sh
packages=(wine64 xvfb xauth openbox xdotool x11-utils x11-apps cups cups-client cups-filters poppler-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

qt=$(scripts/windows-qt.sh --path)
program=build/windows/program
scratch=$(mktemp -d)
pids=()
cleanup() {
  WINEPREFIX="$scratch/prefix" wineserver -k 2>/dev/null || true
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The private desktop.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 30 number <"$scratch/display"
export DISPLAY=:$number
openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)

export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
wineboot --init >"$scratch/wineboot.log" 2>&1
# Kept running between the programs; one started by wineboot already is no error.
wineserver -p 2>/dev/null || true
winpath() { echo "Z:${1//\//\\}"; }

echo "== cross-built tests under Wine"
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPATH="$(winpath "$qt/bin");$(winpath "$gcc_runtime");$(winpath /usr/x86_64-w64-mingw32/lib)"
export QT_PLUGIN_PATH
QT_PLUGIN_PATH=$(winpath "$qt/plugins")
failed=0
while read -r test; do
  [ -n "$test" ] || continue
  name=$(basename "$test" .exe)
  # The tests find the fonts where the installed program has them: beside the program file.
  mkdir -p "$(dirname "$test")/fonts"
  cp build/windows/stage/fonts/*.ttf "$(dirname "$test")/fonts/"
  xml="$scratch/$name.xml"
  start=$SECONDS
  rc=0
  (cd "$(dirname "$test")" && timeout 600 wine "$test" -platform windows -o "$(winpath "$xml"),junitxml" \
    </dev/null >"$scratch/$name.out" 2>&1) || rc=$?
  if [ ! -s "$xml" ]; then
    echo "FAIL $name: no results (exit status $rc)"
    failed=1
    continue
  fi
  summary=$(python3 - "$xml" <<'EOF'
import sys, xml.etree.ElementTree as ET
suite = ET.parse(sys.argv[1]).getroot()
bad = []
for case in suite.iter("testcase"):
    for kind in ("failure", "error"):
        for f in case.findall(kind):
            bad.append(f"  {case.get('name')}: {f.get('message', '').strip()}")
print(f"{suite.get('tests')} cases, {len(bad)} failed")
for line in bad:
    print(line)
sys.exit(1 if bad else 0)
EOF
  ) || rc=1
  if [ "$rc" -ne 0 ]; then
    echo "FAIL $name ($((SECONDS - start)) s): $summary"
    failed=1
  else
    echo "ok   $name ($((SECONDS - start)) s): ${summary%%$'\n'*}"
  fi
done <"$program/tests/windows-tests.txt"

echo "== installer and the installed window"
linux_program=build/default/shell/OLMAS2005_Reg
if [ ! -x "$linux_program" ]; then
  cmake --preset default >/dev/null
  nice -n 5 cmake --build --preset default -j "${OLMA_JOBS:-4}" --target OLMAS2005_Reg
fi
# The window gets the desktop of its own that the script starts; Wine finds its libraries in the
# installed folder alone.
(unset WINEPATH QT_PLUGIN_PATH DISPLAY
  windows/tests/save-compare "$root/build/windows/OLMA2005-Registration-Setup.exe" "$root/$linux_program" &&
    windows/tests/print-to-cups) || failed=1
installed="$WINEPREFIX/drive_c/Program Files/OLMA 2005 Registration"
if [ -e "$installed/Uninstall.exe" ]; then
  wine "C:\\Program Files\\OLMA 2005 Registration\\Uninstall.exe" /S >/dev/null 2>&1 || true
  for _ in $(seq 100); do [ -e "$installed/OLMAS2005_Reg.exe" ] || break; sleep 0.1; done
  if [ -e "$installed/OLMAS2005_Reg.exe" ]; then
    echo "FAIL: the uninstaller left the program"
    failed=1
  else
    echo "uninstall: the uninstaller removed the program"
  fi
fi
exit "$failed"
