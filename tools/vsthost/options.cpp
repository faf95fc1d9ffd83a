/*
 * Turns the command line into an Options record and then tells whether an option in it would have
 * no effect. parseOptions() walks the arguments once, checks numbers against their ranges and
 * throws UsageError for what it cannot use. It also notes the options as they were typed, and
 * idleOption() goes through that list afterwards, because a value equal to its default does not
 * show whether it was asked for. main() ends with status 2 for the first kind of mistake and with
 * 1 for the second.
 */
#include "options.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace vsthost {

namespace {

// Accepts the text only when from_chars consumes it to its end: "512" passes, while "512x", "
// 512", "+512" and, for an int, "1.5" are refused, as is a value too large for T. The decimal
// point is a dot in any locale.
template <typename T>
T number(const std::string& option, const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        throw UsageError(option + " expects a number, not \"" + text + "\"");
    // from_chars reads "inf" and "nan" as floating-point values. A NaN would also slip through
    // numberIn(), where both comparisons are false for it.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) throw UsageError(option + " expects a finite number");
    }
    return value;
}

// Both bounds are allowed values. In the message to_string gives a double six decimals, so a low
// bound of 0.001 reads 0.001000.
template <typename T>
T numberIn(const std::string& option, const std::string& text, T low, T high) {
    const T value = number<T>(option, text);
    if (value < low || value > high)
        throw UsageError(option + " must lie between " + std::to_string(low) + " and " + std::to_string(high));
    return value;
}

}  // namespace

// A repeated option overwrites its earlier value, but a second module is an error. Checks that
// involve several options wait until the loop has ended, so the order of the arguments does not
// matter to them.
Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Noted before the option is recognised, so that editor options such as --after are in the
        // list too. Values never get here, because value() steps over them, and a lone "-" is not
        // taken for an option.
        if (arg.size() > 1 && arg[0] == '-') options.given.push_back(arg);
        // Takes the next argument whatever it looks like: "--out --quiet" names a file "--quiet".
        // Moving i leaves arg on the option's own name, which the error messages need. Call it
        // once for an option, as a second call would swallow another argument.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw UsageError(arg + " needs a value");
            return arguments[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--params") {
            options.listParameters = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--rate") {
            options.sampleRate = numberIn<double>(arg, value(), 1000.0, 384000.0);
        } else if (arg == "--block") {
            options.blockSize = numberIn<int>(arg, value(), 1, 65536);
        } else if (arg == "--tempo") {
            options.tempo = numberIn<double>(arg, value(), 1.0, 1000.0);
        } else if (arg == "--midi") {
            options.midiFile = value();
        } else if (arg == "--notes") {
            options.notes = value();
        } else if (arg == "--length") {
            options.lengthSeconds = numberIn<double>(arg, value(), 0.001, kMaxRenderSeconds);
        } else if (arg == "--out") {
            options.outFile = value();
        } else if (arg == "--format") {
            const std::string& format = value();
            if (format == "float")
                options.format = SampleFormat::Float32;
            else if (format == "16")
                options.format = SampleFormat::Pcm16;
            else
                throw UsageError("--format is float or 16, not \"" + format + "\"");
        } else if (arg == "--channels") {
            options.channels = numberIn<int>(arg, value(), 1, 1024);
        } else if (arg == "--program") {
            options.program = numberIn<int>(arg, value(), 0, 1 << 20);
        } else if (arg == "--load-bank") {
            options.loadBank = value();
        } else if (arg == "--load-chunk") {
            options.loadChunk = value();
        } else if (arg == "--import") {
            options.importFile = value();
        } else if (arg == "--save-chunk") {
            options.saveChunk = value();
        } else if (arg == "--chunk") {
            const std::string& kind = value();
            if (kind != "bank" && kind != "program")
                throw UsageError("--chunk is bank or program, not \"" + kind + "\"");
            options.programChunk = kind == "program";
        } else if (parseEditorOption(arg, value, options.editor)) {
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Stays behind parseEditorOption(), which is offered the arguments not matched above;
            // an option it takes ends in the empty branch.
            throw UsageError("unknown option " + arg);
        } else if (options.module.empty()) {
            // A lone "-" ends up here as a module name.
            options.module = arg;
        } else {
            throw UsageError("only one module can be loaded, \"" + arg + "\" is one too many");
        }
    }
    // Help needs no module, but the loop has run to its end by now: "--help --rate x" is still an
    // error.
    if (options.help) return options;
    if (options.module.empty()) throw UsageError("no module given");
    // Tells by the text, so an option given an empty value counts as absent here.
    if (!options.midiFile.empty() && !options.notes.empty()) throw UsageError("--midi and --notes exclude each other");
    return options;
}

// Returns the message for the first idle option in the order typed, or an empty string when none
// is found: "--format 16 --notes 60:0:1" without a file to write names --format.
std::string idleOption(const Options& options) {
    const bool renders = !options.outFile.empty();
    const bool records = !options.editor.record.empty();
    for (const std::string& option : options.given) {
        // --record does not count here: the live session plays neither the events nor a set
        // length.
        if ((option == "--midi" || option == "--notes" || option == "--length" || option == "--tempo") && !renders)
            return option + " shapes a render, and without --out FILE.wav nothing is rendered";
        // The recording takes its format and channels from these two as well, so either file gives
        // them a use.
        if ((option == "--format" || option == "--channels") && !renders && !records)
            return option + " shapes the file of --out or --record, and neither is given";
        if (option == "--chunk" && options.loadChunk.empty() && options.saveChunk.empty())
            return "--chunk says which chunk --load-chunk or --save-chunk means, and neither is given";
        if (option == "--after" && options.editor.screenshot.empty())
            return "--after says when --screenshot is taken, and it is not given";
    }
    return {};
}

// The limits and defaults in this text are typed by hand. A change to a range in parseOptions(),
// or to the tail and the default length in main.cpp, has to be repeated here. A closing
// parenthesis followed directly by a double quote would end the literal early.
const char* usageText() {
    return R"(usage: vsthost [options] MODULE.so

Loads a Linux VST 2 plug-in, prints what its effect record says and, with --out,
plays MIDI through it into a WAVE file.

  --params              also list every parameter with its value text
  --rate HZ             sample rate (default 44100)
  --block FRAMES        block size (default 512)
  --tempo BPM           host tempo (default 120; with --midi, until the file's
                        first tempo event)
  --midi FILE.mid       play a Standard MIDI File (format 0 or 1, at most 8 MiB)
  --notes TEXT          play a note list (below)
  --length SECONDS      length of the render, at most a day (default: the
                        last event + 1 s, or 2 s without events)
  --out FILE.wav        render into this WAVE file
  --format float|16     32-bit float (default) or 16-bit samples
  --channels N          write the first N outputs as they are (default: a
                        stereo file of all outputs summed as a host's master
                        bus does: even outputs left, odd outputs right)
  --program N           select program N before playing
  --load-bank FILE      restore a bank chunk first, before --program and
                        --load-chunk (a program chunk may need the bank's
                        instruments)
  --load-chunk FILE     restore the plug-in's state from a chunk file first; a
                        chunk the plug-in refuses, or a problem it reports
                        after taking it, ends vsthost with status 1
  --import FILE         import a module or sound bank through the converter
                        library beside MODULE.so and hand it to the plug-in
                        with host command 0, as the tracker host does, after
                        the chunks and before playing
  --save-chunk FILE     save the plug-in's state into a chunk file at the end
  --chunk bank|program  the chunk that --load-chunk/--save-chunk mean
                        (default bank)
  --editor              open the plug-in's editor in a window of its own and
                        run it until the window is closed or vsthost gets
                        SIGTERM or SIGINT (needs an X display); meanwhile the
                        plug-in plays in real time, as in a host
  --screenshot FILE.png open the editor, write what the X server shows of it
                        after --after MS (default 1000) and close it
  --record FILE.wav     open the editor and record what the plug-in plays while
                        it is open (the editor's notes, in real time) into this
                        WAVE file, written when the window closes or vsthost is
                        stopped with SIGTERM or SIGINT (also when the X server
                        goes away, which then ends vsthost with status 1);
                        --format and --channels apply. --out renders the
                        events after the editor closes
  --quiet               no progress display
  --help                this text

Note list: notes separated by commas or spaces, each
    KEY:START:LENGTH[:VELOCITY[:CHANNEL]]
KEY is a MIDI key 0..127 or a name such as C4 (= 60), F#3 or Bb2; START and
LENGTH are seconds; VELOCITY is 1..127 (default 100); CHANNEL is 1..16
(default 1). Example: --notes "60:0:1, E4:0.5:1:90, 67:1:0.5:110:2"

Options that shape a render or a file that is not asked for (--notes without
--out, --format without --out or --record, ...) end vsthost before it loads the
plug-in. So does a file it is to read (--midi, --load-bank, --load-chunk) that
is no regular file (a folder, a FIFO, a device) or is larger than it may be
(a chunk 2 GiB, a MIDI file 8 MiB); a module or --import file that is no
regular file is refused before it is opened.

Exit status: 0 done, 1 failed or nothing to do (the message says why),
2 unusable command line.
)";
}

}  // namespace vsthost
