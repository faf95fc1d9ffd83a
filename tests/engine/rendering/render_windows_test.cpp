// The windows the kernel is given near the ends of loops: each array element holds its
// own index, and a kernel that records its window shows which elements were read.
#include "engine/voices/winst.h"
#include "engine/rendering/winst_render.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

namespace {

constexpr int64_t kGuard = 128;
constexpr int32_t kWindowTestFrames = 3000;
constexpr uint32_t kFraction = 0x12345678u;

std::vector<float> gWindow;
uint32_t gFraction = 0;

template <int32_t kTaps>
float RecordWindow(const float* w, uint32_t fraction) {
    gWindow.assign(w, w + kTaps);
    gFraction = fraction;
    return 0.0f;
}

struct Windows : testing::Test {
    Windows() : data(kWindowTestFrames + 2 * kGuard) { std::iota(data.begin(), data.end(), 0.0f); }

    vReadGeometry Geometry(int32_t taps) const {
        vReadGeometry geometry;
        geometry.data = data.data();
        geometry.length = static_cast<int64_t>(data.size());
        geometry.origin = kGuard - taps / 2 - 1;
        geometry.kernel = taps == 4 ? vKernel{RecordWindow<4>, 4, 0, 3} : vKernel{RecordWindow<256>, 256, 0, 255};
        return geometry;
    }

    // The region start..end (I..h) of a loop mode with its edge windows on.
    static vLoopBounds Loop(int32_t mode, int64_t start, int64_t end) {
        vLoopBounds loop;
        loop.mode = mode;
        loop.start = start;
        loop.end = end;
        loop.low = kGuard + vLoopBounds::kLoopElementOffset + start;
        loop.high = kGuard + vLoopBounds::kLoopElementOffset + end;
        loop.mapBelow = loop.low;
        loop.edgeWindows = true;
        return loop;
    }

    // The four-tap window as indexes j of b = data + g - 2.
    std::array<int64_t, 4> ReadB(const vLoopBounds& loop, bool backwards, int64_t p) const {
        ReadWindow(Geometry(4), loop, PlanWindow(loop, backwards, p), p, kFraction);
        std::array<int64_t, 4> b{};
        for (int32_t k = 0; k < 4; ++k) b[k] = static_cast<int64_t>(gWindow[k]) - (kGuard - 2);
        return b;
    }

    std::vector<float> data;
};

using B = std::array<int64_t, 4>;

TEST_F(Windows, AForwardLoopTakesTheValuesBeyondItsEndFromItsStart) {
    // Loop start 1000, end 2000: I = 1001, h = 2000.
    const vLoopBounds loop = Loop(1, 1001, 2000);
    EXPECT_EQ(ReadB(loop, false, 2000), (B{1999, 1000, 1001, 1002}));
    EXPECT_EQ(ReadB(loop, false, 1999), (B{1998, 1999, 1000, 1001}));
    EXPECT_EQ(ReadB(loop, false, 1998), (B{1997, 1998, 1999, 1000}));
    EXPECT_EQ(ReadB(loop, false, 1997), (B{1996, 1997, 1998, 1999}));
    EXPECT_EQ(gFraction, kFraction);

    // InterpolateAcrossLoop is the same read.
    WInst::InterpolateAcrossLoop(Geometry(4), loop, uint64_t{2000} << 32 | kFraction);
    EXPECT_EQ(gWindow[1], static_cast<float>(kGuard - 2 + 1000));

    // Leaving a released sustain loop (or repeating a slice) reads on plainly.
    vLoopBounds leaving = loop;
    leaving.edgeWindows = false;
    EXPECT_EQ(ReadB(leaving, false, 2000), (B{1999, 2000, 2001, 2002}));
}

TEST_F(Windows, APingPongLoopReflectsAtItsEndsAndReadsBackwardsTurnedRound) {
    const vLoopBounds loop = Loop(2, 1001, 2000);
    EXPECT_EQ(ReadB(loop, false, 2000), (B{1999, 1998, 1997, 1996}));
    EXPECT_EQ(ReadB(loop, false, 1999), (B{1998, 1999, 1998, 1997}));
    EXPECT_EQ(ReadB(loop, false, 1998), (B{1997, 1998, 1999, 1998}));
    EXPECT_EQ(gFraction, kFraction);
    EXPECT_EQ(ReadB(loop, true, 1500), (B{1499, 1498, 1497, 1496}));
    EXPECT_EQ(gFraction, 0xFFFFFFFFu - kFraction) << "backwards the fraction is inverted";
    EXPECT_EQ(ReadB(loop, true, 1003), (B{1002, 1001, 1000, 1001}));
    EXPECT_EQ(gFraction, kFraction);
    EXPECT_EQ(ReadB(loop, true, 1002), (B{1001, 1000, 1001, 1002}));
}

TEST_F(Windows, LoopsShorterThanTheWindowReadOnlyLoopData) {
    // Forward loops of one and two frames: b[I - 1] .. b[h - 1].
    EXPECT_EQ(ReadB(Loop(1, 1001, 1001), false, 1001), (B{1000, 1000, 1000, 1000}));
    EXPECT_EQ(ReadB(Loop(1, 1001, 1002), false, 1002), (B{1001, 1000, 1001, 1000}));
    // A ping-pong loop of two frames reflects back and forth inside them.
    EXPECT_EQ(ReadB(Loop(2, 1001, 1002), false, 1002), (B{1001, 1000, 1001, 1000}));

    // The 256-tap window over a loop of 50 frames, forward and ping-pong, anywhere a
    // position in it can be read (moving backwards a voice turns at the start).
    for (int32_t mode : {1, 2}) {
        const vLoopBounds loop = Loop(mode, 1001, 1050);
        for (bool backwards : {false, true}) {
            for (int64_t p = backwards ? 1002 : 1001; p <= 1050; ++p) {
                ReadWindow(Geometry(256), loop, PlanWindow(loop, backwards, p), p, kFraction);
                for (float e : gWindow) {
                    ASSERT_GE(e, loop.low) << mode << " " << backwards << " " << p;
                    ASSERT_LE(e, loop.high) << mode << " " << backwards << " " << p;
                }
            }
        }
    }
}

TEST_F(Windows, WindowsAtTheEdgesOfTheDataStayInsideTheArrays) {
    vLoopBounds plain;
    for (int32_t taps : {4, 256}) {
        for (int64_t p : {int64_t{-300}, int64_t{0}, int64_t{1}, int64_t{kWindowTestFrames + kGuard}, int64_t{1} << 31}) {
            ReadWindow(Geometry(taps), plain, vWindowPlan{}, p, kFraction);
            for (float e : gWindow) {
                ASSERT_GE(e, 0.0f) << taps << " " << p;
                ASSERT_LT(e, static_cast<float>(data.size())) << taps << " " << p;
            }
        }
    }
    // The sinc window of position 1 is the first that lies wholly inside.
    ReadWindow(Geometry(256), plain, vWindowPlan{}, 1, kFraction);
    EXPECT_EQ(gWindow[0], 0.0f);
    ReadWindow(Geometry(256), plain, vWindowPlan{}, 0, kFraction);
    EXPECT_EQ(gWindow[0], 0.0f) << "position 0 reads the first element instead of one before it";
    EXPECT_EQ(gWindow[1], 0.0f);
}

}  // namespace
