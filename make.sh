#!/usr/bin/env bash
# Set-up and build entry for Brovanta.
#   ./make.sh demo [wave file]   build the release module and render the built-in demo to a
#                                WAVE file (given a WAVE file, its first part plays that file)
#   ./make.sh test   build the test configuration (ASan + UBSan) and run every test
#   ./make.sh bench  build the release configuration with the benchmarks and print the table
#                    of the engine's hot paths (README, Performance)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ ccache pkg-config libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
    libcairo2-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core fonts-liberation libx11-dev
    libxmp-dev libgig-dev libfftw3-dev)
# Only for the tests: a Linux VST 2 synth we did not build, loaded by the host tests, the
# locale sources from which the number tests build a locale with a decimal comma, clang
# with its runtimes for the fuzz targets, sox, which cross-checks the WAVE files, and a
# virtual X server with the XTest headers for the tests on real windows, a General MIDI
# sound bank that the converter tests read, fluidsynth that the bank's import is compared
# with, xclip, the other program of the clipboard tests, and python3 for the check of the layers.
TEST_PACKAGES=(amsynth locales clang libclang-rt-14-dev sox xvfb xauth libxtst-dev libxfixes-dev timgm6mb-soundfont
    fluidsynth xclip python3)

# Only for the benchmarks: callgrind, which counts the renderer's instructions, FluidSynth's
# library, which renders the same load for comparison, and the General MIDI sound bank whose
# import is timed, and the virtual X server the editor's idle pass is timed in.
BENCH_PACKAGES=(valgrind libfluidsynth-dev timgm6mb-soundfont python3 xvfb xauth)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

jobs() { nproc 2>/dev/null || echo 2; }

# The compiler cache keys on paths relative to the checkout and not on the build folder, so
# a clone in another folder (CI's) reuses what an earlier build of the same sources compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

configure_and_build() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$(jobs)"
}

# The release module and the demo: a library folder made from synthesized waves, the bank
# chunk that names it and its phrase, played by the command-line host through the plug-in.
build_and_play_demo() {
    configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DBROVANTA_TESTS=OFF "$@"
    demo=build/release/demo
    build/release/tools/brovanta_demo --module build/release/brovanta.so "$demo" ${wave:+"$wave"}
    build/release/tools/vsthost build/release/brovanta.so --load-chunk "$demo/demo_bank.chunk" --chunk bank \
        --midi "$demo/demo.mid" --channels 2 --out "$demo/demo.wav"
}

case "${1:-}" in
demo)
    install_missing
    wave=${2:-}  # a WAVE file for program 0 in place of the pad
    build_and_play_demo
    echo "Listen to $demo/demo.wav"
    ;;
test)
    PACKAGES+=("${TEST_PACKAGES[@]}")
    install_missing
    # Includes and links must point down the layers of cmake/layers.txt.
    python3 tools/check_layers.py
    # The release configuration must build without a warning, and the main job must run.
    build_and_play_demo -DBROVANTA_WERROR=ON
    configure_and_build build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
        -DBROVANTA_SANITIZE=ON -DBROVANTA_TESTS=ON
    ctest --test-dir build/test --output-on-failure -j "$(jobs)"
    ;;
bench)
    PACKAGES+=("${BENCH_PACKAGES[@]}")
    install_missing
    # The whole configuration: every benchmark run_bench.py runs, the module, the host and the
    # converter it imports with, without a list of names to keep in step with the script.
    configure_and_build build/bench -DCMAKE_BUILD_TYPE=Release -DBROVANTA_TESTS=OFF -DBROVANTA_BENCH=ON
    python3 bench/run_bench.py build/bench
    ;;
*)
    echo "usage: $0 demo|test|bench" >&2
    exit 2
    ;;
esac
