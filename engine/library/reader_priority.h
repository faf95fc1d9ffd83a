#pragma once
// The priority the hub's worker reads sample data at. A host's audio thread runs at a
// real-time priority, so on a busy machine a reader at the normal priority comes late to
// the pieces a voice needs next. The worker therefore waits for and reads pieces at a
// real-time priority just below the highest an audio thread was seen at, where the system
// allows it, and does its other work (windows, tasks, recordings) at the normal priority.
// While no audio thread was seen at a real-time priority (above the lowest) it reads at the
// normal priority too: a reader above the audio thread would take the processor from it.
// Where the system refuses, it stays at the normal priority and says nothing.
//
// Threads: NoteAudioThread is for the audio threads (two system calls, no lock, no
// allocation); the rest for the worker only.
namespace vReaderPriority {

// Audio thread: notes the real-time priority the calling thread runs at, if any.
void NoteAudioThread();
// Worker: the reads' priority from now on (waiting for work included).
void ForReads();
// Worker: the normal priority from now on.
void ForOtherWork();
// The real-time priority the reads run at now; 0 at the normal priority (any thread).
int ReadsPriority();

}  // namespace vReaderPriority
