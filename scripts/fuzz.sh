#!/usr/bin/env bash
# Builds the registration reader's fuzz target with clang and runs it for a fixed time,
# seeded with the test fixtures. Any crash, hang or leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-25}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_registrationreader
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp tests/data/* "$corpus"/
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0" \
  build/fuzz/fuzz/fuzz_registrationreader "$corpus" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$artifacts/"
