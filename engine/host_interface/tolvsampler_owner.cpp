// Ending voices for other threads. The model's owner operations and StopAllVoices post
// what must no longer be reached (audio_readers.h); the audio thread ends the voices
// concerned at the start of its next call, before anything else touches them.
#include "editor_link.h"
#include "engine/library/lib_joiner.h"
#include "tolvsampler.h"
#include "instruments/live_edit/audio_readers.h"
#include "instruments/samples/sample.h"

namespace {

// Whether a cursor's curve or zone is the target.
bool CursorHolds(const vCurveInst& cursor, const void* target) {
    return cursor.curve == target || cursor.zone == target;
}

}  // namespace

void vSampler::StopAllVoices() { vAudioReaders::EndVoicesReaching(this); }

void vSampler::StopInstrumentVoices(vInstr* instr) {
    vAudioReaders::EndVoicesReaching(instr);
    if (editorLink) editorLink->InstrumentGoing(instr);
}

void vSampler::DetachSampleVoices(vSample* sample) { vAudioReaders::EndVoicesReaching(sample); }

void vSampler::TakeStopRequests() {
    stopRequests.Take([this](const void* target) {
        DropWaitingNotes(target);
        const int32_t bound = std::min(voiceHighWater, voices.count);
        for (int32_t i = 0; i < bound; ++i) {
            WInst& voice = voices.data[i];
            if (voice.free) {
                // An idle voice keeps no address that may be freed.
                voice.sample = nullptr;
                voice.instr = nullptr;
                voice.zone = nullptr;
                continue;
            }
            bool reaches = !target || target == this || voice.sample == target || voice.instr == target ||
                           voice.zone == target;
            for (int32_t slot = 0; slot < kCurveKindCount && !reaches; ++slot)
                reaches = i < curveInsts[slot].count && CursorHolds(curveInsts[slot].data[i], target);
            if (reaches) EndVoiceForModelChange(voice);
        }
    });
}

void vSampler::EndVoiceForModelChange(WInst& voice) {
    voice.flags |= vWObject::kEnded;
    if (vWChanel* channel = voice.channel) {
        WInst*& slot = channel->voiceSlots.data[vWChanel::SlotOf(voice.tag)];
        if (slot == &voice) slot = nullptr;
    }
    vLibJoiner* hub = GetLibJoiner();
    if (onVoiceUnwatched && hub && onVoiceUnwatched.object == hub) onVoiceUnwatched(&voice);
    voice.free = 1;
    voice.sample = nullptr;
    voice.instr = nullptr;
    voice.zone = nullptr;
    for (ObjArray<vCurveInst>& cursors : curveInsts)
        if (voice.poolIndex < cursors.count) cursors.data[voice.poolIndex].Init(nullptr);
    voiceListDirty = 1;
}
