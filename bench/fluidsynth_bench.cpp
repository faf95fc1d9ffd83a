// The other synthesizer on a held-note load like the render benchmark's reference row:
// FluidSynth with four-point interpolation, reverb and chorus off, 48 kHz, blocks of 64
// frames, rendering on the calling thread, held notes of a looped organ program of a
// General MIDI sound bank until the given number of voices sound. Prints one line:
//   voices V ns_per_voice_sample N core C
// where C is the share of one core that real time needs.
//   fluidsynth_bench BANK.sf2 [VOICES] [SECONDS]
#include <fluidsynth.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 64;
constexpr int kDrumChannel = 9;
constexpr int kChannels = 16;
constexpr int kLowestKey = 24;
constexpr int kHighestKey = 107;
constexpr int kVelocity = 100;
constexpr int kOrganProgram = 19;
constexpr int kWarmUpBlocks = 64;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BANK.sf2 [VOICES] [SECONDS]\n", argv[0]);
        return 2;
    }
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 1024;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 2.0;

    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.polyphony", wanted);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (fluid_synth_sfload(synth, argv[1], 1) == FLUID_FAILED) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    fluid_synth_set_interp_method(synth, -1, FLUID_INTERP_4THORDER);

    std::vector<float> left(kBlock), right(kBlock);
    const auto block = [&] { fluid_synth_write_float(synth, kBlock, left.data(), 0, 1, right.data(), 0, 1); };
    // Notes on every melodic channel, key by key, until the voices reach the number asked for.
    for (int c = 0; c < kChannels; ++c)
        if (c != kDrumChannel) fluid_synth_program_change(synth, c, kOrganProgram);
    for (int key = kLowestKey; key <= kHighestKey && fluid_synth_get_active_voice_count(synth) < wanted; ++key)
        for (int c = 0; c < kChannels && fluid_synth_get_active_voice_count(synth) < wanted; ++c)
            if (c != kDrumChannel) fluid_synth_noteon(synth, c, key, kVelocity);
    for (int i = 0; i < kWarmUpBlocks; ++i) block();
    const int voices = fluid_synth_get_active_voice_count(synth);

    const int blocks = static_cast<int>(seconds * kRate / kBlock);
    const double start = CpuSeconds();
    for (int i = 0; i < blocks; ++i) block();
    const double used = CpuSeconds() - start;
    const int after = fluid_synth_get_active_voice_count(synth);

    const double voiceSamples = static_cast<double>(voices) * blocks * kBlock;
    std::printf("voices %d ns_per_voice_sample %.2f core %.4f\n", voices, used / voiceSamples * 1e9,
                used / (static_cast<double>(blocks) * kBlock / kRate));
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return after == voices ? 0 : 1;
}
