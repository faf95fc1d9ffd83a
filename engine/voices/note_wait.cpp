// Notes that wait for the wave data of their sample: the data of a library folder's sample
// is read on first use by the hub's worker. Audio thread; allocates nothing, takes no lock,
// and waits only when the host renders offline or faster than real time.
#include "engine/host_interface/tolvsampler.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"

#include <chrono>
#include <thread>

void vSampler::AwaitSampleData(vWChanel& channel, vInstr& instr, int32_t key, int32_t mappedKey, vSample& sample,
                               int32_t tag, int32_t velocity) {
    if (waitingNoteCount >= kWaitingNotes || !vSampleReads::Request(&sample)) return;
    waitingNotes[waitingNoteCount++] = {&channel, &instr, &sample, key, mappedKey, tag, velocity};
}

void vSampler::StartWaitingNotes() {
    int32_t kept = 0;
    for (int32_t i = 0; i < waitingNoteCount; ++i) {
        const vWaitingNote note = waitingNotes[i];
        // The state before the data: a read that has ended has published what it read.
        const uint8_t state = note.sample->loadState.load(std::memory_order_acquire);
        if (note.sample->HasPublishedData()) {
            BeginBlock();
            StartVoice(*note.channel, *note.instr, note.key, note.mappedKey, *note.sample, note.tag, note.velocity);
        } else if (state != vSampleReads::kIdle) {
            waitingNotes[kept++] = note;
        }
    }
    waitingNoteCount = kept;
}

bool vSampler::RendersOffline() {
    return pace.Ahead() || callHost(audioMasterGetCurrentProcessLevel) == kVstProcessLevelOffline;
}

namespace {

bool ReadPending(const vSample& sample) {
    return sample.loadState.load(std::memory_order_acquire) != vSampleReads::kIdle;
}

}  // namespace

void vSampler::AwaitReadsWhenOffline() {
    if (!RendersOffline()) return;
    // Voices still on a head (started before the host was seen rendering ahead) wait too.
    const auto readsEnded = [this] {
        for (int32_t i = 0; i < waitingNoteCount; ++i)
            if (ReadPending(*waitingNotes[i].sample)) return false;
        for (int32_t i = 0; i < voiceHighWater; ++i) {
            const WInst& voice = voices.data[i];
            if (!voice.free && voice.sample && !voice.sample->HasPublishedData() && ReadPending(*voice.sample))
                return false;
        }
        return true;
    };
    if (readsEnded()) return;
    for (int32_t waited = 0; waited < kOfflineReadWaitMs && !readsEnded(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pace.Waited();
}

bool vSampler::DropWaitingNotes(const void* target) {
    int32_t kept = 0;
    for (int32_t i = 0; i < waitingNoteCount; ++i) {
        const vWaitingNote& note = waitingNotes[i];
        if (target && target != this && note.sample != target && note.instr != target) waitingNotes[kept++] = note;
    }
    const bool dropped = kept != waitingNoteCount;
    waitingNoteCount = kept;
    return dropped;
}

bool vSampler::DropWaitingNotes(const vWChanel* channel, int32_t key, int32_t tag) {
    int32_t kept = 0;
    for (int32_t i = 0; i < waitingNoteCount; ++i) {
        const vWaitingNote& note = waitingNotes[i];
        const bool ends = note.channel == channel && (key < 0 || (hostEdition ? note.tag == tag : note.key == key));
        if (!ends) waitingNotes[kept++] = note;
    }
    const bool dropped = kept != waitingNoteCount;
    waitingNoteCount = kept;
    return dropped;
}
