// A host that ends its process with the plug-in open, as a script that quits after an export
// does: it restores a bank, plays a chord one and two octaves over the root of the bank's
// first program, renders some blocks and calls exit() without closing the plug-in, its audio
// thread stopped or still calling.
//   exit_host MODULE BANK.chunk WAVE LEVEL BLOCKS stopped|running|closed
// WAVE (the pad's file) leaves the system's cache after the restore, so that the chord's reads
// come from the disk; LEVEL is the answer to the process-level question. "closed" closes the
// instance and unloads the module before exit(), as a host that quits in order does.
#include "support/pcm_wave.h"
#include "tools/host/binary_file.h"
#include "tools/host/event_list.h"
#include "tools/host/plugin_host.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr VstInt32 kBlock = 512;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kVelocity = 100;
// The chord, one and two octaves over the root of the demo's wave instrument (key 48).
constexpr uint8_t kChord[] = {60, 67, 72, 76};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: exit_host MODULE BANK.chunk WAVE LEVEL BLOCKS stopped|running|closed\n");
        return 2;
    }
    const std::string mode = argv[6];
    const int blocks = std::atoi(argv[5]);
    // Closed only where asked: the process ends with the instance open.
    auto* host = new vsthost::PluginHost(argv[1], {44100.0, kBlock});
    host->setProcessLevel(std::atoi(argv[4]));
    if (host->setChunk(vsthost::readBinaryFile(argv[2]), false) == 0) {
        std::fprintf(stderr, "exit_host: the bank was refused\n");
        return 1;
    }
    testing_support::DropFromPageCache(argv[3]);
    host->resume();

    vsthost::EventList chord;
    for (const uint8_t key : kChord) chord.add({kNoteOn, key, kVelocity}, 0);
    host->processEvents(chord.list());
    std::vector<float> left(kBlock), right(kBlock);
    std::vector<float*> outputs(static_cast<size_t>(host->effect()->numOutputs), left.data());
    outputs[1] = right.data();
    std::vector<float*> inputs(static_cast<size_t>(host->effect()->numInputs), nullptr);

    if (mode != "running") {
        for (int i = 0; i < blocks; ++i) host->processBlock(inputs.data(), outputs.data(), kBlock);
        if (mode == "closed") delete host;
        std::exit(0);
    }
    // The audio thread calls on while the process ends.
    std::atomic<int> rendered{0};
    std::thread([&] {
        for (;;) {
            host->processBlock(inputs.data(), outputs.data(), kBlock);
            rendered.fetch_add(1, std::memory_order_release);
            rendered.notify_one();
        }
    }).detach();
    for (int n = rendered.load(std::memory_order_acquire); n < blocks; n = rendered.load(std::memory_order_acquire))
        rendered.wait(n);
    std::exit(0);
}
