#include "sample_reads.h"

#include "sample.h"
#include "sample_digest.h"
#include "sample_stream.h"
#include "instruments/live_edit/audio_readers.h"
#include "platform/win/system/wake_signal.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vSampleReads {
namespace {

// A bounded queue of many producers (bounded sequence-stamped cells): producers claim a
// cell by compare-and-swap and never wait for one another or for the consumer. The one
// consumer holds the reads' lock.
class RequestRing {
public:
    RequestRing() {
        for (uint32_t i = 0; i < kCapacity; ++i) cells[i].sequence.store(i, std::memory_order_relaxed);
    }

    bool Push(vSample* sample) {
        uint64_t position = tail.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells[position % kCapacity];
            const uint64_t sequence = cell.sequence.load(std::memory_order_acquire);
            if (sequence == position) {
                if (tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    cell.sample = sample;
                    cell.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (sequence < position) {
                return false;  // full
            } else {
                position = tail.load(std::memory_order_relaxed);
            }
        }
    }

    // Null when empty (or when the oldest cell is still being written).
    vSample* Pop() {
        Cell& cell = cells[first % kCapacity];
        if (cell.sequence.load(std::memory_order_acquire) != first + 1) return nullptr;
        vSample* sample = cell.sample;
        cell.sequence.store(first + kCapacity, std::memory_order_release);
        ++first;
        return sample;
    }

    // The cells producers have claimed so far, and those the consumer has taken.
    uint64_t Claimed() const { return tail.load(std::memory_order_acquire); }
    uint64_t Taken() const { return first; }

private:
    struct Cell {
        std::atomic<uint64_t> sequence{0};
        vSample* sample = nullptr;
    };
    std::array<Cell, kCapacity> cells;
    std::atomic<uint64_t> tail{0};
    uint64_t first = 0;  // the consumer's
};

using Lock = std::unique_lock<std::mutex>;

// A whole read under way (ReadWhole): told, when its sample's stream leaves, whether a read
// failed, also when another thread ended the stream while the read had let go.
struct WholeRead {
    const vSample* sample;
    int error = 0;
};

// With the gate, of a sample that holds its data or that an edit emptied: whether its frames
// are (or were cut from) its file's whole present content. Frames of the user's are meant to
// take the file's place, and a file that is gone now has nothing a save would write over.
// Frames read whole from the file hold it while the file holds what the sample last knew it to
// hold: its stamp tells, and where the stamp moved (a copy of the same bytes, a touch) or cannot
// tell (taken within the file system's time resolution of the last write), its frames do; once
// they agree, the file's stamp now tells from then on. Frames of no known source never do.
vWholeRead Held(vSample& sample, const vPathOf& pathOf) {
    vSample::vFileRead& read = sample.fileRead;
    if (sample.filePath.IsEmpty() || read.frames == vFramesSource::kUsers) return vWholeRead::kRead;
    if (read.frames == vFramesSource::kEndedEarly) return vWholeRead::kEndedEarly;
    if (read.frames != vFramesSource::kFile) return vWholeRead::kChanged;
    const AnsiString path = pathOf(sample);
    const vFileStamp now = vFileStamp::Of(path);
    if (!now.Found()) return vWholeRead::kRead;
    vKnownFile& known = read.known;
    if (now == known.stamp && !known.stamp.racy) return vWholeRead::kRead;
    uint64_t digest = 0;
    if (!known.digest || !FileDigest(path, digest) || digest != *known.digest || vFileStamp::Of(path) != now)
        return vWholeRead::kChanged;
    known.stamp = now;
    return vWholeRead::kRead;
}

struct Reads {
    RequestRing ring;
    std::atomic<bool> requested{false};
    std::atomic<WakeSignal*> signal{nullptr};
    std::atomic<std::thread::id> worker{};
    vGate gate;
    // The reads' lock, and what it guards: the requests taken from the ring, oldest first,
    // and the streams under way. `changed` is told of every piece, end and cancel.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<vSample*> queued;
    std::vector<std::unique_ptr<vSampleStream>> streams;
    std::vector<WholeRead*> wholeReads;

    void Drain() {
        while (vSample* sample = ring.Pop()) queued.push_back(sample);
    }

    // Every request claimed so far, those still being entered included: a producer ends its
    // entry within a few instructions, and a cell still being written holds back the cells
    // after it.
    void DrainClaimed() {
        const uint64_t claimed = ring.Claimed();
        while (ring.Taken() < claimed) {
            if (vSample* sample = ring.Pop()) queued.push_back(sample);
            else std::this_thread::yield();
        }
    }

    vSampleStream* Find(const vSample* sample) const {
        for (const auto& stream : streams)
            if (stream->sample == sample && !stream->cancelled) return stream.get();
        return nullptr;
    }

    // Under the lock, with the gate: a stream for the sample, taken out of the queue.
    vSampleStream* Start(vSample& sample, const vPathOf& pathOf) {
        queued.erase(std::remove(queued.begin(), queued.end(), &sample), queued.end());
        sample.loadState.store(kReading, std::memory_order_release);
        streams.push_back(std::make_unique<vSampleStream>(sample, pathOf(sample)));
        return streams.back().get();
    }

    // Under the lock: the stream leaves; a sample not cancelled goes back to idle.
    void Remove(vSampleStream* stream) {
        if (!stream->cancelled) stream->sample->loadState.store(kIdle, std::memory_order_release);
        for (WholeRead* read : wholeReads)
            if (read->sample == stream->sample) read->error = stream->Error();
        streams.erase(std::find_if(streams.begin(), streams.end(), [stream](const auto& s) { return s.get() == stream; }));
        changed.notify_all();
    }

    // Under the lock, with the gate: the stream's step that changes its sample; over, it goes.
    void GateStep(Lock& held, vSampleStream* stream) {
        const vSampleStream::vGateOutcome outcome = stream->GateStep();
        if (outcome == vSampleStream::vGateOutcome::kGoesOn) {
            changed.notify_all();
            return;
        }
        std::unique_ptr<vSampleStream> over;
        if (outcome == vSampleStream::vGateOutcome::kReplace) {
            const auto at = std::find_if(streams.begin(), streams.end(), [stream](const auto& s) { return s.get() == stream; });
            over = std::move(*at);
        }
        Remove(stream);
        if (!over) return;
        // Replacing ends the sample's voices, and so waits for the audio calls: never under
        // the reads' lock, which a Cancel on the way takes.
        held.unlock();
        over->ReplaceData();
        held.lock();
    }

    // With the lock and the gate: the steps that need the gate, then new streams for queued
    // samples while there is room.
    void GateSteps(Lock& held, const vPathOf& pathOf) {
        for (;;) {
            const auto next = std::find_if(streams.begin(), streams.end(), [](const auto& s) { return s->NeedsGate(); });
            if (next == streams.end()) break;
            GateStep(held, next->get());
        }
        Drain();
        while (!queued.empty() && static_cast<int32_t>(streams.size()) < kStreams) {
            vSample* sample = queued.front();
            queued.pop_front();
            // Only a sample still asked for (a Cancel may have come between a request's claim
            // of its place and its entry) that still waits for its data.
            uint8_t asked = kQueued;
            if (!sample->loadState.compare_exchange_strong(asked, kReading, std::memory_order_acq_rel)) continue;
            if (sample->IsDelayed()) Start(*sample, pathOf);
            else sample->loadState.store(kIdle, std::memory_order_release);
        }
    }

    bool AnyClaimable() const {
        return std::any_of(streams.begin(), streams.end(), [](const auto& s) { return s->Claimable(); });
    }
    bool AnyGateWork() const {
        return std::any_of(streams.begin(), streams.end(), [](const auto& s) { return s->NeedsGate(); }) ||
               (!queued.empty() && static_cast<int32_t>(streams.size()) < kStreams);
    }

    // With the lock: the stream's claimed piece, read with the lock let go.
    void ReadPiece(Lock& held, vSampleStream* stream) {
        stream->claimed = true;
        held.unlock();
        stream->ReadClaimed();
        held.lock();
        stream->Release();
        changed.notify_all();
    }

    // With the lock and the gate: the stream's claimed piece read, and then `between` run, with
    // the lock and every level of the gate let go; all are held again (the gate first) when it
    // returns, and the stream may be gone.
    void ReadPieceLettingGo(Lock& held, vSampleStream* stream, const vBetweenPieces& between) {
        stream->claimed = true;
        held.unlock();
        {
            const vGate::vLetGo free(gate);
            stream->ReadClaimed();
            {
                // Until the claim ends, no Cancel can take the stream away.
                const Lock release(lock);
                stream->Release();
                changed.notify_all();
            }
            between.Step();
        }
        held.lock();
    }

    // The same for `between` alone.
    void LetGo(Lock& held, const vBetweenPieces& between) {
        held.unlock();
        {
            const vGate::vLetGo free(gate);
            between.Step();
        }
        held.lock();
    }
};

// A whole read while it lives, with the reads' lock held when it goes (taken again when an
// exception left it let go).
class WholeReadEntry {
public:
    WholeReadEntry(Reads& r, Lock& held, const vSample& sample) : r_(r), held_(held), read_{&sample} {
        r_.wholeReads.push_back(&read_);
    }
    ~WholeReadEntry() {
        if (!held_.owns_lock()) held_.lock();
        std::erase(r_.wholeReads, &read_);
    }
    WholeReadEntry(const WholeReadEntry&) = delete;
    WholeReadEntry& operator=(const WholeReadEntry&) = delete;

    // Once the sample's stream has left, with the gate: what the read gave (nothing when the
    // file did not read, the read was cancelled or an edit emptied the sample meanwhile). The
    // reads' lock is let go first: the file may be read again to tell.
    vWholeRead Outcome(vSample& sample, const vPathOf& pathOf, int* error) {
        const int failed = read_.error;
        held_.unlock();
        if (!sample.IsUnloaded()) return Held(sample, pathOf);
        if (failed == 0) return vWholeRead::kNotRead;
        if (error) *error = failed;
        return vWholeRead::kFailed;
    }

private:
    Reads& r_;
    Lock& held_;
    WholeRead read_;
};

thread_local const vBetweenPieces* innermostBetween = nullptr;

// Made when the module loads (the audio thread's first request must not construct it) and
// never destroyed: a host may end its process with an instance open, and the worker and the
// audio calls then go on using it until the process is gone.
Reads& reads = *new Reads;

Reads& State() { return reads; }

// A thread that waits for the audio calls blocks the reader when it is the worker or holds
// the gate: an audio call waiting for a piece stops waiting then.
bool BlocksReader() {
    Reads& r = State();
    return r.gate.HeldHere() || r.worker.load(std::memory_order_acquire) == std::this_thread::get_id();
}

const bool probeSet = (vAudioReaders::SetReaderProbe(&BlocksReader), true);

}  // namespace

void vGate::lock() {
    mutex.lock();
    if (depth++ == 0) owner.store(std::this_thread::get_id(), std::memory_order_release);
}

bool vGate::try_lock() {
    if (!mutex.try_lock()) return false;
    if (depth++ == 0) owner.store(std::this_thread::get_id(), std::memory_order_release);
    return true;
}

void vGate::unlock() {
    if (--depth == 0) owner.store(std::thread::id(), std::memory_order_release);
    mutex.unlock();
}

bool vGate::HeldHere() const { return owner.load(std::memory_order_acquire) == std::this_thread::get_id(); }

vGate::vLetGo::vLetGo(vGate& gate) : gate_(gate), levels_(gate.HeldHere() ? gate.depth : 0) {
    for (int32_t i = 0; i < levels_; ++i) gate_.unlock();
}

vGate::vLetGo::~vLetGo() {
    for (int32_t i = 0; i < levels_; ++i) gate_.lock();
}

vBetweenPieces::vBetweenPieces(std::function<void()> step) : step_(std::move(step)), outer_(innermostBetween) {
    innermostBetween = this;
}

vBetweenPieces::~vBetweenPieces() { innermostBetween = outer_; }

const vBetweenPieces* vBetweenPieces::Current() { return innermostBetween; }

bool Request(vSample* sample) {
    uint8_t idle = kIdle;
    if (!sample->loadState.compare_exchange_strong(idle, kQueued, std::memory_order_acq_rel)) return true;
    Reads& r = State();
    if (!r.ring.Push(sample)) {
        sample->loadState.store(kIdle, std::memory_order_release);
        return false;
    }
    r.requested.store(true, std::memory_order_release);
    if (WakeSignal* signal = r.signal.load(std::memory_order_acquire)) signal->Raise();
    return true;
}

bool TakeRequestFlag() { return State().requested.exchange(false, std::memory_order_acq_rel); }

void SetWakeSignal(WakeSignal* signal) {
    Reads& r = State();
    r.worker.store(signal ? std::this_thread::get_id() : std::thread::id(), std::memory_order_release);
    r.signal.store(signal, std::memory_order_release);
}

vGate& Gate() { return State().gate; }

vServed ServeStreams(int32_t pieces, const vPathOf& pathOf, bool waitForGate) {
    Reads& r = State();
    // The steps that need the gate, when it is free (or waited for); false when it was not.
    const auto gateSteps = [&] {
        std::unique_lock<vGate> gate(r.gate, std::defer_lock);
        if (waitForGate) gate.lock();
        else if (!gate.try_lock()) return false;
        Lock held(r.lock);
        r.GateSteps(held, pathOf);
        return true;
    };
    gateSteps();
    {
        Lock held(r.lock);
        for (int32_t n = 0; n < pieces; ++n) {
            vSampleStream* least = nullptr;
            for (const auto& stream : r.streams)
                if (stream->Claimable() && (!least || stream->SecondsRead() < least->SecondsRead())) least = stream.get();
            if (!least) break;
            r.ReadPiece(held, least);
        }
    }
    vAudioReaders::CollectRetired();
    const bool gateFree = gateSteps();
    const Lock held(r.lock);
    r.Drain();
    if (r.streams.empty() && r.queued.empty()) return vServed::kIdle;
    if (r.AnyClaimable() || (gateFree && r.AnyGateWork())) return vServed::kMore;
    // Steps that wait for the gate, or only pieces other threads read now (whose end wakes
    // no one): look again soon.
    return vServed::kGateBusy;
}

vWholeRead ReadWhole(vSample& sample, const vPathOf& pathOf, std::chrono::nanoseconds patience, int* error) {
    if (error) *error = 0;
    Reads& r = State();
    const std::lock_guard<vGate> gate(r.gate);
    // Another thread (the worker, for a note) may have read it whole already, or an edit
    // emptied it.
    if (!sample.IsDelayed()) return Held(sample, pathOf);
    if (sample.filePath.IsEmpty()) return vWholeRead::kNotRead;
    const vBetweenPieces* const between = vBetweenPieces::Current();
    Lock held(r.lock);
    r.Drain();
    vSampleStream* stream = r.Find(&sample);
    if (!stream) stream = r.Start(sample, pathOf);
    WholeReadEntry entry(r, held, sample);
    for (;;) {
        if (stream->NeedsGate()) {
            // The data comes with the last step, unless the read failed.
            r.GateStep(held, stream);
        } else if (stream->Claimable()) {
            if (between) r.ReadPieceLettingGo(held, stream, *between);
            else r.ReadPiece(held, stream);
        } else if (!r.changed.wait_for(held, patience, [stream] { return !stream->claimed; })) {
            // Another thread's piece takes too long.
            return vWholeRead::kTimedOut;
        } else if (between) {
            r.LetGo(held, *between);
        }
        stream = r.Find(&sample);
        if (!stream) return entry.Outcome(sample, pathOf, error);
    }
}

void FileWritten(vSample& sample, const AnsiString& path) {
    // The frames as the file gives them back: a later rewrite that leaves the stamp (within the
    // file system's time resolution) or only moves it (the same bytes copied over) tells by them.
    const vFileStamp written = vFileStamp::Of(path);
    uint64_t digest = 0;
    const bool readBack = FileDigest(path, digest) && vFileStamp::Of(path) == written;
    const std::lock_guard<vGate> gate(State().gate);
    sample.fileRead = {.frames = vFramesSource::kFile,
                       .error = 0,
                       .known = {.stamp = written, .digest = readBack ? std::optional<uint64_t>(digest) : std::nullopt}};
}

bool LastReadFailed(const vSample& sample, int* error) {
    const std::lock_guard<vGate> gate(State().gate);
    if (error) *error = sample.fileRead.error;
    return sample.fileRead.frames == vFramesSource::kFailed;
}

void Cancel(vSample* sample) {
    // Never skipped for an idle sample: a request entered after an earlier Cancel looked
    // leaves the sample in the ring while it is idle, and the data of a changed file is
    // installed (ReplaceData) after its stream has left, with the gate held.
    Reads& r = State();
    const std::lock_guard<vGate> gate(r.gate);
    Lock held(r.lock);
    r.DrainClaimed();
    r.queued.erase(std::remove(r.queued.begin(), r.queued.end(), sample), r.queued.end());
    if (vSampleStream* stream = r.Find(sample)) {
        // A piece under way ends first; then nothing more is written into the sample.
        r.changed.wait(held, [stream] { return !stream->claimed; });
        stream->Cancel();
        r.Remove(stream);
    }
    sample->loadState.store(kIdle, std::memory_order_release);
}

}  // namespace vSampleReads
