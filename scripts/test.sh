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
# Every test at once, one per processor; then the cases that skipped, with their reasons (ctest
# counts a test whose cases skipped as passed).
rc=0
ctest --preset default -j "$(nproc)" --test-output-size-passed 4000000 --output-junit "$PWD/build/default/ctest-results.xml" "$@" || rc=$?
python3 tests/tools/skipped_cases.py build/default/ctest-results.xml
exit "$rc"
