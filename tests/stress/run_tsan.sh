#!/usr/bin/env bash
# Builds the stress tests, the read-write lock tests and the hosts that end their process with
# the plug-in open with ThreadSanitizer in a folder of their own and runs them. The stress tests
# on real windows run on a virtual X server of their own; without Xvfb they are left out.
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
cmake --build "$work" -j "$(nproc 2>/dev/null || echo 2)" --target test_stress test_cells test_integration
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# Each run's output is kept too: a run that fails repeats its failures' messages and the sanitizer's
# report last, where a log cut to its end still shows them.
log="$work/last_run.log"
run() {
    local status=0
    "$@" 2>&1 | tee "$log" || status=$?
    if ((status != 0 && status != 77)); then
        echo "---- what failed in: $*"
        grep -E -A12 ': Failure$|^WARNING: ThreadSanitizer|^SUMMARY: ' "$log" | grep -v '^\[message box\]' | head -n 60 || true
    fi
    return "$status"
}
BROVANTA_STRESS_SECONDS=$seconds run "$work/tests/test_stress" --gtest_filter='-X11*'
# On an X server of its own; without Xvfb the script says so and exits 77.
status=0
BROVANTA_X11_REQUIRED=1 run "$root/tests/support/own_x_server.sh" "$work/tests/test_stress" --gtest_filter='X11*' || status=$?
if ((status == 77)); then
    echo "Xvfb is missing: the stress tests on real windows are left out"
elif ((status != 0)); then
    exit "$status"
fi
run "$work/tests/test_cells" --gtest_filter='MREW.*:SheetThreads.*:GridThreads.*'
run "$work/tests/integration/test_integration" --gtest_filter='ExitWithInstanceOpen.*'
