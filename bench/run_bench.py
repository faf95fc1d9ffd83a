#!/usr/bin/env python3
"""Runs every benchmark of the engine's hot paths once and prints one table (Markdown).

    bench/run_bench.py BUILD_DIR [--bank FILE.sf2]

BUILD_DIR is a release build with the benchmarks (BROVANTA_BENCH=ON) and the plug-in,
the converter library and the command-line host. Every row is measured in this run; the
editor's rows need Xvfb.
"""
import argparse
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

# The configurations counted with callgrind: voices, channels, filter (0 none, 1 2Pole),
# rate, block, blocks, curves (5 all five, 2 the filter's two only; without filter, none).
CUBIC_MONO = ["256", "1", "0", "48000", "1024", "8", "2"]
FIVE_CURVES_2POLE = ["256", "1", "1", "48000", "1024", "8", "5"]
WARM_UP_BLOCKS = 4
PROCESS = "vSampler::processReplacing(float**, float**, int)"
KERNELS = [("nearest", "RenderWithKernel/mode:0"), ("linear", "RenderWithKernel/mode:1"),
           ("cubic", "RenderWithKernel/mode:2"), ("256-tap sinc (this processor's)", "RenderWithKernel/mode:3"),
           ("256-tap sinc (portable)", "RenderWithPortableSinc")]
BAR = "RenderVoices/voices:1024/channels:1/filter:1/rate:48000/block:64/curves:5/grouped:1"
ONE_BY_ONE = "RenderVoices/voices:1024/channels:1/filter:1/rate:48000/block:64/curves:5/grouped:0"
REFERENCE = "RenderVoices/voices:1024/channels:1/filter:0/rate:48000/block:64/curves:5/grouped:1"
# The pastes of bench_cells: benchmark, megabytes, lines (0 one line, 1 "ab" lines), into what.
CELL, TEXT = "a cell's editor", "the text editor (a coloured source view)"
PASTES = [("PasteIntoCell", 5, 0, CELL), ("PasteIntoCell", 20, 0, CELL), ("PasteIntoCell", 20, 1, CELL),
          ("PasteOntoSheet", 20, 1, "the sheet itself (for comparison)"),
          ("PasteIntoText", 20, 0, TEXT), ("PasteIntoText", 20, 1, TEXT)]
# Timings are taken as the least of several repetitions: other work on the machine only
# ever adds to them.
REPETITIONS = 7


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs).stdout


def instructions_per_voice_sample(build, arguments):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        run(["valgrind", "--tool=callgrind", "--toggle-collect=" + PROCESS, "--callgrind-out-file=" + out,
             os.path.join(build, "bench", "voice_render_count")] + arguments)
        with open(out) as f:
            totals = [line for line in f if line.startswith(("summary:", "totals:"))]
        count = int(totals[-1].split()[1])
    voices, block, blocks = int(arguments[0]), int(arguments[4]), int(arguments[5])
    return count / (voices * block * (blocks + WARM_UP_BLOCKS))


def google_benchmark(binary, pattern):
    """Per benchmark, each counter's least value over the repetitions."""
    output = run([binary, "--benchmark_filter=" + pattern, "--benchmark_format=json",
                  "--benchmark_min_time=0.2", "--benchmark_repetitions=%d" % REPETITIONS])
    least = {}
    for b in json.loads(output)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        kept = least.setdefault(b["run_name"], dict(b))
        for key, value in b.items():
            if isinstance(value, float) and value < kept[key]:
                kept[key] = value
    return least


def child_usage(command, env):
    """CPU seconds (user + system) and peak resident kilobytes of a command."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(" ".join(command) + " failed: " + process.stderr.read().decode())
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def sample_data_bytes(bank):
    """The size of the bank's sample data (the smpl chunk of its sdta list)."""
    with open(bank, "rb") as f:
        data = f.read()
    at = data.find(b"smpl")
    return struct.unpack_from("<I", data, at + 4)[0]


def import_figures(build, bank, repeats=5):
    """The import's CPU seconds and peak memory: the host importing minus the host alone."""
    host = [os.path.join(build, "tools", "vsthost"), os.path.join(build, "brovanta.so"), "--quiet"]
    with tempfile.TemporaryDirectory() as config:
        env = dict(os.environ, XDG_CONFIG_HOME=config)
        alone = min(child_usage(host, env) for _ in range(repeats))
        imported = min(child_usage(host + ["--import", bank], env) for _ in range(repeats))
    return imported[0] - alone[0], (imported[1] - alone[1]) * 1024


# Runs a command on a virtual X server of its own.
X_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support", "own_x_server.sh")
EDITOR_CASES = [("unchanged", "nothing changed"), ("eight_pointers", "eight play pointers moving"),
                ("full_repaint", "full repaint of the main form")]


def editor_idle_figures(build):
    """Per case of the editor's idle pass under a virtual X server: wall and processor medians."""
    binary = os.path.join(build, "bench", "bench_editor_idle")
    if not os.path.exists(binary) or not shutil.which("Xvfb"):
        return {}
    with tempfile.TemporaryDirectory() as config:
        output = run([X_SERVER, binary], env=dict(os.environ, XDG_CONFIG_HOME=config))
    figures = {}
    for line in output.splitlines():
        fields = line.split()
        if fields and fields[0] in dict(EDITOR_CASES):
            figures[fields[0]] = dict(zip(fields[1::2], (float(v) for v in fields[2::2])))
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--bank", default="/usr/share/sounds/sf2/TimGM6mb.sf2")
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench")
    rows = []

    rows.append(("Instructions per voice-sample, cubic mono (callgrind, processReplacing)",
                 "%.1f" % instructions_per_voice_sample(args.build, CUBIC_MONO)))
    rows.append(("Instructions per voice-sample, five curves + 2Pole",
                 "%.1f" % instructions_per_voice_sample(args.build, FIVE_CURVES_2POLE)))

    kernels = google_benchmark(os.path.join(bench, "bench_kernels"), "RenderWith")
    for label, name in KERNELS:
        rows.append(("ns per voice-sample, " + label + " kernel", "%.2f" % (kernels[name]["per_sample"] * 1e9)))

    voices = google_benchmark(os.path.join(bench, "bench_voice_render"),
                              "^(" + "|".join(re.escape(name) for name in (BAR, ONE_BY_ONE, REFERENCE)) + ")$")
    bar, one_by_one, reference = voices[BAR], voices[ONE_BY_ONE], voices[REFERENCE]
    rows.append(("1024 2Pole voices, 48 kHz, 64-frame blocks: share of one core",
                 "%.1f %% (%.2f ns per voice-sample)" % (bar["core"] * 100, bar["per_voice_sample"] * 1e9)))
    rows.append(("The same, the voices one after another instead of side by side",
                 "%.1f %% (%.2f ns per voice-sample)" % (one_by_one["core"] * 100,
                                                        one_by_one["per_voice_sample"] * 1e9)))
    rows.append(("Reference: 1024 cubic mono voices, no filter, 48 kHz, 64-frame blocks",
                 "%.1f %% (%.2f ns per voice-sample)" % (reference["core"] * 100,
                                                        reference["per_voice_sample"] * 1e9)))
    fluid = os.path.join(bench, "fluidsynth_bench")
    if os.path.exists(fluid) and os.path.exists(args.bank):
        runs = [dict(re.findall(r"(\w+) ([\d.]+)", run([fluid, args.bank, "1024", "1"]))) for _ in range(3)]
        figures = min(runs, key=lambda f: float(f["core"]))
        rows.append(("FluidSynth, %s held voices (four-point, no reverb or chorus), 48 kHz, 64-frame blocks"
                     % figures["voices"],
                     "%.1f %% (%.2f ns per voice-sample)" % (float(figures["core"]) * 100,
                                                            float(figures["ns_per_voice_sample"]))))

    first = google_benchmark(os.path.join(bench, "bench_first_note"), "FirstNote")
    for size in (1, 20):
        note = first["FirstNote/%d/iterations:20/manual_time" % size]
        rows.append(("First note of a never-played %d MB library sample: blocks of 256 until sound" % size,
                     "%.0f (%.3f ms)" % (note["blocks"], note["real_time"])))
    for line in run([os.path.join(bench, "bench_stream")]).splitlines():
        f = line.split()
        if len(f) == 14 and f[0] == "pad":
            rows.append(("Chord %s semitones over the root of a %s MB library pad (%s), live host %s: longest call, "
                         "waits for reads, first frame unlike the offline render" % (f[7], f[1], f[3], f[5]),
                         "%.2f ms, %s, %s" % (float(f[9]), f[11], f[13])))
    chord = os.path.join(bench, "fluidsynth_chord")
    if os.path.exists(chord) and os.path.exists(args.bank):
        longest = min(float(run([chord, args.bank]).split()[1]) for _ in range(3))
        rows.append(("FluidSynth, the same chord from its bank in memory, 8 blocks at once: longest call",
                     "%.2f ms" % longest))
    listing = google_benchmark(os.path.join(bench, "bench_library_listing"), ".")
    whole, heads = listing["ListLibrary"], listing["ReadHeads"]
    rows.append(("Listing of a library folder of %d samples: time, of which reading the heads" % whole["samples"],
                 "%.1f ms, %.1f ms (%.2fx the listing without heads)"
                 % (whole["real_time"], heads["real_time"],
                    whole["real_time"] / max(whole["real_time"] - heads["real_time"], 1e-9))))
    rows.append(("Memory the heads of those samples hold", "%.1f MB" % (whole["head_bytes"] / 1e6)))
    for semitones, octaves in (("24", "two"), ("36", "three")):
        memory = listing["HeadMemory/%s" % semitones]
        rows.append(("Memory the heads of 1,000 longer mono samples hold, keys reaching %s octaves over the root"
                     % octaves, "%.1f MB" % (memory["head_bytes"] / 1e6)))

    cells = google_benchmark(os.path.join(bench, "bench_cells"), ".")
    for entries in (2500, 5000, 10000):
        saved, opened = cells["SaveBook/%d" % entries], cells["OpenBook/%d" % entries]
        rows.append(("Book of %d entries (a file holds 10,000): save / open, and per entry" % saved["entries"],
                     "%.1f ms / %.1f ms (%.2f us / %.2f us)"
                     % (saved["real_time"], opened["real_time"], saved["per_entry"] * 1e6, opened["per_entry"] * 1e6)))
    for name, megabytes, lines, into in PASTES:
        paste = cells["%s/MB:%d/lines:%d/iterations:3" % (name, megabytes, lines)]
        rows.append(("%d MB of %s pasted into %s (Shift+Insert) and painted: time, peak memory over the text"
                     % (megabytes, "\"ab\" lines" if lines else "one line", into),
                     "%.0f ms, %.1f MB (%.1fx)" % (paste["real_time"], paste["peak_bytes"] / 1e6,
                                                   paste["peak_bytes"] / paste["text_bytes"])))

    if os.path.exists(args.bank):
        cpu, peak = import_figures(args.build, args.bank)
        data = sample_data_bytes(args.bank)
        rows.append(("Import of %s: CPU" % os.path.basename(args.bank), "%.3f s" % cpu))
        rows.append(("Import: peak memory over the host alone / sample data",
                     "%.1f MB / %.1f MB (%.2fx)" % (peak / 1e6, data / 1e6, peak / data)))

    editor = editor_idle_figures(args.build)
    for case, label in EDITOR_CASES:
        if case in editor:
            f = editor[case]
            rows.append(("Editor idle pass, %s (Xvfb): median wall / processor time" % label,
                         "%.3f ms / %.3f ms" % (f["median"], f["cpu"])))

    width = max(len(r[0]) for r in rows)
    print("| %-*s | Figure |" % (width, "Measure"))
    print("|%s|--------|" % ("-" * (width + 2)))
    for name, figure in rows:
        print("| %-*s | %s |" % (width, name, figure))


if __name__ == "__main__":
    sys.exit(main())
