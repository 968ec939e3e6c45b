#!/usr/bin/env bash
# Runs the checks of .clang-tidy over the program's, the tests' and the benchmarks' sources,
# with the compile commands of a configured build (default: build/default). Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
run-clang-tidy -p "$build" -j "$(nproc)" -quiet \
  "$PWD/(fileio|platform|form|regfile|print|collect|shell|tests|bench)/.*\.cpp$"
