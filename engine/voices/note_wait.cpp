// Notes that wait for the wave data of their sample, and the audio thread's waits for reads:
// the data of a library folder's sample is read on first use by the hub's worker, piece by
// piece. Audio thread; allocates nothing, takes no lock, and waits only while the host
// renders ahead of real time.
#include "engine/host_interface/tolvsampler.h"
#include "engine/library/reader_priority.h"
#include "instruments/live_edit/audio_readers.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_head.h"
#include "instruments/samples/sample_reads.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// A waiting audio thread looks at the read this often: a piece takes about a millisecond.
constexpr int64_t kReadWaitStep = 100'000;  // nanoseconds
constexpr int64_t kWaitNanosPerSecond = 1'000'000'000;

int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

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
        if (note.sample->HasPublishedData() || note.sample->PublishedHead()) {
            BeginBlock();
            StartVoice(*note.channel, *note.instr, note.key, note.mappedKey, *note.sample, note.tag, note.velocity);
        } else if (state != vSampleReads::kIdle) {
            waitingNotes[kept++] = note;
        }
    }
    waitingNoteCount = kept;
}

bool vSampler::MayWaitForReads() {
    if (readWaitUntil == kWaitUnknown) {
        // The host's word first: real time is never kept waiting, offline always may wait;
        // any other answer leaves it to the pace.
        const VstIntPtr level = callHost(audioMasterGetCurrentProcessLevel);
        const vRenderPace::vJudged judged = pace.Judged();
        int64_t budget = 0;
        if (level == kVstProcessLevelRealtime || (level != kVstProcessLevelOffline && judged == vRenderPace::vJudged::kLive)) {
            budget = 0;
        } else if (level == kVstProcessLevelOffline || (judged == vRenderPace::vJudged::kAhead && pace.FastBlock())) {
            budget = kReadWaitBound;
        } else {
            // Before the first block the host's announced block size stands for its blocks.
            int64_t block = pace.LastBlockNanos();
            if (block <= 0 && sampleRate > 0) block = int64_t{std::max(getBlockSize(), 0)} * kWaitNanosPerSecond / sampleRate;
            // A host that handed audio ahead of its clock beyond a period holds that much
            // before it would play late, whether it fills its first blocks or exports.
            budget = std::max(block * kUndecidedWaitEighths / 8, pace.SpareLead());
        }
        readWaitUntil = budget > 0 ? blockArrival + budget : 0;
    }
    return readWaitUntil > 0 && SteadyNanos() < readWaitUntil;
}

bool vSampler::RendersAhead() { return MayWaitForReads() && readWaitUntil - blockArrival == kReadWaitBound; }

void vSampler::ArriveInBlock() {
    if (!pace.Arrive()) return;
    blockArrival = SteadyNanos();
    readWaitUntil = kWaitUnknown;
    if (!audioThreadNoted) {
        // The worker reads below the audio thread's priority.
        vReaderPriority::NoteAudioThread();
        audioThreadNoted = true;
    }
}

bool vSampler::AwaitRead(vSample& sample, int64_t need) {
    if (!MayWaitForReads()) return false;
    // What the note or voice needs: a head (kHeadNeeded), one of the file as it is now
    // (kLengthKnown), or the head's elements up to need.
    const auto there = [&sample, need] {
        if (sample.HasPublishedData()) return true;
        const vSampleHead* head = sample.PublishedHead();
        if (!head) return false;
        if (need == kLengthKnown) return !head->Listed();
        return need == kHeadNeeded || head->Ready() > need;
    };
    // The state before the data, as StartWaitingNotes reads them. A reader that waits for
    // the audio calls itself cannot read meanwhile.
    const auto pending = [&] {
        return sample.loadState.load(std::memory_order_acquire) != vSampleReads::kIdle && !there() &&
               !vAudioReaders::ReaderBlocked();
    };
    if (!pending()) return there();
    readWaits.fetch_add(1, std::memory_order_relaxed);
    for (int64_t now = SteadyNanos(); now < readWaitUntil && pending(); now = SteadyNanos())
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(readWaitUntil - now, kReadWaitStep)));
    pace.Waited();
    return there();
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
