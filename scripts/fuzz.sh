#!/usr/bin/env bash
# Builds the registration reader's fuzz target with clang and runs it for a fixed time,
# seeded with the test fixtures and with files near the size bound of 1 MiB: a long line in a
# text box, a title of many lines, long notes. Any crash, hang or leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-25}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_registrationreader
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp -r tests/data/. "$corpus"/
minimal=tests/data/minimal.txe
repeat() { head -c "$1" /dev/zero | tr '\0' "$2"; }
{ sed -n 1p "$minimal"; repeat 600000 L; printf '\r\n'; sed -n '3,$p' "$minimal"; } >"$corpus/long-line.txe"
{ sed -n 1,17p "$minimal"; printf 'a line of a long poster title\r\n%.0s' $(seq 20000)
  sed -n '18,$p' "$minimal"; } >"$corpus/large-title.txe"
{ sed -n '1,27p' "$minimal"; repeat 900000 n; printf '\r\n'; } >"$corpus/long-notes.txe"
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0" \
  build/fuzz/fuzz/fuzz_registrationreader "$corpus" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=1048576 -print_final_stats=1 \
  -artifact_prefix="$artifacts/"
