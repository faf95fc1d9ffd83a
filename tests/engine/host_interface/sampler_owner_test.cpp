/*
 * Checks how voices let go of an instrument or sample that is being stopped or deleted, and how
 * the audio fence holds a thread until an audio call has ended. The fixture wires two sounding
 * voices by hand instead of playing notes. Requests to stop take effect in TakeStopRequests, which
 * the tests call themselves in place of the audio thread.
 */
#include "instruments/live_edit/audio_fence.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"
#include "sampler_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using sampler_testing::ScopedConfigHome;

// A plug-in object with two voices sounding: voice 2 plays a sample of the preview
// instrument on channel 0, tag 0; voice 1 plays a sample of the base-tone instrument.
struct OwnerOperations : testing::Test {
    OwnerOperations() {
        // Both samples have index 0 in their own instrument, so matching voices by index alone
        // would hit the wrong one.
        previewSample->header.index = 0;
        baseToneSample->header.index = 0;
        preview->AddSample(previewSample);
        baseTone->AddSample(baseToneSample);
        preview->reach.Mark();
        baseTone->reach.Mark();
        Sound(2, previewSample);
        Sound(1, baseToneSample);
        sampler.voiceHighWater = 3;
        // Cleared so that a test can see the flag being raised.
        sampler.voiceListDirty = 0;
    }

    void Sound(int32_t index, vSample* sample) {
        WInst& voice = sampler.voices.data[index];
        voice.free = 0;
        voice.sample = sample;
        // The owner is read from the sample, so the sample must be in its instrument before this
        // call.
        voice.instr = sample->owner;
        voice.channel = &sampler.channels.data[0];
        voice.tag = index == 2 ? 0 : 1;
        // Voice and channel point at each other; ending a voice has to clear this slot as well.
        sampler.channels.data[0].voiceSlots.data[voice.tag] = &voice;
    }

    ScopedConfigHome home;
    vSampler sampler;
    // Members are initialised in order of declaration, so these pointers must stay below the
    // sampler.
    vInstr* preview = sampler.previewInstr.get();
    vInstr* baseTone = sampler.baseToneInstr.get();
    vSample* previewSample = new vSample;
    vSample* baseToneSample = new vSample;
};

TEST_F(OwnerOperations, StoppingAnInstrumentEndsOnlyItsVoices) {
    sampler.StopInstrumentVoices(preview);
    sampler.TakeStopRequests();  // the next audio call
    const WInst& ended = sampler.voices.data[2];
    EXPECT_EQ(ended.free, 1);
    EXPECT_TRUE(ended.flags & vWObject::kEnded);
    EXPECT_EQ(sampler.channels.data[0].voiceSlots.data[0], nullptr);
    EXPECT_EQ(sampler.voiceListDirty, 1);

    const WInst& other = sampler.voices.data[1];
    EXPECT_EQ(other.free, 0);
    EXPECT_EQ(sampler.channels.data[0].voiceSlots.data[1], &other);
}

TEST_F(OwnerOperations, TheModelTakesVoicesOffASampleBeforeItGoes) {
    WInst& idle = sampler.voices.data[0];  // a free voice that played the sample before
    // A free voice can still hold the pointer, which would dangle once the sample is deleted.
    idle.sample = previewSample;

    ASSERT_EQ(preview->GetSample(0), previewSample);
    preview->DeleteSample(0);
    sampler.TakeStopRequests();  // the next audio call
    const WInst& voice = sampler.voices.data[2];
    EXPECT_EQ(voice.sample, nullptr);
    EXPECT_EQ(voice.free, 1);
    EXPECT_EQ(idle.sample, nullptr);
    EXPECT_EQ(sampler.voiceListDirty, 1);
    EXPECT_EQ(sampler.voices.data[1].sample, baseToneSample);
}

TEST(AudioFence, WaitsForTheAudioCallUnderWay) {
    vAudioFence fence;
    fence.Wait();  // no audio call: returns at once

    std::atomic<bool> inside{false};
    std::atomic<bool> left{false};
    std::thread audio([&] {
        const vAudioPass pass(fence);
        inside = true;
        // Keeps the pass open long enough for the other thread to reach Wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Set before the pass ends, so a Wait that returns in time must find it true.
        left = true;
    });
    while (!inside) std::this_thread::yield();
    fence.Wait();
    EXPECT_TRUE(left) << "Wait returned while the audio call was still running";
    audio.join();
}

TEST(AudioFence, TheAudioThreadDoesNotWaitForItself) {
    vAudioFence fence;
    const vAudioPass pass(fence);
    // The pass belongs to this same thread; if Wait blocked here, the test would hang.
    fence.Wait();
    SUCCEED();
}

}  // namespace
