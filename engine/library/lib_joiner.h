#pragma once
// vLibJoiner: the hub that the plug-in instances of one process share. It registers the
// instances, hands out their creation stamps (instance ids) and library names, lets one
// instance play from another's library, keeps the editors' shared clipboards and
// remembers the voices whose playback positions the editor draws.
//
// Threads: the hub owns the process's worker thread (lib_joiner_worker.cpp), started by
// the first call that needs it and stopped with the hub. The worker reads the sample data
// that notes ask for (vSampleReads), runs the tasks handed to it, pumps the messages and
// timers of the windows it created (the instances' hidden windows) and finishes the
// recorders' work. It sleeps until one of these comes: audio threads raise its signal
// (workerSignal) without a lock when they queue a read or count a recorder's notice, the
// window model raises it for a posted message, and it wakes for its windows' timers. The registry is changed on the worker only; its names and clipboards
// are used on the host's non-audio threads (construction, destruction, the editors). The
// watched-voice slots are the one part the audio threads write (through the closures the
// instances install); they are atomics, claimed and cleared by compare-and-swap.
//
// The hub exists from the first instance's construction to the destruction of the
// instance that leaves it empty; GetLibJoiner() is null outside that time. A host that ends
// its process with an instance open ends it with the worker still running: the process-wide
// state the worker, the hidden windows and the audio calls use is never destroyed.
#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "foundation/varray.h"
#include "instruments/samples/sample_reads.h"
#include "platform/win/system/wake_signal.h"
#include "platform/win/system/win_types.h"
#include "storage/files/mfile.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct vBankHeader;
class vConvHolder;
class vConverter;
class vInstr;
class vSampler;
struct WInst;

class vLibJoiner {
public:
    static constexpr int32_t kWatchedVoices = 8;

    // true: makes the hub when there is none; false: destroys the hub when there is one.
    static void Create(bool create);

    vLibJoiner();
    // Stops the worker (after the work it has begun), then hands the converter back to its
    // library and unloads it.
    ~vLibJoiner();
    vLibJoiner(const vLibJoiner&) = delete;
    vLibJoiner& operator=(const vLibJoiner&) = delete;

    // Non-audio threads. Post runs the task on the worker later; RunOnWorker returns once
    // it ran there (at once on the worker itself). The tasks run in the order posted.
    void Post(std::function<void()> task);
    void RunOnWorker(const std::function<void()>& task);
    // Returns once the worker has read every sample asked for and dispatched every message
    // posted to its windows before the call.
    void WaitForWorker();
    // The worker: reads pieces of the samples asked for (with readAll, all of them, waiting
    // for the gate where it must); what is left.
    vSampleReads::vServed ReadRequestedSamples(bool readAll);

    // Into the first free slot, else appended (on the worker); its creation stamp becomes the
    // first from its own on that no registered instance holds (two made at once may have read
    // the clock alike).
    void RegisterInstance(vSampler* instance);
    // Clears the instance's watched voices and its slot, then every other instance that
    // played from its library goes back to its own.
    void UnregisterInstance(vSampler* instance);
    // Calls visit with each registered instance, on the calling thread. An instance being
    // closed meanwhile stays registered, and so alive, until the visits are over; visit must
    // not register, unregister or look instances up itself.
    void VisitInstances(const std::function<void(vSampler&)>& visit) const;
    // Sums the instances' sounding voices into totalVoices; returns how many are registered.
    // Any non-audio thread.
    int32_t SumVoices();
    vSampler* FirstInstance() const;
    // The first instance whose creation stamp lies within 1e-6 day of the stamp.
    vSampler* FindById(double stamp) const;
    // The current time (days since 1899-12-30, local), at least 1e-6 day away from every
    // registered instance's stamp: waits a millisecond at a time until it is.
    double NewInstanceId() const;
    // A restore's bank header into the instance's, with the creation stamp it saved unless
    // another registered instance holds that one (one saved bank restored into two): that one
    // keeps it, and this instance takes the first stamp from now on that none holds. Under the
    // registry's lock, so that two restores at once never take one stamp.
    void TakeRestoredHeader(vSampler& instance, const vBankHeader& restored) const;
    // The format (one %d) with n = 1, 2, ...: the first name no registered instance's
    // library has; empty when every one is taken.
    void NewLibraryName(const char* format, qx& name) const;
    // vSampler::OnRegisteredMessage on every registered instance but the one to skip.
    void Broadcast(vSampler* skip, UINT message, LPARAM lParam);

    // Every instance ends the voices on the instrument (waiting for the audio calls under
    // way); with clear the instrument is then emptied: no sample, only profile 0 "main".
    // Non-audio threads.
    void ReleaseInstr(vInstr* instr, vSampler* caller, bool clear);
    // Every instance releases the voices of all its channels, or puts all its channels'
    // controllers back to their defaults, at the start of its next audio call. Any
    // thread: a request only counts up a process-wide number (no lock, no allocation).
    static uint32_t ReleaseAllVoices();
    static uint32_t ResetAllChannels();
    static inline std::atomic<uint32_t> releaseAllRequests{0};
    static inline std::atomic<uint32_t> resetAllRequests{0};

    // The converter of the library "melbrix" (the converter path of the first instance,
    // else the plug-in's folder), loaded on first use and kept until the hub goes; null
    // without an instance or when it does not load (tried again at the next call). Any
    // non-audio thread: an editor and a host's restore may ask at once.
    vConverter* GetConverter();
    // The stop box when there is no converter.
    void WarnIfNoConverter();

    // No watched instrument, all slots empty.
    void ResetWatched();
    void ClearWatchedVoices();
    // Audio threads (through the closures): lock-free, no allocation. A voice that finds
    // all slots taken is not recorded; removing clears the first slot holding the voice.
    void AddWatchedVoice(WInst* voice);
    void RemoveWatchedVoice(WInst* voice);

    // The last sum, written whole by whichever thread summed (a host thread closing an
    // instance, an editor's idle pass) and read by any.
    std::atomic<int32_t> totalVoices{0};
    qx lastLibraryFile;                 // last library file chosen in any editor
    // A null slot is free. Written on the worker under instancesLock; read under it on any
    // other thread.
    vArray<vSampler*> instances;
    mutable std::mutex instancesLock;
    FOBJLIST<mFile> copiedInstruments;  // the editors' shared clipboards
    FOBJLIST<mFile> copiedSamples;
    FOBJLIST<mFile> copiedProfiles;
    std::mutex clipboardLock;  // guards the three clipboards; never taken by an audio thread
    // The list text of the bank last opened in any editor; editors on several threads share it.
    AnsiString SharedListText() const;
    void SetSharedListText(const AnsiString& text);
    std::atomic<vInstr*> watchedInstr{nullptr};  // set by the editor; not owned
    std::atomic<WInst*> watchedVoices[kWatchedVoices] = {};
    // What the editor draws of the voice in each watched slot, published by the audio
    // thread of the voice's instance at the start of each call; each field is written
    // whole, and the editor reads a view only while its slot holds a voice.
    struct vWatchedView {
        static constexpr int32_t kCurves = 5;
        std::atomic<const void*> sample{nullptr};  // compared only
        std::atomic<int32_t> profile{0};
        std::atomic<uint32_t> frame{0};            // whole frames into the data
        std::atomic<uint32_t> activeCurves{0};     // bit per curve slot: bound and switched on
        std::atomic<double> curvePosition[kCurves] = {};
        std::atomic<float> curveValue[kCurves] = {};
    };
    vWatchedView watchedViews[kWatchedVoices];
    std::unique_ptr<vConvHolder> convHolder;
    std::mutex converterLock;  // guards the converter's load
    // Wakes the worker; Raise is fit for audio threads.
    WakeSignal workerSignal;

private:
    // UnregisterInstance's work, on the worker.
    void RemoveInstance(vSampler* instance);
    // Under instancesLock: the first registered instance other than `except` whose creation
    // stamp lies within 1e-6 day of the stamp.
    vSampler* FindByIdLocked(double stamp, const vSampler* except) const;
    // Under instancesLock: wanted when no registered instance but `except` holds it, else the
    // first stamp from `from` on that none holds.
    double UnheldStampLocked(double wanted, double from, const vSampler* except) const;
    void StartWorker();
    void WorkerLoop();
    // One round of the worker's own work: sample reads (all of them, or what is asked for
    // and under way), the recorders, the window messages and timers. The longest the worker
    // may sleep after it, in milliseconds (0: come back at once).
    DWORD ServeRound(bool readAll);
    bool readsUnderWay = false;  // the worker's: streams were left at its last round
    mutable std::mutex listTextLock;
    AnsiString sharedListText;

    std::thread worker;
    std::atomic<std::thread::id> workerId{};
    std::mutex workerLock;  // guards the task list, the stop flag and the start
    std::deque<std::function<void()>> workerTasks;
    bool workerStopping = false;
};

// The hub, or null.
vLibJoiner* GetLibJoiner();
