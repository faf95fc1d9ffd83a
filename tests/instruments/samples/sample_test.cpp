// Samples in memory: guard mirroring and zone 0, zones and their table, display extremes.
#include "instruments/model/model_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

TEST(SampleCreation, Values) {
    vSample sample;
    EXPECT_EQ(sample.header.rate, 44100);
    EXPECT_EQ(sample.header.baseValue, 48);
    EXPECT_EQ(sample.header.GetBaseNote(), 48);
    EXPECT_EQ(sample.header.keyHigh, 127);
    EXPECT_EQ(sample.header.velocityHigh, 127);
    EXPECT_EQ(sample.header.volume, 1.0f);
    EXPECT_EQ(sample.GetChannels(), 1);
    EXPECT_EQ(sample.guardCount, 128);
    EXPECT_EQ(sample.displayStep, 1);
    EXPECT_EQ(sample.GetZoneCount(), 0);
    EXPECT_EQ(sample.GetLength(), 0);
    EXPECT_TRUE(sample.IsUnloaded());
    EXPECT_TRUE(sample.IsInMemory());
    // Both start at 5, so a getter that left them alone would give a sum of 10.
    float max = 5, min = 5;
    sample.displayGetter(0, 0, max, min);
    EXPECT_EQ(max + min, 0.0f);
}

// The 1000 frames lie at indices 128 to 1127, with 128 guard elements on either side. The guards
// mirror the data around the end frames without repeating them: 127 equals 129 around 128, and
// 1128 equals 1126 around 1127. The outermost ones pair 0 with 256 and 1255 with 999.
TEST(PrepareData, MirrorsGuardsAndMakesZoneZero) {
    std::unique_ptr<vSample> sample(MakeRampSample(1000));
    sample->PrepareData(kG);
    const float* d = sample->leftChannel->data;
    EXPECT_EQ(d[127], d[129]);
    EXPECT_EQ(d[0], d[256]);
    EXPECT_EQ(d[1128], d[1126]);
    EXPECT_EQ(d[1255], d[999]);
    EXPECT_EQ(sample->leftData, d);
    EXPECT_EQ(sample->rightData, d);
    // storedLength counts the guards, 1000 + 2 * 128, while GetLength gives the playable frames
    // alone.
    EXPECT_EQ(sample->header.storedLength, 1256);
    EXPECT_EQ(sample->GetLength(), 1000);
    vWaveZone* zone = sample->FindZone(0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->record.start, 0);
    EXPECT_EQ(zone->record.end, 999);
    // The zone's end is inclusive, and its loop starts halfway: 999 / 2 is 499 in integers.
    EXPECT_EQ(zone->record.loopStart, 499);
    EXPECT_EQ(zone->record.loopType, 0);
    EXPECT_EQ(zone->record.loopEnabled, 1);
    EXPECT_EQ(zone->sample, sample.get());

    // A second PrepareData must keep the zone that is already there, with its changed end, and add
    // none.
    zone->record.end = 10;
    sample->PrepareData(kG);
    EXPECT_EQ(sample->GetZoneCount(), 1);
    EXPECT_EQ(sample->FindZone(0)->record.end, 10);
}

// The left channel sets the length: a right array of 100 elements is brought to 300 + 2 * 128 =
// 556, so one frame index is valid in both.
TEST(PrepareData, StereoMirrorsBothAndRightOfAnotherLengthIsFitted) {
    std::unique_ptr<vSample> sample(MakeRampSample(300, 2));
    sample->rightChannel->Resize(100);
    sample->PrepareData(kG);
    ASSERT_EQ(sample->rightChannel->count, 556);
    EXPECT_EQ(sample->rightData, sample->rightChannel->data);
    EXPECT_NE(sample->rightData, sample->leftData);
    EXPECT_EQ(sample->rightData[0], sample->rightData[256]);
    EXPECT_EQ(sample->leftData[555], sample->leftData[299]);
}

// Stored values become playable: NaN 0, an infinity 1 of its sign, the rest within the
// loudest value. Whether a channel holds a value that is not finite or not must not matter
// to the finite ones.
TEST(PrepareData, ValuesBecomePlayable) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kLoud = vSample::kLoudestValue;
    const float finite[] = {0.5f, -0.0f, 1e30f, -1e30f, kLoud, -kLoud, 16.0f, std::numeric_limits<float>::denorm_min()};
    const float playedFinite[] = {0.5f, -0.0f, kLoud, -kLoud, kLoud, -kLoud, kLoud, std::numeric_limits<float>::denorm_min()};
    // 0.25f is the plain case, a channel of finite values only; the others put one value that is
    // not finite at frame 17.
    for (const float odd : {0.25f, std::numeric_limits<float>::quiet_NaN(), kInf, -kInf}) {
        const float playedOdd = std::isnan(odd) ? 0.0f : odd == kInf ? 1.0f : odd == -kInf ? -1.0f : odd;
        std::unique_ptr<vSample> sample(MakeRampSample(40));
        float* d = sample->leftChannel->data + kG;
        for (int32_t i = 0; i < 40; ++i) d[i] = i == 17 ? odd : finite[i % 8];
        sample->PrepareData(kG);
        d = sample->leftChannel->data + kG;
        for (int32_t i = 0; i < 40; ++i) {
            const float want = i == 17 ? playedOdd : playedFinite[i % 8];
            // Bytes are compared because == would accept 0.0f where -0.0f is wanted.
            EXPECT_EQ(std::memcmp(&d[i], &want, sizeof want), 0) << "odd " << odd << ", frame " << i << ": " << d[i];
        }
    }
}

TEST(PrepareData, ArraysTooShortForOneFrameHoldNoData) {
    // Two guards take 256 elements, so 257 is the least that holds a frame. The stale storedLength
    // of 999 must drop to 0.
    for (int32_t elements : {0, 1, 100, 256}) {
        SCOPED_TRACE(elements);
        auto sample = std::make_unique<vSample>();
        sample->leftChannel = new vArray<float>();
        sample->leftChannel->Resize(elements);
        sample->header.storedLength = 999;
        sample->PrepareData(kG);
        EXPECT_TRUE(sample->IsUnloaded());
        EXPECT_EQ(sample->leftData, nullptr);
        EXPECT_EQ(sample->header.storedLength, 0);
        EXPECT_EQ(sample->GetZoneCount(), 0);
    }
    std::unique_ptr<vSample> single(MakeRampSample(1));
    single->PrepareData(kG);
    EXPECT_EQ(single->GetLength(), 1);
    // With one frame the mirror has no neighbour to read, so the guard holds the frame itself.
    EXPECT_EQ(single->leftData[0], single->leftData[kG]);
    EXPECT_EQ(single->FindZone(0)->record.end, 0);
}

// SetRange puts the ends in order, moves a start that is negative or not below the stored length
// to 0, and places a loop start outside the range at the middle: 500, 10, 100 gives (100 + 500) /
// 2 = 300. The end is not cut to the wave: 1400 stays, though there are 1000 frames.
TEST(SetRange, OrdersClampsAndCentresTheLoop) {
    std::unique_ptr<vSample> sample(MakeRampSample(1000));
    sample->PrepareData(kG);
    struct Case {
        int32_t start, loopStart, end;
        int32_t wantStart, wantLoop, wantEnd;
    };
    const Case cases[] = {
        {500, 10, 100, 100, 300, 500},   // reversed; loop outside
        {-5, 50, 100, 0, 50, 100},       // negative start
        {1256, 1500, 1400, 0, 700, 1400},  // start at the stored length; loop beyond end
        {10, 20, 30, 10, 20, 30},
        {2000000000, -1, 2000000000, 0, 1000000000, 2000000000},
    };
    vWaveZone* zone = sample->FindZone(0);
    for (const Case& c : cases) {
        zone->SetRange(c.start, c.loopStart, c.end);
        EXPECT_EQ(zone->record.start, c.wantStart) << c.start;
        EXPECT_EQ(zone->record.loopStart, c.wantLoop) << c.start;
        EXPECT_EQ(zone->record.end, c.wantEnd) << c.start;
    }
}

TEST(Zones, CreateByFreeIdOrChangeById) {
    vSample sample;
    vWaveZone* zone0 = sample.GetOrCreateZone(0, 0, 0, 0, 0, 10, 1);
    vWaveZone* zone1 = sample.GetOrCreateZone(0, 1, 0, 0, 0, 10, 1);
    // After the id come loop type, start, loop start, end and loop enabled. An id of -1 asks for
    // the lowest free one, here 2.
    vWaveZone* zone2 = sample.GetOrCreateZone(0, -1, 2, 0, 5, 10, 0);
    ASSERT_NE(zone2, nullptr);
    EXPECT_EQ(zone2->record.id, 2);
    EXPECT_EQ(zone2->record.loopType, 2);
    EXPECT_EQ(sample.GetZoneCount(), 3);
    // An id in use changes that zone in place: pointer and count stay, and loopEnabled keeps the
    // given 7.
    EXPECT_EQ(sample.GetOrCreateZone(0, 1, 1, 0, 3, 10, 7), zone1);
    EXPECT_EQ(zone1->record.loopType, 1);
    EXPECT_EQ(zone1->record.loopEnabled, 7);
    EXPECT_EQ(sample.GetZoneCount(), 3);
    EXPECT_EQ(sample.GetZone(0), zone0);
    EXPECT_EQ(sample.GetZone(3), nullptr);
    EXPECT_EQ(sample.GetZone(-1), nullptr);
    EXPECT_EQ(sample.FindZone(1), zone1);
    EXPECT_EQ(sample.FindZone(3), nullptr);
    EXPECT_EQ(sample.FindZone(-1), nullptr);
}

TEST(Zones, IdsOutsideTheRangeNeverGrowTheTable) {
    vSample sample;
    for (int32_t id : {0xFFFF, 0x7FFFFFFF, -2}) EXPECT_EQ(sample.GetOrCreateZone(0, id, 0, 0, 0, 0, 0), nullptr) << id;
    EXPECT_EQ(sample.GetZoneCount(), 0);
    EXPECT_EQ(sample.zoneTable.count, 0);
    // The table's count is the highest id plus one, so this single zone brings it to 0xFFFF.
    EXPECT_NE(sample.GetOrCreateZone(0, 0xFFFE, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(sample.zoneTable.count, 0xFFFF);
    EXPECT_EQ(sample.FindZone(0xFFFE)->sample, &sample);
}

// The free id is the lowest gap: 2 while 0, 1 and 3 are taken, then 4, even with 0xFFFE in use.
TEST(Zones, FreeIdFillsGapsThenEnds) {
    vSample sample;
    EXPECT_EQ(sample.GetFreeZoneId(), 0);
    for (int32_t id : {0, 1, 3}) sample.GetOrCreateZone(0, id, 0, 0, 0, 0, 0);
    EXPECT_EQ(sample.GetFreeZoneId(), 2);
    sample.GetOrCreateZone(0, 2, 0, 0, 0, 0, 0);
    EXPECT_EQ(sample.GetFreeZoneId(), 4);
    sample.GetOrCreateZone(0, 0xFFFE, 0, 0, 0, 0, 0);
    EXPECT_EQ(sample.GetFreeZoneId(), 4);
}

TEST(Zones, DeleteDetachesVoicesAndReindexes) {
    OwnerStandIn owner;
    vInstr instr(&owner);
    instr.reach.Mark();  // a voice has played it
    vSample* sample = MakeIndexedSample(0);
    instr.AddSample(sample);
    sample->GetOrCreateZone(0, 0, 0, 0, 0, 0, 0);
    sample->GetOrCreateZone(0, 5, 0, 0, 0, 0, 0);
    // A delete that finds no zone must not disturb the voices, so nothing is detached for id 4.
    EXPECT_FALSE(sample->DeleteZone(4));
    EXPECT_TRUE(owner.detached.empty());
    EXPECT_TRUE(sample->DeleteZone(5));
    EXPECT_EQ(owner.detached, std::vector<vSample*>{sample});
    EXPECT_EQ(sample->FindZone(5), nullptr);
    EXPECT_EQ(sample->GetZoneCount(), 1);
    EXPECT_EQ(sample->GetFreeZoneId(), 1);
}

// The step is the integer quotient, and a zero divisor leaves it as it was. INT32_MIN / -1 does
// not fit in 32 bits, so it saturates at INT32_MAX.
TEST(DisplayRatio, IntegerStepAndZeroDivisorIgnored) {
    vSample sample;
    sample.SetDisplayRatio(7, 0);
    EXPECT_EQ(sample.displayStep, 1);
    sample.SetDisplayRatio(7, 2);
    EXPECT_EQ(sample.displayStep, 3);
    sample.SetDisplayRatio(INT32_MIN, -1);
    EXPECT_EQ(sample.displayStep, INT32_MAX);
}

TEST(ScanMinMax, WindowsOverTheData) {
    // Frame i holds (i % 7) - 3, so every window of 8 frames spans -3..3 when all read.
    std::unique_ptr<vSample> sample(
        MakeSample(100, 1, [](int32_t, int32_t i) { return static_cast<float>(i % 7 - 3); }));
    sample->PrepareData(kG);
    sample->BindDisplayGetter();
    float max = 0, min = 0;

    sample->displayStep = 0;
    // A step of 0 still reads the frame asked for: 12 % 7 - 3 = 2.
    sample->displayGetter(0, 12, max, min);
    EXPECT_EQ(max, 2.0f);
    EXPECT_EQ(min, 2.0f);

    // Step 12: half 7, window frames 43..57, every 4th (43, 47, 51, 55) and the end 57.
    sample->displayStep = 12;
    // Frames 49 and 56 hold -3 but fall between the frames read, so the minimum is -2 and not the
    // window's true one.
    sample->displayGetter(0, 50, max, min);
    EXPECT_EQ(max, 3.0f);   // frame 55
    EXPECT_EQ(min, -2.0f);  // frames 43 and 57

    // Near the ends the window keeps to the data: frames 2, 6 and 9; then 92, 96 and 99.
    sample->displayGetter(0, 2, max, min);
    // The window would begin at 2 - 7 = -5, so it begins at the position itself. From frame 0 it
    // would read 0, 4, 8 and 9 and give a maximum of 1.
    EXPECT_EQ(max, 3.0f);
    EXPECT_EQ(min, -1.0f);
    sample->displayGetter(0, 99, max, min);
    EXPECT_EQ(max, 2.0f);
    EXPECT_EQ(min, -2.0f);
    // Positions far outside read nothing outside the array.
    sample->displayGetter(0, -500, max, min);
    sample->displayGetter(0, 100000, max, min);
    sample->displayGetter(1, 50, max, min);
    EXPECT_EQ(max, min);  // mono: no right array
    EXPECT_EQ(max, 0.0f);
}

// A voice still reading the sample would be left with freed data, so deletion has to report the
// sample to the owner.
TEST(SampleDestruction, DetachesFromVoicesOfTheOwner) {
    OwnerStandIn owner;
    vInstr instr(&owner);
    instr.reach.Mark();  // a voice has played it
    vSample* sample = MakeIndexedSample(0);
    instr.AddSample(sample);
    instr.DeleteSample(0);
    EXPECT_EQ(owner.detached, std::vector<vSample*>{sample});
    vSample free;  // no owner: nothing to detach
}

}  // namespace
