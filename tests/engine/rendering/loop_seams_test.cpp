// Loops heard across their seams, played as a host plays them: a sine whose period divides
// the loop, looped anywhere in its sample (from its first frames on), in every loop mode and
// at keys over two octaves, never steps further between two output samples than the sine
// itself does at that pitch; nor does a cross-fade loop over a sine that does not repeat
// with the loop, wherever its start lies against its length.
#include "engine/voices/note_fixture.h"
#include "instruments/waves/wave_zone.h"
#include "instruments/waves/wave_zone_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using note_testing::NoteOff;
using note_testing::NoteOn;
using note_testing::PlayingSampler;
using note_testing::SineTone;

constexpr int32_t kBaseKey = 69;
constexpr int32_t kSettled = 2048;  // the note's gain has slewed in by then
constexpr int32_t kBlock = 512;

struct LoopCase {
    int32_t loopType;
    int32_t loopStart;
    int32_t end;
    double period;  // frames of the sine
    // Beyond the sine's step (1% for rounding): a fade over data that does not repeat with
    // the loop adds its own slope.
    double slack = 1.01;
};

// The largest step between two output samples after the gain settled, against the largest
// step of a sine of the output's peak at that pitch and between two of its frames.
struct Seams {
    double largestStep = 0.0;
    double sineStep = 0.0;
    double frameStep = 0.0;
    int32_t at = -1;
};

Seams PlayLoop(const LoopCase& c, int32_t key, int32_t frames) {
    PlayingSampler play;
    SineTone tone;
    tone.frequency = tone.rate / c.period;
    tone.frames = 40000;
    tone.baseNote = kBaseKey;
    vSample* sample = play.AddSine(tone);
    sample->GetOrCreateZone(0, 0, c.loopType, 0, c.loopStart, c.end, 1);
    play.Send({NoteOn(key)});
    play.RenderFor(kSettled + frames, kBlock);
    play.Send({NoteOff(key)});

    Seams seams;
    double peak = 0.0;
    const std::vector<float>& out = play.left;
    for (size_t i = kSettled; i + 1 < out.size(); ++i) {
        peak = std::max(peak, std::fabs(static_cast<double>(out[i])));
        const double step = std::fabs(static_cast<double>(out[i + 1]) - out[i]);
        if (step > seams.largestStep) {
            seams.largestStep = step;
            seams.at = static_cast<int32_t>(i);
        }
    }
    const double framesPerSample = std::exp2((key - kBaseKey) / 12.0);
    seams.sineStep = 2.0 * peak * std::sin(std::numbers::pi * framesPerSample / c.period);
    seams.frameStep = 2.0 * peak * std::sin(std::numbers::pi / c.period);
    return seams;
}

TEST(LoopSeams, LoopsStepNoFurtherThanTheirSineAtEveryPass) {
    constexpr int32_t kForward = vWaveZoneRecord::kForward;
    constexpr int32_t kPingPong = vWaveZoneRecord::kPingPong;
    constexpr int32_t kCrossFade = vWaveZoneRecord::kCrossFade;
    const LoopCase cases[] = {
        // one period and ten, from the sample's first frames on and further in
        {kForward, 0, 100, 100}, {kForward, 1, 101, 100}, {kForward, 2, 102, 100},
        {kForward, 0, 1000, 100}, {kForward, 1, 1001, 100}, {kForward, 3, 1003, 100}, {kForward, 517, 1517, 100},
        {kPingPong, 0, 1000, 100}, {kPingPong, 1, 1001, 100}, {kPingPong, 2, 1002, 100}, {kPingPong, 517, 1517, 100},
        // up to the sample's last frames
        {kForward, 39000, 40000, 100}, {kForward, 38999, 39999, 100}, {kPingPong, 39000, 40000, 100},
        {kCrossFade, 30000, 40000, 100},
        // cross-fades from the first frames, and starting beyond their length and below it;
        // over a sine that repeats with the loop and over one that does not
        {kCrossFade, 0, 10000, 100}, {kCrossFade, 1, 10001, 100}, {kCrossFade, 2, 10002, 100},
        {kCrossFade, 12000, 20000, 100}, {kCrossFade, 20000, 30000, 100.37, 1.1},
        {kCrossFade, 2000, 30000, 100.37, 1.1}, {kCrossFade, 2000, 12000, 100.37, 1.1},
        {kCrossFade, 517, 1517, 100.37, 1.1},
    };
    for (const LoopCase& c : cases) {
        const int32_t length = c.end - c.loopStart;
        // A ping-pong turn reads its frames a little out of step (by up to a frame and a half),
        // wherever the loop lies.
        const double turn = c.loopType == kPingPong ? 1.5 : 0.0;
        for (int32_t key = kBaseKey - 12; key <= kBaseKey + 12; key += 6) {
            SCOPED_TRACE(testing::Message() << "loop type " << c.loopType << " from " << c.loopStart << " to "
                                            << c.end << ", period " << c.period << ", key " << key);
            // Past the loop's end at least twice.
            const double framesPerSample = std::exp2((key - kBaseKey) / 12.0);
            const auto frames = static_cast<int32_t>((c.end + 2.0 * length) / framesPerSample);
            const Seams seams = PlayLoop(c, key, frames);
            ASSERT_GT(seams.sineStep, 0.0);
            const double allowed = seams.sineStep * c.slack + turn * seams.frameStep;
            EXPECT_LE(seams.largestStep, allowed + 1e-6) << "at output sample " << seams.at;
        }
    }
}

}  // namespace
