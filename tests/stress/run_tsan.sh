#!/usr/bin/env bash
# Builds the stress tests and the read-write lock tests with ThreadSanitizer in a folder of
# their own and runs them.
#   run_tsan.sh <work folder> [seconds per edit]
# For a soak, give minutes: run_tsan.sh build/tsan 300
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$1
seconds=${2:-1}

mkdir -p "$work"
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DBROVANTA_TSAN=ON -DBROVANTA_TESTS=ON "${launcher[@]}" >"$work.configure.log"
cmake --build "$work" -j "$(nproc 2>/dev/null || echo 2)" --target test_stress test_cells
BROVANTA_STRESS_SECONDS=$seconds TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    "$work/tests/test_stress"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$work/tests/test_cells" --gtest_filter='MREW.*'
