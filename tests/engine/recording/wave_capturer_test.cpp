// The input recorder on its own: the start level, the length, the fade-out, normalising,
// the loop, monitor mode, refused settings and how an open recording is finished. Its
// files are read back through the wave streams.
#include "engine/recording/wave_capturer.h"
#include "support/temp_dir.h"
#include "wave_read_back.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using capture_testing::ReadBack;
using testing_support::TempDir;

// The recorder's inputs: 32 buffers of one block, each filled with a constant.
class Inputs {
public:
    // The list points into the buffers and ends with a null entry. Resizing a buffer, or copying
    // the object, would leave the list pointing at the wrong memory.
    explicit Inputs(int32_t frames) : buffers(vWaveCapturer::kInputCount, std::vector<float>(frames)) {
        for (size_t i = 0; i < buffers.size(); ++i) list[i] = buffers[i].data();
        list[buffers.size()] = nullptr;
    }
    // Returns the object itself, so calls can be chained, even on a temporary within one Capture
    // call.
    Inputs& Fill(int32_t input, float value) {
        std::fill(buffers[input].begin(), buffers[input].end(), value);
        return *this;
    }
    float* const* List() const { return list; }
    int32_t Frames() const { return static_cast<int32_t>(buffers[0].size()); }

    std::vector<std::vector<float>> buffers;

private:
    float* list[vWaveCapturer::kInputCount + 1];
};

// At 1000 Hz a length in seconds reads directly as frames: 0.25 is 250 frames. The zero threshold
// starts the recording with the first block.
vCaptureSettings Recording(float seconds, float fadeOut = 0.0f) {
    vCaptureSettings s;
    s.startThreshold = 0.0f;
    s.totalSeconds = seconds;
    s.fadeOutSeconds = fadeOut;
    s.sampleRate = 1000;
    return s;
}

// Blocks of the same loud inputs until the recorder says the recording has ended.
int32_t CaptureUntilEnd(vWaveCapturer& recorder, float left, float right, int32_t block = 100) {
    // The count includes the block at which Capture returned false. The limit turns a recording
    // that never ends into -1 instead of a hang.
    for (int32_t blocks = 1; blocks < 10000; ++blocks) {
        Inputs in(block);
        in.Fill(0, left).Fill(1, right);
        if (!recorder.Capture(in.List(), block)) return blocks;
    }
    return -1;
}

struct Recorder : testing::Test {
    // Declared before the recorder, so the recorder is destroyed first and can still finish an
    // open file in the folder.
    TempDir dir;
    vWaveCapturer recorder;
    AnsiString File(const char* name = "take.wav") const { return AnsiString(dir.file(name).c_str()); }
};

TEST_F(Recorder, WritesFromTheFirstLoudBlockUntilTheLength) {
    vCaptureSettings s = Recording(0.25f);
    s.startThreshold = 0.1f;
    ASSERT_TRUE(recorder.Start(s, File()));
    Inputs quiet(100);
    // Inputs 0 and 1 stay under the level of 0.1; input 2 is above it but is not among the two
    // recorded.
    quiet.Fill(0, 0.05f).Fill(1, -0.05f).Fill(2, 0.5f);
    Inputs partly(100);
    partly.Fill(0, 0.5f);
    // Frame 50 is the middle of the block. All the points looked at must be loud, so this single
    // zero holds the start back.
    partly.buffers[0][50] = 0.0f;
    EXPECT_TRUE(recorder.Capture(quiet.List(), 100)) << "an input not recorded does not count";
    EXPECT_TRUE(recorder.Capture(partly.List(), 100)) << "one quiet point of three keeps it waiting";
    EXPECT_EQ(recorder.started, 0);
    // 250 frames in blocks of 100 take 100, 100 and 50, so the third block ends it. The two blocks
    // spent waiting do not count towards the length.
    EXPECT_EQ(CaptureUntilEnd(recorder, 0.5f, -0.25f), 3);
    EXPECT_TRUE(recorder.TakeEnd());
    recorder.Finish();

    const auto wave = ReadBack(dir.file("take.wav"));
    ASSERT_TRUE(wave.opened);
    EXPECT_EQ(wave.format.formatTag, vWaveFormat::kFloat);
    EXPECT_EQ(wave.format.sampleRate, 1000u);
    ASSERT_EQ(wave.Frames(), 250) << "the last block is cut to the length";
    // The first frame is the first loud block's, so nothing from the waiting time gets into the
    // file.
    EXPECT_EQ(wave.channels[0].front(), 0.5f);
    EXPECT_EQ(wave.channels[1].back(), -0.25f);
}

TEST_F(Recorder, ALengthOfZeroEndsAtTheFirstBlockAndNegativeLengthsCountAsZero) {
    for (const float seconds : {0.0f, -3.0f}) {
        ASSERT_TRUE(recorder.Start(Recording(seconds, -1.0f), File()));
        EXPECT_EQ(recorder.framesRemaining, 0);
        EXPECT_EQ(recorder.fadeStartFrame, vWaveCapturer::kNoFade);
        // Even a recording without length ends through Capture, and finishing it leaves a readable
        // file of no frames.
        EXPECT_EQ(CaptureUntilEnd(recorder, 0.5f, 0.5f), 1);
        recorder.Finish();
        const auto wave = ReadBack(dir.file("take.wav"));
        ASSERT_TRUE(wave.opened);
        EXPECT_EQ(wave.Frames(), 0);
    }
}

TEST_F(Recorder, FadesEveryChannelOutAlike) {
    vCaptureSettings s = Recording(2.0f, 0.5f);
    s.sampleRate = 44100;
    s.monitorOnly = 1;  // the numbers only
    ASSERT_TRUE(recorder.Start(s, File()));
    // 2 seconds are 88200 frames and the fade takes the last 22050, so it starts at 66150 and the
    // gain falls by 1/22050 a frame.
    EXPECT_EQ(recorder.framesRemaining, 88200);
    EXPECT_EQ(recorder.fadeStartFrame, 66150);
    EXPECT_FLOAT_EQ(recorder.fadeStep, 1.0f / 22050);

    ASSERT_TRUE(recorder.Start(Recording(1.0f, 0.375f), File()));
    EXPECT_EQ(recorder.fadeStartFrame, 625);
    // With blocks of 256 the fade starts inside the third block, at frame 625, and runs on into
    // the fourth, so the gain has to carry over from block to block.
    CaptureUntilEnd(recorder, 1.0f, -1.0f, 256);
    recorder.Finish();
    const auto wave = ReadBack(dir.file("take.wav"));
    ASSERT_EQ(wave.Frames(), 1000);
    EXPECT_EQ(wave.channels[0][624], 1.0f);
    // Frame 625 still has full gain; 150 frames on it is 1 - 150/375 = 0.6, and the last frame has
    // 1/375 rather than zero.
    for (const int32_t k : {0, 1, 150, 374}) {
        EXPECT_NEAR(wave.channels[0][625 + k], 1.0f - k / 375.0f, 1e-5f) << k;
        // The inputs are exact opposites, so both channels must get the same gain in each frame; a
        // gain stepped per sample instead of per frame would fail here.
        EXPECT_EQ(wave.channels[1][625 + k], -wave.channels[0][625 + k]) << k;
    }
}

TEST_F(Recorder, NormalisesByThePeakUnlessItIsBelowOneHundredth) {
    const struct {
        float peak;
        float written;
    } cases[] = {{0.5f, 1.0f}, {0.005f, 0.005f}};
    for (const auto& c : cases) {
        vCaptureSettings s = Recording(0.2f);
        s.normalise = 1;
        ASSERT_TRUE(recorder.Start(s, File()));
        CaptureUntilEnd(recorder, c.peak, -c.peak / 2);
        recorder.Finish();
        const auto wave = ReadBack(dir.file("take.wav"));
        ASSERT_EQ(wave.Frames(), 200);
        EXPECT_NEAR(wave.channels[0][10], c.written, 1e-6f) << c.peak;
        EXPECT_NEAR(wave.channels[1][10], -c.written / 2, 1e-6f) << c.peak;
    }
}

TEST_F(Recorder, TheLoopEndsBeforeTheFadeOutAndIsWrittenIntoTheFile) {
    vCaptureSettings s = Recording(2.0f, 0.5f);
    s.loop = 1;
    s.loopStartSeconds = 0.5f;
    s.loopEndSeconds = 1.8f;
    ASSERT_TRUE(recorder.Start(s, File()));
    // The end asked for, frame 1800, lies in the fade that starts at 1500, so it moves to the last
    // frame before it. The loop thus never plays the falling level.
    EXPECT_EQ(recorder.loopEndFrame, 1499);
    CaptureUntilEnd(recorder, 0.5f, 0.5f);
    recorder.Finish();
    const auto wave = ReadBack(dir.file("take.wav"));
    ASSERT_TRUE(wave.opened);
    ASSERT_TRUE(wave.loops.IsPresent());
    EXPECT_EQ(wave.loops.loops[0].type, vWaveLoop::kForward);
    EXPECT_EQ(wave.loops.loops[0].start, 500u);
    EXPECT_EQ(wave.loops.loops[0].end, 1499u);
    EXPECT_EQ(wave.Frames(), 2000);
}

TEST_F(Recorder, MonitorModeCountsSilenceAndWritesNothing) {
    vCaptureSettings s = Recording(1.0f);
    s.monitorOnly = 1;
    ASSERT_TRUE(recorder.Start(s, File()));
    Inputs silent(256);
    // A level of 0.0009 on an input still counts as silence.
    silent.Fill(5, 0.0009f);
    Inputs loud(256);
    // Monitoring listens to all 32 inputs, not just to the recorded channels, so sound on the last
    // one counts.
    loud.Fill(31, 0.5f);
    loud.buffers[31][0] = 0.0f;  // one point of three is enough
    // Four blocks of 256 use up the 1024 silent frames allowed without a notice.
    for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(recorder.Capture(silent.List(), 256));
    EXPECT_TRUE(recorder.Capture(loud.List(), 256));
    // The loud block raises no notice but does not refill the countdown either, so the next silent
    // block is reported at once.
    EXPECT_EQ(recorder.silenceCountdown, 0);
    EXPECT_FALSE(recorder.TakeSilenceNotice());
    EXPECT_TRUE(recorder.Capture(silent.List(), 256));
    EXPECT_TRUE(recorder.TakeSilenceNotice()) << "the fifth silent block";
    EXPECT_TRUE(recorder.Capture(silent.List(), 256));
    EXPECT_TRUE(recorder.TakeSilenceNotice()) << "and every further one";
    EXPECT_EQ(recorder.writer, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.file("take.wav")));
}

TEST_F(Recorder, RefusesChannelsBeyondTheInputs) {
    const struct {
        int32_t first, channels;
    } cases[] = {{31, 2}, {-1, 2}, {0, 0}, {0, 33}, {2147483647, 2}};
    for (const auto& c : cases) {
        vCaptureSettings s = Recording(1.0f);
        s.firstInput = c.first;
        s.channels = c.channels;
        EXPECT_FALSE(recorder.Start(s, File())) << c.first << " " << c.channels;
        EXPECT_EQ(recorder.finished, 1);
    }
    vCaptureSettings s = Recording(1.0f);
    s.firstInput = 30;
    EXPECT_TRUE(recorder.Start(s, File())) << "the last two inputs";
}

TEST_F(Recorder, ASecondStartAndTheDestructorFinishTheOpenFile) {
    vCaptureSettings s = Recording(10.0f);
    s.loop = 1;
    // The loop end, frame 100, is just what gets captured before the second start cuts the
    // recording short, so the loop still fits the file.
    s.loopEndSeconds = 0.1f;
    ASSERT_TRUE(recorder.Start(s, File("first.wav")));
    Inputs in(100);
    in.Fill(0, 0.25f);
    recorder.Capture(in.List(), 100);
    // No Finish comes in between: the second Start alone must complete first.wav, its loop
    // included, before it opens the next file.
    ASSERT_TRUE(recorder.Start(Recording(10.0f), File("second.wav")));
    const auto first = ReadBack(dir.file("first.wav"));
    EXPECT_EQ(first.Frames(), 100);
    EXPECT_TRUE(first.loops.IsPresent());
    {
        auto other = std::make_unique<vWaveCapturer>();
        ASSERT_TRUE(other->Start(Recording(10.0f), File("third.wav")));
        other->Capture(in.List(), 100);
        other->Capture(in.List(), 100);
    }
    const auto third = ReadBack(dir.file("third.wav"));
    EXPECT_EQ(third.Frames(), 200);
    EXPECT_EQ(third.channels[0][199], 0.25f);
}

TEST_F(Recorder, AFileThatCannotBeCreatedRecordsNothing) {
    // Start does not create the folder and still returns true; the null writer is the sign that
    // nothing is recorded, and Capture and Finish must cope with it.
    ASSERT_TRUE(recorder.Start(Recording(1.0f), AnsiString(dir.file("missing/take.wav").c_str())));
    EXPECT_EQ(recorder.writer, nullptr);
    EXPECT_TRUE(recorder.Capture(Inputs(100).Fill(0, 1.0f).List(), 100));
    recorder.Finish();
}

TEST(CaptureSettings, TheWireLayoutGoesBothWaysAndTextsStayTerminated) {
    vCaptureSettings s;
    s.subCommand = 2;
    s.rootKey = 40;
    s.firstInput = 3;
    s.sampleRate = 48000;
    s.monitorOnly = 1;
    // A value above 16 bits, so a handle cut short on the way would come back as 5.
    s.hostWindow = 0x10005;
    s.loopEndSeconds = 1.8f;
    s.loop = 1;
    std::snprintf(s.folderName, sizeof s.folderName, "a05");
    std::snprintf(s.fileName, sizeof s.fileName, "bass");
    uint8_t bytes[vCaptureSettings::kWireSize];
    s.WriteTo(bytes);
    EXPECT_EQ(bytes[24], 40);
    EXPECT_EQ(bytes[49], 1);
    // The folder name has the four bytes from 116 on, just enough for "a05" and its terminator, so
    // the file name follows at 120.
    EXPECT_EQ(bytes[116], 'a');
    EXPECT_EQ(bytes[120], 'b');
    // Fills the path field, which starts at 184, without any terminator; ReadFrom has to give up
    // the last character for one.
    std::fill(bytes + 184, bytes + sizeof bytes, 'x');
    vCaptureSettings back;
    back.ReadFrom(bytes);
    EXPECT_EQ(back.subCommand, 2);
    EXPECT_EQ(back.firstInput, 3);
    EXPECT_EQ(back.sampleRate, 48000u);
    EXPECT_EQ(back.hostWindow, 0x10005u);
    EXPECT_EQ(back.loopEndSeconds, 1.8f);
    EXPECT_STREQ(back.folderName, "a05");
    EXPECT_EQ(std::strlen(back.fullPath), vCaptureSettings::kPathBytes - 1u) << "an unterminated path is cut";
}

}  // namespace
