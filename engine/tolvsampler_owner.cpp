// The instrument model's owner operations: before the model frees a sample, its data or a
// profile, the voices that read it are taken off it and the audio thread is waited for.
#include "engine/tolvsampler.h"
#include "instruments/sample.h"

namespace {

// Ends a voice at once: it is idle again, its channel forgets it and the active list is
// rebuilt before its next use.
void EndVoiceNow(WInst& voice, std::atomic<int32_t>& voiceListDirty) {
    voice.flags |= vWObject::kEnded;
    voice.free = 1;
    if (vWChanel* channel = voice.channel) {
        vArray<WInst*>& slots = channel->voiceSlots;
        if (voice.tag >= 0 && voice.tag < slots.count && slots.data[voice.tag] == &voice) slots.data[voice.tag] = nullptr;
    }
    voiceListDirty = 1;
}

}  // namespace

void vSampler::StopInstrumentVoices(vInstr* instr) {
    for (int32_t i = 0; i < voiceHighWater && i < voices.count; ++i) {
        WInst& voice = voices.data[i];
        if (!voice.free && voice.sample && voice.sample->owner == instr) EndVoiceNow(voice, voiceListDirty);
    }
    audioFence.Wait();
}

void vSampler::DetachSampleVoices(vSample* sample) {
    for (int32_t i = 0; i < voices.count; ++i) {
        WInst& voice = voices.data[i];
        if (voice.sample != sample) continue;
        if (!voice.free) EndVoiceNow(voice, voiceListDirty);
        voice.sample = nullptr;
        voice.zone = nullptr;
    }
    audioFence.Wait();
}
