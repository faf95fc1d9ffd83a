// A host's preset (the program chunk) of a library folder's instrument carries its wave whole,
// whatever was played before the host took it: restored into a fresh instance on the same
// library, a note sounds as the library plays it now; a wave read whole whose file does not read
// when the host takes the preset sounds as it was read.
#include "chunks_helpers.h"
#include "engine/library/lib_joiner.h"
#include "engine/library/pad_library.h"
#include "engine/voices/paced_host.h"
#include "instruments/waves/wave_frames_reader.h"
#include "storage/files/read_fault.h"
#include "support/pcm_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {
namespace program_chunk_waves {

using pad_library::PadLibrary;
using paced_host::Render;
using testing_support::PcmFormat;
using testing_support::PcmWave;

constexpr int32_t kBlock = 512;
constexpr int64_t kFrames = 3 * vWaveFramesReader::kPieceFrames + 1000;
const paced_host::HostPace kOffline{.level = kVstProcessLevelOffline};

PcmWave Mono16(int64_t frames) {
    return {.rate = 44100, .channels = 1, .format = PcmFormat::kInt16, .frames = frames};
}

// The root key from the first block for `frames` frames, held, by an instance that listed the
// library; the worker has read what the note asked for when it returns.
Render PlayRoot(vSampler& sampler, int64_t frames) {
    const std::vector<uint8_t> on{0x90, PadLibrary::kRootKey, 100};
    const Render render = paced_host::Play(sampler, kOffline, kBlock, frames,
                                           [&](int64_t first, vsthost::EventList& events) {
                                               if (first == 0) events.add(on, 0);
                                           });
    GetLibJoiner()->WaitForWorker();
    return render;
}

// What a fresh instance on the library plays of the root key, after restoring the program
// chunk when one is given.
Render FreshInstancePlays(const PadLibrary& lib, const std::vector<uint8_t>* program) {
    vSampler sampler(&paced_host::Callback);
    lib.List(sampler, kOffline, kBlock);
    if (program) {
        EXPECT_EQ(chunk_testing::SetChunk(sampler, *program, true), 1);
    }
    return PlayRoot(sampler, 2 * kFrames + 8 * kBlock);
}

TEST(ProgramChunkWaves, ARestoredPresetSoundsAsTheLibraryWhateverWasPlayed) {
    enum class Before { kNothing, kEndedEarly, kFailed, kRewritten, kRewrittenThenUnreadable };
    const struct {
        const char* what;
        Before before;
    } cases[] = {
        {"no note played", Before::kNothing},
        {"a note's read found the file ended early, and it is whole again", Before::kEndedEarly},
        {"a note's read failed, and the disk reads again", Before::kFailed},
        {"another program wrote a longer wave over the file after a note read it", Before::kRewritten},
        {"the same, and the disk fails as the host takes the preset", Before::kRewrittenThenUnreadable},
    };
    // Past the head the listing reads, in a later piece of the stream.
    const int64_t stopAt = testing_support::PcmWaveBytes(Mono16(0)) + 2 * (2 * vWaveFramesReader::kPieceFrames + 18000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PadLibrary lib(Mono16(kFrames));
        std::vector<uint8_t> program;
        {
            vSampler source(&paced_host::Callback);
            lib.List(source, kOffline, kBlock);
            if (c.before != Before::kNothing) {
                std::optional<ReadFault> fault;
                if (c.before == Before::kEndedEarly || c.before == Before::kFailed)
                    fault.emplace(lib.file.filename().string(), stopAt, c.before == Before::kFailed ? EIO : 0);
                // Read whole where the wave is to stay as the note read it.
                PlayRoot(source, c.before == Before::kRewrittenThenUnreadable ? 2 * kFrames : 4 * kBlock);
                vSample* wave = source.GetProgramInstr(0)->GetSample(0);
                if (c.before == Before::kEndedEarly) {
                    ASSERT_LT(wave->GetLength(), kFrames) << "the sample holds the frames before the early end";
                }
                if (c.before == Before::kFailed) {
                    ASSERT_TRUE(wave->IsDelayed()) << "the sample has no data";
                }
            }
            if (c.before == Before::kRewritten || c.before == Before::kRewrittenThenUnreadable) {
                ASSERT_TRUE(testing_support::WritePcmWave(lib.file.string(), Mono16(2 * kFrames),
                                                          [](int64_t frame, int32_t) { return 0.3 * std::sin(0.0173 * frame); }));
            }
            std::optional<ReadFault> failing;
            if (c.before == Before::kRewrittenThenUnreadable) failing.emplace(lib.file.filename().string(), 0, EIO);
            program = chunk_testing::GetChunk(source, true);
        }
        ASSERT_FALSE(program.empty());
        const Render restored = FreshInstancePlays(lib, &program);
        if (c.before == Before::kRewrittenThenUnreadable) {
            // The wave as the note read it whole, not a wave without frames.
            EXPECT_GT(*std::max_element(restored.left.begin(), restored.left.end()), 0.1f) << "the preset sounds";
            continue;
        }
        const Render library = FreshInstancePlays(lib, nullptr);
        ASSERT_EQ(restored.left.size(), library.left.size());
        EXPECT_EQ(paced_host::FirstDifference(restored, library, library.left.size()), library.left.size());
        const float peak = *std::max_element(library.left.begin(), library.left.end());
        EXPECT_GT(peak, 0.1f) << "the library sounds";
    }
}

}  // namespace program_chunk_waves
}  // namespace
