// Renders a fixed number of host blocks of held notes, for counting instructions:
//   valgrind --tool=callgrind --toggle-collect='vSampler::processReplacing(float**, float**, int)'
//            voice_render_count VOICES CHANNELS FILTER RATE BLOCK BLOCKS [CURVES]
// The instructions collected, divided by VOICES * BLOCK * (BLOCKS + 4 blocks of warm-up), are
// the instructions per voice and output sample (FILTER: 0 none, 1 2Pole, 2 MoogVar2; CURVES:
// 5 all five curves, 2 only the filter's two).
#include "voice_render_setup.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    constexpr int kArguments = 7;
    if (argc != kArguments && argc != kArguments + 1) {
        std::fprintf(stderr, "usage: %s VOICES CHANNELS FILTER RATE BLOCK BLOCKS [CURVES]\n", argv[0]);
        return 2;
    }
    voice_render_bench::Setup setup;
    setup.voices = std::atoi(argv[1]);
    setup.channels = std::atoi(argv[2]);
    setup.filter = static_cast<voice_render_bench::Filter>(std::atoi(argv[3]));
    setup.rate = std::atoi(argv[4]);
    setup.block = std::atoi(argv[5]);
    const int blocks = std::atoi(argv[6]);
    constexpr int kFilterCurvesOnly = 2;
    setup.mixCurves = argc == kArguments || std::atoi(argv[kArguments]) != kFilterCurvesOnly;
    voice_render_bench::HeldNotes notes(setup);
    for (int i = 0; i < blocks; ++i) notes.Block();
    std::printf("%d voices sounding after %d blocks\n", notes.SoundingVoices(), blocks);
    return notes.SoundingVoices() == setup.voices ? 0 : 1;
}
