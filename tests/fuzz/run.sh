#!/usr/bin/env bash
# Builds the fuzz targets with clang into a work folder, writes a target's seeds with the
# model's own writers and runs the target for a bounded time.
#   run.sh <work folder> [seconds] [target: chunks (default), fpack, struct_text, waves,
#   expression, bmp, modules, soundbanks, component_image, language, sheets, headed_columns,
#   sheet_clipboard, cell_text, text_editor, obj_lib, sample_files or instrument_files]
# Exits 77 (reported as skipped) when clang or its fuzzer runtime is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$1
seconds=${2:-20}
target=${3:-chunks}
case "$target" in
    chunks) fuzzer=fuzz_chunks seeder=chunk_seeds rss=128 ;;
    fpack) fuzzer=fuzz_fpack seeder=fpack_seeds rss=512 ;;
    struct_text) fuzzer=fuzz_struct_text seeder=struct_text_seeds rss=512 ;;
    waves) fuzzer=fuzz_waves seeder=wave_seeds rss=512 ;;
    expression) fuzzer=fuzz_expression seeder=expression_seeds rss=512 ;;
    bmp) fuzzer=fuzz_bmp seeder=bmp_seeds rss=512 ;;
    modules) fuzzer=fuzz_modules seeder=module_seeds rss=512 ;;
    soundbanks) fuzzer=fuzz_banks seeder=bank_seeds rss=512 ;;
    component_image) fuzzer=fuzz_component_image seeder=component_image_seeds rss=512 ;;
    language) fuzzer=fuzz_language seeder=language_seeds rss=512 ;;
    sheets) fuzzer=fuzz_sheets seeder=sheet_seeds rss=512 ;;
    headed_columns) fuzzer=fuzz_headed_columns seeder=headed_columns_seeds rss=512 ;;
    sheet_clipboard) fuzzer=fuzz_sheet_clipboard seeder=sheet_clipboard_seeds rss=512 ;;
    cell_text) fuzzer=fuzz_cell_text seeder=cell_text_seeds rss=512 ;;
    text_editor) fuzzer=fuzz_text_editor seeder=text_editor_seeds rss=512 ;;
    obj_lib) fuzzer=fuzz_obj_lib seeder=obj_lib_seeds rss=512 ;;
    sample_files) fuzzer=fuzz_sample_files seeder=sample_file_seeds rss=512 ;;
    instrument_files) fuzzer=fuzz_instrument_files seeder=instrument_file_seeds rss=512 ;;
    *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac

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
cmake --build "$work/build" -j "$(nproc 2>/dev/null || echo 2)" --target "$fuzzer" "$seeder"

# A fresh corpus every run, grown from the seeds alone.
rm -rf "$work/$target"
mkdir -p "$work/$target/seeds" "$work/$target/corpus"
"$work/build/$seeder" "$work/$target/seeds"
# The chunk readers keep what an input costs in memory in proportion to its bytes (a few
# hundred KB at the corpus's 4.5 KB inputs), and a small sanitizer quarantine keeps the
# run near 80 MB: a reader that makes far more of a few bytes than that stops the run.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16" \
"$work/build/$fuzzer" -max_total_time="$seconds" -rss_limit_mb="$rss" -timeout=10 \
    -artifact_prefix="$work/$target/" -print_final_stats=1 "$work/$target/corpus" "$work/$target/seeds"
