/*
 * Runs the wave editing commands on short samples in memory and compares the frames they leave
 * with lists worked out by hand. Wave builds and prepares a sample, a command changes it in place,
 * and Frames reads one channel back without its guards. Ranges are given as first and last frame,
 * both included, and a command returns false when it has nothing to work on. Cut and Copy fill a
 * clipboard that Paste reads, so the steps of that test build on each other.
 */
#include "instruments/wave_edit/wave_commands.h"

#include "instruments/model/model_helpers.h"
#include "instruments/waves/wave_zone.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace vWaveCommands;

// A sample whose channels hold the given frames, prepared as the loader leaves it.
std::unique_ptr<vSample> Wave(const std::vector<float>& left, const std::vector<float>& right = {}) {
    // The frames are counted on the left, so a right channel that is given must be at least as
    // long.
    const int32_t channels = right.empty() ? 1 : 2;
    std::unique_ptr<vSample> sample(MakeSample(static_cast<int32_t>(left.size()), channels,
                                               [&](int32_t c, int32_t i) { return (c ? right : left)[i]; }));
    sample->PrepareData(vSample::kGuardCount);
    return sample;
}

std::vector<float> Frames(vSample& sample, int channel = 0) {
    // Channel 1 may be asked for only on a stereo sample, as the right array is used without a
    // check.
    const vArray<float>* array = channel ? sample.rightChannel : sample.leftChannel;
    const float* first = array->data + sample.guardCount;
    return {first, first + FrameCount(sample)};
}

TEST(WaveCommands, ReverseLeavesTheMiddleOfAnOddRangeAndMirrorsTheGuards) {
    auto sample = Wave({1, 2, 3, 4, 5, 6}, {-1, -2, -3, -4, -5, -6});
    ASSERT_TRUE(Reverse(*sample, 1, 5));
    EXPECT_EQ(Frames(*sample), (std::vector<float>{1, 6, 5, 4, 3, 2}));
    EXPECT_EQ(Frames(*sample, 1), (std::vector<float>{-1, -6, -5, -4, -3, -2}));
    // The guard after the last frame mirrors the new data.
    EXPECT_EQ(sample->leftChannel->data[sample->guardCount + 6], 3.0f);
}

TEST(WaveCommands, MaximizeUsesOneGainForBothChannelsAndLeavesSilenceAlone) {
    auto stereo = Wave({0.1f, -0.5f, 0.25f, 0.9f}, {0.25f, 0.125f, -0.2f, 0.9f});
    // The peak of the range over both channels is 0.5, so the gain is 2. The right channel alone
    // peaks at 0.25 and would get 4, which would shift the stereo balance. Frame 3 lies outside
    // the range and keeps 0.9.
    ASSERT_TRUE(Maximize(*stereo, 0, 2));
    EXPECT_EQ(Frames(*stereo), (std::vector<float>{0.2f, -1.0f, 0.5f, 0.9f}));
    EXPECT_EQ(Frames(*stereo, 1), (std::vector<float>{0.5f, 0.25f, -0.4f, 0.9f}));

    auto silent = Wave({0, 0, 0.5f});
    // A peak of 0 offers no gain to compute, yet the command still reports success.
    ASSERT_TRUE(Maximize(*silent, 0, 1));
    EXPECT_EQ(Frames(*silent), (std::vector<float>{0, 0, 0.5f}));
}

TEST(WaveCommands, InvertNegatesOnlyTheRange) {
    auto sample = Wave({1, 2, 3});
    ASSERT_TRUE(Invert(*sample, 1, 7));  // the range is limited to the wave
    EXPECT_EQ(Frames(*sample), (std::vector<float>{1, -2, -3}));
}

TEST(WaveCommands, TrimKeepsTheRange) {
    struct Case {
        int32_t first, last;
        std::vector<float> kept;
    };
    // The ranges cover the middle, the tail, the whole wave and a single frame.
    for (const Case& c : {Case{1, 2, {2, 3}}, Case{2, 3, {3, 4}}, Case{0, 3, {1, 2, 3, 4}}, Case{3, 3, {4}}}) {
        auto sample = Wave({1, 2, 3, 4}, {5, 6, 7, 8});
        ASSERT_TRUE(Trim(*sample, c.first, c.last));
        EXPECT_EQ(Frames(*sample), c.kept) << c.first << ".." << c.last;
        EXPECT_EQ(Frames(*sample, 1).size(), c.kept.size());
        EXPECT_EQ(sample->header.storedLength, static_cast<int32_t>(c.kept.size()) + 2 * vSample::kGuardCount);
    }
}

TEST(WaveCommands, FadesWeighFramesByTheirShareOfTheRange) {
    auto in = Wave({1, 1, 1, 1, 1, 1});
    ASSERT_TRUE(Fade(*in, 1, 4, true));
    // A frame's weight is its offset divided by the frame count, here 4, so a fade in starts at 0
    // and stops at 0.75. A fade out uses one minus that share and ends at 0.25, not at silence.
    EXPECT_EQ(Frames(*in), (std::vector<float>{1, 0, 0.25f, 0.5f, 0.75f, 1}));
    auto out = Wave({1, 1, 1, 1});
    ASSERT_TRUE(Fade(*out, 0, 3, false));
    EXPECT_EQ(Frames(*out), (std::vector<float>{1, 0.75f, 0.5f, 0.25f}));

    // One frame: a fade in silences it, a fade out keeps it.
    auto one = Wave({0.5f, 0.5f});
    ASSERT_TRUE(Fade(*one, 1, 1, true));
    ASSERT_TRUE(Fade(*one, 0, 0, false));
    EXPECT_EQ(Frames(*one), (std::vector<float>{0.5f, 0}));
}

TEST(WaveCommands, CrossFadeWithoutZonesLoopsTheWholeWave) {
    std::vector<float> ramp(10000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 10000;
    auto sample = Wave(ramp);
    // PrepareData made zone 0; without any zone the whole wave is the loop.
    sample->DeleteZone(0);
    vLoopRange loop;
    // Besides reporting the loop it used, the command creates zone 0 as a forward loop over it.
    ASSERT_TRUE(ConvertLoopToCrossFade(*sample, &loop));
    EXPECT_EQ(loop.start, 0);
    EXPECT_EQ(loop.end, 9999);
    const vWaveZone* zone = sample->FindZone(0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->record.loopType, vWaveZoneRecord::kForward);
    EXPECT_EQ(zone->record.loopEnabled, 1);
    EXPECT_EQ(zone->record.end, 9999);
    // A loop starting at 0 has nothing before it to blend with: only the loop end takes
    // the loop start's value.
    ramp.back() = ramp.front();
    EXPECT_EQ(Frames(*sample), ramp);
}

TEST(WaveCommands, CrossFadeBlendsTheLoopEndIntoTheFramesBeforeTheLoopStart) {
    std::vector<float> ramp(20000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 20000;
    auto sample = Wave(ramp, ramp);
    sample->GetOrCreateZone(0, 0, vWaveZoneRecord::kNoLoop, 0, 8000, 15000, 1);
    vLoopRange loop;
    ASSERT_TRUE(ConvertLoopToCrossFade(*sample, &loop));
    EXPECT_EQ(loop.start, 8000);
    EXPECT_EQ(loop.end, 15000);
    // The loop end takes the loop start's value, 0.4 in place of 0.75, so the jump back makes no
    // step.
    EXPECT_EQ(Frames(*sample)[15000], ramp[8000]);
    EXPECT_EQ(Frames(*sample, 1)[15000], ramp[8000]);
    // Frame 10904, 4096 before the loop end, still has its own value: the blend changes nothing
    // that far back.
    EXPECT_EQ(Frames(*sample)[15000 - 4096], ramp[15000 - 4096]);
    EXPECT_EQ(sample->FindZone(0)->record.loopType, vWaveZoneRecord::kForward);
    EXPECT_EQ(sample->FindZone(0)->record.loopStart, 8000);
}

TEST(WaveCommands, CutCopyAndPasteKeepBothChannelsOneLength) {
    vWaveClipboard clipboard;
    auto stereo = Wave({1, 2, 3, 4}, {5, 6, 7, 8});
    ASSERT_TRUE(Cut(*stereo, 1, 2, clipboard));
    EXPECT_EQ(Frames(*stereo), (std::vector<float>{1, 4}));
    EXPECT_EQ(Frames(*stereo, 1), (std::vector<float>{5, 8}));
    // Frames are inserted before the given position, so pasting at 1 undoes the cut.
    ASSERT_TRUE(Paste(*stereo, 1, clipboard));
    EXPECT_EQ(Frames(*stereo), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(Frames(*stereo, 1), (std::vector<float>{5, 6, 7, 8}));

    // A copy from a mono wave clears the second array: pasted into stereo, both channels
    // receive the first.
    auto mono = Wave({9, 10, 11});
    ASSERT_TRUE(Copy(*mono, 0, 0, clipboard));
    // Were the two frames of the earlier cut still in the second array, the next paste would give
    // the right channel two frames and the left one.
    EXPECT_TRUE(clipboard.second.empty());
    EXPECT_EQ(Frames(*mono), (std::vector<float>{9, 10, 11}));
    // Position 4 equals the frame count, so the paste appends.
    ASSERT_TRUE(Paste(*stereo, 4, clipboard));
    EXPECT_EQ(Frames(*stereo), (std::vector<float>{1, 2, 3, 4, 9}));
    EXPECT_EQ(Frames(*stereo, 1), (std::vector<float>{5, 6, 7, 8, 9}));

    // A stereo copy pasted into a mono wave uses the first array.
    ASSERT_TRUE(Copy(*stereo, 3, 4, clipboard));
    ASSERT_TRUE(Paste(*mono, 0, clipboard));
    EXPECT_EQ(Frames(*mono), (std::vector<float>{4, 9, 9, 10, 11}));
}

TEST(WaveCommands, NothingHappensWithoutFramesOrRange) {
    vSample empty;
    // The clipboard holds a frame, so the paste below can fail just for the lack of a wave.
    vWaveClipboard clipboard{{1}, {}};
    EXPECT_FALSE(Reverse(empty, 0, 0));
    EXPECT_FALSE(ConvertLoopToCrossFade(empty));
    EXPECT_FALSE(Paste(empty, 0, clipboard));
    auto sample = Wave({1, 2});
    EXPECT_FALSE(Trim(*sample, 0, -1));
    EXPECT_FALSE(Paste(*sample, 0, vWaveClipboard{}));
    EXPECT_EQ(Frames(*sample), (std::vector<float>{1, 2}));
}

// The sample leaves its instrument's table while its data changes, its voices are ended,
// and it is back afterwards.
TEST(WaveCommands, AnEditEndsTheVoicesOfThePlayedSample) {
    OwnerStandIn owner;
    vInstr instr(&owner);
    vSample* sample = Wave({1, 2, 3}).release();
    sample->header.index = 0;
    instr.AddSample(sample);
    instr.IndexSamples();
    instr.reach.Mark();
    ASSERT_TRUE(Reverse(*sample, 0, 2));
    // The sample is reported once, though it both leaves the table and returns to it.
    EXPECT_EQ(owner.detached, std::vector<vSample*>{sample});
    EXPECT_EQ(instr.GetSample(0), sample);
}

}  // namespace
