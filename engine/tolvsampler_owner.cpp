// The instrument model's owner operations: before the model frees a sample, its data or a
// profile, the voices that read it are taken off it and the audio thread is waited for.
#include "engine/lib_joiner.h"
#include "engine/tolvsampler.h"
#include "instruments/sample.h"

#include <atomic>

namespace {

// Ends a voice from a non-audio thread: it is idle again, its channel forgets it, the hub
// no longer watches it and the active list is rebuilt before its next use. The pool's
// bound and hints stay with the audio thread, which lowers the bound past such voices
// when it rebuilds the list.
void EndVoiceNow(WInst& voice, vSampler& sampler) {
    voice.flags |= vWObject::kEnded;
    voice.free = 1;
    if (vWChanel* channel = voice.channel) {
        WInst*& slot = channel->voiceSlots.data[vWChanel::SlotOf(voice.tag)];
        if (slot == &voice) slot = nullptr;
    }
    vLibJoiner* hub = GetLibJoiner();
    if (sampler.onVoiceUnwatched && hub && sampler.onVoiceUnwatched.object == hub) sampler.onVoiceUnwatched(&voice);
    sampler.voiceListDirty = 1;
}

}  // namespace

void vSampler::StopAllVoices() {
    for (int32_t i = 0; i < voiceHighWater && i < voices.count; ++i)
        if (!voices.data[i].free) EndVoiceNow(voices.data[i], *this);
    audioFence.Wait();
}

void vSampler::StopInstrumentVoices(vInstr* instr) {
    for (int32_t i = 0; i < voiceHighWater && i < voices.count; ++i) {
        WInst& voice = voices.data[i];
        if (!voice.free && voice.sample && voice.sample->owner == instr) EndVoiceNow(voice, *this);
    }
    audioFence.Wait();
}

void vSampler::DetachSampleVoices(vSample* sample) {
    for (int32_t i = 0; i < voices.count; ++i) {
        WInst& voice = voices.data[i];
        if (voice.sample == sample && !voice.free) EndVoiceNow(voice, *this);
    }
    // The audio call under way may still be rendering one of them: the pointers go only
    // once it is over. A voice the audio thread has meanwhile taken for another sample
    // keeps its new one.
    audioFence.Wait();
    for (int32_t i = 0; i < voices.count; ++i) {
        WInst& voice = voices.data[i];
        vSample* expected = sample;
        if (std::atomic_ref<vSample*>(voice.sample).compare_exchange_strong(expected, nullptr)) voice.zone = nullptr;
    }
}
