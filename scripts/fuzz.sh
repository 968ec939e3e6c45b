#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them for a fixed time in all. Most of it goes to
# small inputs (up to 4 KB, hundreds a second): the registration reader seeded with the test
# fixtures, then Open's checked read of a real file, whose first byte chooses what the name
# stands for. A short run at the end takes files near and just past the size bound of 1 MiB:
# a long line in a text box, a title of many lines, long notes. Any crash, hang or leak fails
# the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-25}"
large=$((seconds / 5))
open=$((seconds / 4))
small=$((seconds - large - open))
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_registrationreader fuzz_openfile
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
small_corpus="$work/small" large_corpus="$work/large" open_corpus="$work/open"
mkdir -p "$small_corpus" "$large_corpus" "$open_corpus"
find tests/data -maxdepth 1 -type f -size -5k -exec cp {} "$small_corpus"/ \;
# Open's seeds: each fixture as every kind of name.
for f in "$small_corpus"/*; do
  for kind in 0 1 2 3 4 5 6; do
    { printf "\\$(printf '%03o' "$kind")"; cat "$f"; } >"$open_corpus/$kind-$(basename "$f")"
  done
done
minimal=tests/data/minimal.txe
repeat() { head -c "$1" /dev/zero | tr '\0' "$2"; }
{ sed -n 1p "$minimal"; repeat 600000 L; printf '\r\n'; sed -n '3,$p' "$minimal"; } >"$large_corpus/long-line.txe"
{ sed -n 1,17p "$minimal"; printf 'a line of a long poster title\r\n%.0s' $(seq 20000)
  sed -n '18,$p' "$minimal"; } >"$large_corpus/large-title.txe"
{ sed -n '1,27p' "$minimal"; repeat 900000 n; printf '\r\n'; } >"$large_corpus/long-notes.txe"
# As a file, one byte over the bound.
{ printf '\0'; cat "$minimal"; repeat $((1048576 + 1 - $(wc -c <"$minimal"))) n; } >"$large_corpus/over-the-bound"
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
fuzz() {
  local target="$1" corpus="$2" time="$3" max_len="$4"
  ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0" \
    "build/fuzz/fuzz/$target" "$corpus" \
    -max_total_time="$time" -timeout=10 -rss_limit_mb=4096 -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-"
}
fuzz fuzz_registrationreader "$small_corpus" "$small" 4096
fuzz fuzz_openfile "$open_corpus" "$open" 4096
# The large seeds: the reader takes each as text, Open's read takes the one over the bound.
fuzz fuzz_registrationreader "$large_corpus" "$((large - large / 2))" 1048577
cp "$large_corpus/over-the-bound" "$open_corpus"/
fuzz fuzz_openfile "$open_corpus" "$((large / 2))" 1048578
