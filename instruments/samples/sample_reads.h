#pragma once
// vSampleReads: the process-wide queue through which notes ask for the wave data of samples
// that were created without it (the samples of a library folder), and the one reader that
// serves it.
//
// A sample is idle (no read asked for), queued or being read (vSample::loadState); only
// a queued sample is read, so there is exactly one reader per sample.
//
// Threads: Request is for the audio threads: it takes no lock, allocates nothing and never
// waits. The reader (one thread) takes requests with Next and ends each with Finish, holding
// Gate() whenever it touches a sample; it may let the gate go while it reads a file, and
// must then check Cancelled() once it holds it again. Every thread that frees a sample's
// data or destroys a sample calls Cancel first (vSample does so itself).
#include <cstdint>
#include <mutex>

class vSample;
class WakeSignal;

namespace vSampleReads {

enum : uint8_t { kIdle = 0, kQueued = 1, kReading = 2 };

// The queue's room; a request beyond it is refused.
constexpr uint32_t kCapacity = 256;

// Audio thread: asks for the sample's data. True when the sample is queued or being read
// (by this request or an earlier one); false when the queue is full.
bool Request(vSample* sample);

// Whether a request came since the last call. Any thread.
bool TakeRequestFlag();

// The reader's signal, raised by every request that queues a sample (null: none). The
// reader sets it before it looks for requests and takes it away before the signal goes.
void SetWakeSignal(WakeSignal* signal);

// Held by the reader while it touches a sample, and by every Cancel.
std::recursive_mutex& Gate();

// The reader, holding the gate: the oldest queued sample, which becomes the one being read
// (null when none is queued).
vSample* Next();
// The reader, holding the gate: whether the sample being read was cancelled meanwhile (it
// may be gone: touch it no more).
bool Cancelled();
// The reader, holding the gate: the read is over; a sample not cancelled goes back to idle.
void Finish();

// Any non-audio thread, once no audio call can find the sample any more or its data is
// about to be freed: takes it out of the queue, and makes a read under way of it count as
// cancelled. Waits while the reader holds the gate.
void Cancel(vSample* sample);

}  // namespace vSampleReads
