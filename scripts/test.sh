#!/usr/bin/env bash
# Installs what is missing, builds the program and runs every test, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The fuzz targets, for a short fixed time in all (their own clang build).
scripts/fuzz.sh 25
cmake --preset default >/dev/null
cmake --build --preset default
# The checks of .clang-tidy over the whole tree.
scripts/tidy.sh build/default
ctest --preset default "$@"
