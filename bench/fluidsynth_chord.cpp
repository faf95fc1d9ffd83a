// The other synthesizer where a chord starts, for the streaming rows beside it: FluidSynth
// (its sound bank in memory) plays three keys of a pad program from the first call, 8 blocks
// of 512 frames at 44.1 kHz at once and then at real-time pace for two seconds. Prints:
//   longest_ms L
//   fluidsynth_chord BANK.sf2
#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kBlock = 512;
constexpr int kFill = 8;
constexpr int kPadProgram = 89;
constexpr int kKeys[] = {60, 64, 67};
constexpr double kSeconds = 2.0;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BANK.sf2\n", argv[0]);
        return 2;
    }
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (fluid_synth_sfload(synth, argv[1], 1) == FLUID_FAILED) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    fluid_synth_program_change(synth, 0, kPadProgram);
    std::vector<float> left(kBlock), right(kBlock);
    const auto blockTime = std::chrono::nanoseconds(1000000000LL * kBlock / kRate);
    double longest = 0.0;
    Clock::time_point due = Clock::now();
    const int blocks = static_cast<int>(kSeconds * kRate / kBlock);
    for (int block = 0; block < blocks; ++block) {
        const Clock::time_point start = Clock::now();
        if (block == 0)
            for (const int key : kKeys) fluid_synth_noteon(synth, 0, key, 100);
        fluid_synth_write_float(synth, kBlock, left.data(), 0, 1, right.data(), 0, 1);
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (block + 1 >= kFill) {
            due += blockTime * (block + 1 == kFill ? kFill : 1);
            std::this_thread::sleep_until(due);
        }
    }
    std::printf("longest_ms %.3f\n", longest);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return 0;
}
