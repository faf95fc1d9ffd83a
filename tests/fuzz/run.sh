#!/usr/bin/env bash
# Builds the fuzz targets with clang into a work folder, writes the seeds of one target
# with the model's own writers and runs that target for a bounded time.
#   run.sh <work folder> [seconds] [target: chunks (fuzz_chunks, chunk_seeds) or waves]
# Exits 77 (reported as skipped) when clang or its fuzzer runtime is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$1
seconds=${2:-20}
target=${3:-chunks}

mkdir -p "$work"
probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1 ||
    ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer - -o "$work/probe" >/dev/null 2>&1; then
    echo "clang with its fuzzer runtime is not installed: the fuzz run is skipped"
    exit 77
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$here" -B "$work/build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    "${launcher[@]}" >"$work/configure.log"
cmake --build "$work/build" -j "$(nproc 2>/dev/null || echo 2)"

# A fresh corpus every run, grown from the seeds alone.
seeds=$work/seeds-$target
corpus=$work/corpus-$target
rm -rf "$seeds" "$corpus"
mkdir -p "$seeds" "$corpus"
"$work/build/${target%s}_seeds" "$seeds"
"$work/build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=512 -timeout=10 \
    -artifact_prefix="$work/$target-" -print_final_stats=1 "$corpus" "$seeds"
