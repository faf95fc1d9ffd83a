// Sample data from outside holds values of any size; what plays is held to the loudest
// value a sample keeps, whichever way the data came in.
#include "instruments/waves/wave_helpers.h"
#include "integration/audio_checks.h"
#include "engine/voices/note_fixture.h"
#include "storage/files/mfile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace note_testing;

constexpr int32_t kLoudFrames = 4410;
constexpr int32_t kLoudFrame = 1000;
constexpr float kHuge = 1e30f;

// Frames of a quiet sine with one huge value in it.
std::vector<float> LoudFrames() {
    std::vector<float> frames(kLoudFrames);
    for (int32_t i = 0; i < kLoudFrames; ++i) frames[i] = 0.25f * static_cast<float>(std::sin(i * 0.0628));
    frames[kLoudFrame] = kHuge;
    return frames;
}

// The instrument's only sample, played at its base key (every key, every velocity).
float PeakPlayed(PlayingSampler& play, vSample* sample) {
    EXPECT_NE(sample, nullptr);
    if (!sample) return 0.0f;
    sample->header.keyLow = 0;
    sample->header.keyHigh = 127;
    sample->header.velocityLow = 0;
    sample->header.velocityHigh = 127;
    sample->header.baseValue = vSampleHeader::kBaseNoteOrigin - 60;
    play.instr->IndexSamples();
    play.Send(std::vector<Midi>{NoteOn(60, 127)});
    play.RenderFor(kLoudFrames, 256);
    return integration::peak(play.left);
}

TEST(LoudSamples, AHugeValueInASampleChunkOrAFloatWavePlaysBounded) {
    // Its chunk as an instrument's sample chunk stores it.
    vSample source;
    const int32_t g = vSample::kGuardCount;
    source.leftChannel = new vArray<float>();
    source.leftChannel->Resize(kLoudFrames + 2 * g);
    source.PrepareData(g);
    const std::vector<float> frames = LoudFrames();
    std::copy(frames.begin(), frames.end(), source.leftChannel->data + g);  // as a foreign writer left it
    mFile chunk;
    ASSERT_EQ(source.SaveToFile(chunk), 1);

    wave_test::WaveLayout wave;
    wave.tag = 3;
    wave.bits = 32;
    wave.data = wave_test::FloatSamples(frames);
    testing_support::TempDir dir;
    const std::string path = dir.file("loud.wav");
    wave_test::WriteBytes(path, wave.Build());

    PlayingSampler fromChunk;
    chunk.Seek(0, 0);
    const float chunkPeak = PeakPlayed(fromChunk, fromChunk.instr->LoadWave(0, "loud", &chunk, nullptr, 0));
    PlayingSampler fromWave;
    const float wavePeak = PeakPlayed(fromWave, fromWave.instr->LoadWave(0, path.c_str(), nullptr, nullptr, 0));
    for (float peak : {chunkPeak, wavePeak}) {
        EXPECT_GT(peak, 1.0f) << "the loud value is heard";
        EXPECT_LT(peak, 4 * vSample::kLoudestValue) << "but within a bound";
    }
}

}  // namespace
