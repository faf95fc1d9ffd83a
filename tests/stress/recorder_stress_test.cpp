// Recording while the hub's worker writes the file: an audio thread hands the plug-in
// blocks of a counting sound many times faster than real time, the worker writes what the
// recorder queued beside it, and the host's thread stops recordings in the middle or lets
// them end by themselves, or holds the worker up until the queue overflows. Every frame
// captured reaches the file in its order; a frame the full queue cost is silent there and
// counted. Run under ThreadSanitizer by run_tsan.sh.
#include "audio_thread.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/library/lib_joiner.h"
#include "instruments/waves/wave_source_base.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using note_testing::PlayingSampler;

// The sound: frame g of the audio thread carries g modulo kPeriod on the left, exactly
// representable, and its negative on the right; never 0.
constexpr int64_t kPeriod = 65536;
float Count(int64_t g) { return 0.5f + static_cast<float>(g % kPeriod) / (4.0f * kPeriod); }
int64_t CountOf(float value) { return static_cast<int64_t>((value - 0.5f) * 4.0f * kPeriod); }

// Blocks of 64 frames of the sound into every input, a block about every 0.1 ms (some
// fifteen times real time at 44.1 kHz), until stopped.
class RecordingAudioThread {
public:
    explicit RecordingAudioThread(vSampler& sampler) : sampler(sampler), thread([this] { Run(); }) {}
    ~RecordingAudioThread() {
        stop = true;
        thread.join();
    }

private:
    void Run() {
        constexpr int32_t kFrames = 64;
        std::vector<float> left(kFrames), right(kFrames);
        std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(kFrames));
        std::vector<float*> in, out;
        for (int32_t i = 0; i < vSampler::kInputCount; ++i) in.push_back(i % 2 ? right.data() : left.data());
        for (auto& o : outputs) out.push_back(o.data());
        for (int64_t g = 0; !stop; g += kFrames) {
            for (int32_t i = 0; i < kFrames; ++i) {
                left[i] = Count(g + i);
                right[i] = -left[i];
            }
            sampler.processReplacing(in.data(), out.data(), kFrames);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    vSampler& sampler;
    std::atomic<bool> stop{false};
    std::thread thread;
};

struct Walk {
    int64_t frames = 0;
    int64_t silent = 0;
    bool inOrder = true;
};

// The file's frames: each one counts on from the one before, a silent one stands for one.
Walk WalkFile(const std::string& path) {
    Walk walk;
    vWaveSourceBase factory(vWaveFormat::Default());
    const std::unique_ptr<vWaveSourceBase> stream(factory.Open(AnsiString(path.c_str()), 0, false));
    if (!stream) return {0, 0, false};
    walk.frames = stream->GetLength();
    std::vector<float> left(static_cast<size_t>(walk.frames)), right(left.size());
    float* list[] = {left.data(), right.data(), nullptr};
    stream->LoadBlock(0, stream->streamBlockFrames, true);
    if (walk.frames > 0) stream->readFrames(list, 0, -static_cast<int32_t>(walk.frames));
    int64_t expected = walk.frames > 0 ? CountOf(left[0]) : 0;
    for (size_t i = 0; i < left.size(); ++i, expected = (expected + 1) % kPeriod) {
        if (left[i] == 0.0f && right[i] == 0.0f) {
            ++walk.silent;
        } else if (CountOf(left[i]) != expected || right[i] != -left[i]) {
            walk.inOrder = false;
            ADD_FAILURE() << path << ": frame " << i;
            break;
        }
    }
    return walk;
}

TEST(RecorderStress, TheWorkerWritesWhileTheAudioThreadRecords) {
    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    PlayingSampler play;
    vSampler& sampler = play.sampler;
    vCaptureSettings settings;
    settings.startThreshold = 0.0f;
    settings.fadeOutSeconds = 0.0f;
    std::strcpy(settings.fullPath, dir.file("take.wav").c_str());
    std::mt19937 random(7);

    RecordingAudioThread audio(sampler);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(stress_testing::SecondsPerEdit());
    int32_t rounds = 0;
    int64_t dropped = 0;
    std::atomic<bool> release{false};  // lets the worker go on after a round that held it up
    while (std::chrono::steady_clock::now() < end || rounds < 3) {
        // Stopped in the middle; ended by itself; stopped once a worker held up by another
        // task made the queue overflow.
        const int32_t kind = rounds % 3;
        settings.subCommand = vCaptureSettings::kStart;
        settings.totalSeconds = kind == 1 ? 0.5f : 10.0f;
        ASSERT_EQ(sampler.ControlRecorder(settings), 1);
        int64_t expected = 22050;
        if (kind == 1) {
            for (int32_t waited = 0; sampler.activeRecorder.load() && waited < 60000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(sampler.activeRecorder.load(), nullptr) << "the recording did not end by itself within a minute";
            GetLibJoiner()->WaitForWorker();  // the end is finished there
        } else {
            if (kind == 2) {
                release = false;
                GetLibJoiner()->Post([&release] {
                    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                });
                for (int32_t waited = 0; sampler.recorder.FramesDropped() == 0 && waited < 20000; ++waited)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                EXPECT_GT(sampler.recorder.FramesDropped(), 0);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 200));
            }
            settings.subCommand = vCaptureSettings::kStop;
            EXPECT_EQ(sampler.ControlRecorder(settings), 1);
            release = true;
            if (kind == 2) GetLibJoiner()->WaitForWorker();  // the task that held it up is over
            expected = sampler.recorder.framesWritten;
        }
        const Walk walk = WalkFile(dir.file("take.wav"));
        ASSERT_TRUE(walk.inOrder) << "round " << rounds;
        EXPECT_EQ(walk.frames, expected) << "round " << rounds;
        EXPECT_EQ(walk.silent, sampler.recorder.FramesDropped()) << "round " << rounds;
        dropped += walk.silent;
        ++rounds;
    }
    RecordProperty("framesDropped", static_cast<int>(dropped));
}

}  // namespace
