// Note off: the tracker host's edition pairs a note off with the newest note of its tag;
// otherwise it releases the channel's voices of the played key (all of the channel's
// voices when none matches). Audio thread; allocates nothing.
#include "engine/host_interface/tolvsampler.h"

void vSampler::NoteOff(vWChanel* channel, int32_t key, int32_t tag) {
    if (!channel || channel->noteOffHold) return;
    tag = vWChanel::SlotOf(tag);
    // A note still waiting for its sample's data ends without a sound.
    const bool waited = DropWaitingNotes(channel, key, tag);
    if (hostEdition) {
        if (WInst* voice = channel->FindNewestVoice(tag, true)) ReleaseVoice(voice, tag);
        return;
    }
    if (voiceListDirty) RebuildActiveVoices();
    const int32_t count = activeVoiceCount;
    bool matched = waited;
    for (int32_t i = 0; i < count; ++i) {
        WInst* voice = activeVoices.data[i];
        if (voice->free || voice->channel != channel || voice->noteOffKey != key) continue;
        ReleaseVoice(voice, 0);
        matched = true;
    }
    if (matched) return;
    for (int32_t i = 0; i < count; ++i) {
        WInst* voice = activeVoices.data[i];
        if (!voice->free && voice->channel == channel) ReleaseVoice(voice, 0);
    }
}
