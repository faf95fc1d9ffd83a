// The digest of a wave's frames is the same however they come in runs (a stream's pieces of any
// length, a file read back), and another for frames that differ in one value, in their order,
// in their count or in their channels.
#include "instruments/samples/sample_digest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Frames {
    std::vector<float> left, right;  // right empty: one channel
};

uint64_t DigestInRuns(const Frames& frames, const std::vector<int64_t>& runs) {
    vFramesDigest digest;
    int64_t at = 0;
    for (const int64_t n : runs) {
        digest.Add(frames.left.data() + at, frames.right.empty() ? nullptr : frames.right.data() + at, n);
        at += n;
    }
    return digest.Value();
}

uint64_t Digest(const Frames& frames) { return DigestInRuns(frames, {static_cast<int64_t>(frames.left.size())}); }

TEST(FramesDigest, RunsOfAnyLengthGiveTheDigestOfTheWholeAndOtherFramesAnother) {
    Frames frames;
    for (int i = 0; i < 1003; ++i) {
        frames.left.push_back(static_cast<float>(std::sin(0.01 * i)));
        frames.right.push_back(static_cast<float>(std::cos(0.013 * i)));
    }
    const uint64_t whole = Digest(frames);
    for (const std::vector<int64_t>& runs : std::vector<std::vector<int64_t>>{
             {1, 1002}, {2, 3, 998}, {4, 999}, {7, 0, 996}, {500, 503}, {1001, 1, 1}}) {
        EXPECT_EQ(DigestInRuns(frames, runs), whole) << ::testing::PrintToString(runs);
    }

    const struct {
        const char* what;
        std::function<void(Frames&)> change;
    } others[] = {
        {"the first value", [](Frames& f) { f.left[0] = 0.5f; }},
        {"a value in the second chain", [](Frames& f) { f.left[5] = -f.left[5]; }},
        {"the last value of the right channel", [](Frames& f) { f.right.back() += 1e-6f; }},
        {"two values swapped", [](Frames& f) { std::swap(f.left[10], f.left[11]); }},
        {"the channels swapped", [](Frames& f) { std::swap(f.left, f.right); }},
        {"a frame more", [](Frames& f) { f.left.push_back(0.0f), f.right.push_back(0.0f); }},
        {"one channel", [](Frames& f) { f.right.clear(); }},
    };
    for (const auto& other : others) {
        Frames changed = frames;
        other.change(changed);
        EXPECT_NE(Digest(changed), whole) << other.what;
    }
}

}  // namespace
