// What a host that plays in real time meets when a chord starts on large library samples:
// the longest audio call and the count of calls that waited for a read, for pads of 21, 53
// and 200 MB, and of 1 MB as small as the demo's samples (16-bit stereo WAVE files, listed
// with their folder), read from the disk (their pages dropped from the system's cache) and
// from the cache. Two hosts fill 8 blocks of 512 at 44.1 kHz at once and then call at
// real-time pace; two cut periods of 4096 frames at 48 kHz into calls of 512 that come back
// to back; each answers 2 (real time) or 0 (unknown) when asked its process level. The chord
// (three keys, the highest 1.5 times the root's pitch, at the root or two octaves up) comes
// with the first call; two seconds are played, and compared with what a host that renders
// offline (answering 4) renders at its rate: "whole" when every frame is the same, else the
// first frame that differs. Prints one line a case:
//   pad MB cache cold|cached host NAME up SEMITONES longest_ms L waits W offline whole|FRAME
//   stream_bench [FOLDER]
#include "engine/host_interface/tolvsampler.h"
#include "engine/library/lib_joiner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int32_t kBlock = 512;
constexpr int32_t kFileRate = 44100;
constexpr int32_t kKeys[] = {60, 64, 67};
constexpr double kSeconds = 2.0;

VstInt32 answered = kVstProcessLevelUnknown;

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    return opcode == audioMasterGetCurrentProcessLevel ? answered : 0;
}

void Put(std::ofstream& out, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) out.put(static_cast<char>(v >> (8 * i)));
}

// A 16-bit stereo WAVE file of that many bytes of frames, root key 60 in its name.
fs::path WritePad(const fs::path& root, int64_t bytes) {
    const fs::path folder = root / "a.grp" / "00.i";
    fs::create_directories(folder);
    const fs::path file = folder / "pad,'C-0'-'G-10',0-127,'C-5'.wav";
    const int64_t frames = bytes / 4;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    Put(out, static_cast<uint32_t>(36 + frames * 4), 4);
    out.write("WAVEfmt ", 8);
    for (uint32_t v : {16u, 1u | 2u << 16, static_cast<uint32_t>(kFileRate), static_cast<uint32_t>(kFileRate * 4),
                       4u | 16u << 16})
        Put(out, v, 4);
    out.write("data", 4);
    Put(out, static_cast<uint32_t>(frames * 4), 4);
    std::vector<int16_t> piece(2 * 65536);
    for (int64_t from = 0; from < frames; from += 65536) {
        const int64_t n = std::min<int64_t>(65536, frames - from);
        for (int64_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(from + i);
            piece[2 * i] = static_cast<int16_t>(12000 * std::sin(0.03 * t) + 6000 * std::sin(0.005 * t));
            piece[2 * i + 1] = static_cast<int16_t>(12000 * std::sin(0.031 * t));
        }
        out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(n * 4));
    }
    return file;
}

void DropFromCache(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

struct HostCase {
    const char* name;
    VstInt32 level;
    int32_t rate;
    int32_t burst;   // blocks called at once at the start
    int32_t period;  // blocks that come back to back in each period
};

struct Figures {
    double longestMs = 0.0;
    int64_t waits = 0;
    std::vector<float> left;
};

// With paced false the calls come back to back (an offline render).
Figures Play(const fs::path& library, const HostCase& host, int32_t up, bool paced = true) {
    answered = host.level;
    vSampler sampler(&Host);
    sampler.setSampleRate(static_cast<float>(host.rate));
    sampler.setBlockSize(kBlock);
    sampler.resume();
    std::strcpy(sampler.pathBlock.path, library.c_str());
    sampler.LoadStartupPath();
    std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(kBlock));
    std::vector<float*> pointers;
    for (auto& output : outputs) pointers.push_back(output.data());
    VstMidiEvent notes[std::size(kKeys)] = {};
    std::vector<char> storage(sizeof(VstEvents) + std::size(kKeys) * sizeof(VstEvent*));
    auto* chord = reinterpret_cast<VstEvents*>(storage.data());
    chord->numEvents = static_cast<VstInt32>(std::size(kKeys));
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        notes[i].type = kVstMidiType;
        notes[i].byteSize = sizeof notes[i];
        notes[i].midiData[0] = static_cast<char>(0x90);
        notes[i].midiData[1] = static_cast<char>(kKeys[i] + up);
        notes[i].midiData[2] = 100;
        chord->events[i] = reinterpret_cast<VstEvent*>(&notes[i]);
    }
    VstEvents none{};
    Figures figures;
    const auto blockTime = std::chrono::nanoseconds(int64_t{1000000000} * kBlock / host.rate);
    const int64_t blocks = static_cast<int64_t>(kSeconds * host.rate / kBlock);
    Clock::time_point due = Clock::now();
    for (int64_t block = 0; block < blocks; ++block) {
        const Clock::time_point start = Clock::now();
        sampler.processEvents(block == 0 ? chord : &none);
        sampler.processReplacing(nullptr, pointers.data(), kBlock);
        figures.longestMs = std::max(figures.longestMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        figures.left.insert(figures.left.end(), outputs[0].begin(), outputs[0].end());
        // The host's pace: a fill or a period back to back, then what they last.
        if (paced && block + 1 >= host.burst && (block + 1) % host.period == 0) {
            due += blockTime * (block + 1 == host.burst ? host.burst : host.period);
            std::this_thread::sleep_until(due);
        }
    }
    figures.waits = sampler.readWaits.load();
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path top = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "stream_bench";
    setenv("XDG_CONFIG_HOME", (top / "config").c_str(), 1);
    const HostCase hosts[] = {
        {"fill8_answers2", kVstProcessLevelRealtime, 44100, 8, 1},
        {"fill8_answers0", kVstProcessLevelUnknown, 44100, 8, 1},
        {"cut4096at48k_answers2", kVstProcessLevelRealtime, 48000, 0, 8},
        {"cut4096at48k_answers0", kVstProcessLevelUnknown, 48000, 0, 8},
    };
    for (const int64_t megabytes : {1, 21, 53, 200}) {
        const fs::path library = top / ("pad" + std::to_string(megabytes));
        const fs::path file = WritePad(library, megabytes * 1'000'000);
        for (const int32_t up : {0, 24}) {
            const Figures offline[] = {Play(library, {"offline", kVstProcessLevelOffline, 44100, 0, 1}, up, false),
                                       Play(library, {"offline", kVstProcessLevelOffline, 48000, 0, 1}, up, false)};
            for (const bool cold : {true, false}) {
                for (const HostCase& host : hosts) {
                    if (cold) DropFromCache(file);
                    // Cached: the previous case read the file.
                    const Figures figures = Play(library, host, up);
                    const std::vector<float>& reference = offline[host.rate == 44100 ? 0 : 1].left;
                    const auto differs = std::mismatch(figures.left.begin(), figures.left.end(), reference.begin()).first;
                    const std::string match = differs == figures.left.end()
                                                  ? std::string("whole")
                                                  : std::to_string(differs - figures.left.begin());
                    std::printf("pad %lld cache %s host %s up %d longest_ms %.3f waits %lld offline %s\n",
                                static_cast<long long>(megabytes), cold ? "cold" : "cached", host.name, up,
                                figures.longestMs, static_cast<long long>(figures.waits), match.c_str());
                    std::fflush(stdout);
                }
            }
        }
        fs::remove_all(library);
    }
    fs::remove_all(top);
    return 0;
}
