#pragma once
// vSampleReads: the process-wide queue through which notes ask for the wave data of samples
// that were created without it (the samples of a library folder), and the streams that
// read it (sample_stream.h).
//
// A sample is idle (no read asked for), queued or being read (vSample::loadState); a
// queued sample gets a stream when one of the kStreams places is free, and one stream reads
// it: the hub's worker reads its pieces, least read stream first (ServeStreams), and a
// thread that needs a sample's whole data at once (the editor's save of a library wave)
// reads pieces of the same stream itself (ReadWhole), taking turns with the worker; it may
// let go of everything between pieces to do other work of its own (vBetweenPieces).
//
// Threads: Request is for the audio threads: it takes no lock, allocates nothing and never
// waits. Everything else runs on other threads. Two locks: the gate, which every thread
// holds that touches a sample's data and head fields (the editor, a thread freeing data),
// and the reads' own lock around the queue, the streams and the publishing of pieces, held
// only briefly and never while waiting for anything else. File work runs with neither
// held. The worker never waits for the gate, so a thread that holds the gate may wait for
// a piece; and no one who holds either waits for an audio call that may be waiting for a
// piece (the one exception, a changed file's data, tells the audio calls to stop waiting).
#include "platform/vcl/core/ansi_string.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class vSample;
class WakeSignal;

namespace vSampleReads {

enum : uint8_t { kIdle = 0, kQueued = 1, kReading = 2 };

// The queue's room; a request beyond it is refused.
constexpr uint32_t kCapacity = 256;
// Streams under way at once; more queued samples wait for a place.
constexpr int32_t kStreams = 16;

// Audio thread: asks for the sample's data. True when the sample is queued or being read
// (by this request or an earlier one); false when the queue is full.
bool Request(vSample* sample);

// Whether a request came since the last call. Any thread.
bool TakeRequestFlag();

// The worker's signal, raised by every request that queues a sample (null: none). The
// worker sets it before it looks for requests and takes it away before the signal goes.
void SetWakeSignal(WakeSignal* signal);

// The gate: a recursive mutex held by every thread that touches a sample's data or head
// fields while a stream may be reading it, and by every Cancel. It knows whether the
// calling thread holds it.
class vGate {
public:
    void lock();
    bool try_lock();
    void unlock();
    bool HeldHere() const;

    // While it lives, the calling thread holds none of the gate's levels: it lets go of all it
    // held (none or several) and takes as many back when it goes.
    class vLetGo {
    public:
        explicit vLetGo(vGate& gate);
        ~vLetGo();
        vLetGo(const vLetGo&) = delete;
        vLetGo& operator=(const vLetGo&) = delete;

    private:
        vGate& gate_;
        int32_t levels_;
    };

private:
    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner{};
    int32_t depth = 0;  // the owner's
};
vGate& Gate();

// The path a sample's wave file has now (called with the gate held); empty: none.
using vPathOf = std::function<AnsiString(const vSample&)>;

// What the worker's round left.
enum class vServed {
    kIdle,      // nothing queued, no stream under way
    kMore,      // pieces are left to read: come back at once
    kGateBusy,  // only steps that need the gate are left, and another thread holds it
};

// The worker: starts streams for queued samples, reads up to `pieces` pieces (least read
// stream first) and takes the steps that need the gate when the gate is free (with
// `waitForGate`, waiting for it: only where no one can hold it while waiting for the worker).
vServed ServeStreams(int32_t pieces, const vPathOf& pathOf, bool waitForGate = false);

enum class vWholeRead { kRead, kNotRead, kEndedEarly, kTimedOut, kFailed, kChanged };
// A non-audio thread that needs the whole data of a sample now, holding the gate (once or
// more): reads its stream's pieces (one is started unless the sample is queued or read
// already), waiting while another thread reads a piece, until the data is the sample's.
// kRead: the sample has its data (read now, or before by whichever thread), or an edit emptied
// it, and its frames are (or were cut from) its file's present content, or the user's own. A
// file counts as changed only where its content did: one whose stamp moved while its frames
// stayed (touched, or the same bytes copied over it) still holds the sample's. kNotRead: it
// names no file, or its file did not open as a wave. kEndedEarly: the file became shorter while
// it was read, now or by an earlier read (said every time until the file is read whole again or
// the user gives the sample another wave, and also of what an edit or its undo makes of those
// frames); the sample has the frames it still held. kChanged: the file's frames are not those
// the sample last read whole from it or wrote to it (another program wrote it, also in place at
// its old size and time), or it was written while it was read: the sample does not hold the
// file's present content. kTimedOut: another thread's piece took longer than `patience`.
// kFailed: the file did not open or a read of it failed (the system's error number in `error`
// when given); the sample stays without its data. With a vBetweenPieces of the calling thread,
// its pieces are read and its step run with the gate and the reads' lock let go.
vWholeRead ReadWhole(vSample& sample, const vPathOf& pathOf, std::chrono::nanoseconds patience,
                     int* error = nullptr);

// While one lives, the whole reads of the thread that made it (ReadWhole) hold neither the
// gate (none of the thread's levels) nor the reads' lock while they read a piece themselves,
// and after each piece read, by whichever thread, run `step` with both let go: the thread's
// own work goes on between pieces (the editor keeps its windows painting), and so does the
// worker's work that needs the gate (the streams of notes that ask meanwhile). The read finds
// its stream again afterwards: the worker may have read the rest and ended it meanwhile. The
// sample must not be freed during the read. The innermost one of a thread serves.
class vBetweenPieces {
public:
    explicit vBetweenPieces(std::function<void()> step);
    ~vBetweenPieces();
    vBetweenPieces(const vBetweenPieces&) = delete;
    vBetweenPieces& operator=(const vBetweenPieces&) = delete;

    // The calling thread's innermost one, or null.
    static const vBetweenPieces* Current();
    void Step() const { step_(); }

private:
    std::function<void()> step_;
    const vBetweenPieces* outer_;
};

// Non-audio threads; each takes the gate. The sample's data was just written whole to the
// file at `path`, which now holds it (read back: the digest of its frames tells a later
// rewrite that leaves the stamp, or a copy of the same bytes that moves it). Whether the last
// read of its file failed (since when no read of it ended), and the system's error number then.
void FileWritten(vSample& sample, const AnsiString& path);
bool LastReadFailed(const vSample& sample, int* error = nullptr);

// Any non-audio thread, once no audio call can find the sample any more or its data is
// about to be freed: takes it out of the queue and ends its stream (waiting while a piece of
// it is being read). Takes the gate.
void Cancel(vSample* sample);

}  // namespace vSampleReads
