#include "delayed_samples.h"

#include "failed_load.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"
#include "instruments/waves/wave_file_stamp.h"
#include "platform/win/windows/message_pump.h"
#include "storage/system/message_boxes.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace {

// How often the windows are painted while a wave is read: often enough that the editor does
// not look stuck, seldom enough to cost the read little.
constexpr std::chrono::milliseconds kPaintEvery{40};

// Between the pieces of a read: the thread's windows show what is exposed or changed (the
// first time at once, then at most every kPaintEvery); input waits for the next idle pass.
std::function<void()> KeepPainting() {
    return [last = std::chrono::steady_clock::time_point()]() mutable {
        const auto now = std::chrono::steady_clock::now();
        if (last != std::chrono::steady_clock::time_point() && now - last < kPaintEvery) return;
        RunPaintStep();
        last = std::chrono::steady_clock::now();
    };
}

// What the question found of one wave.
struct Held {
    vSampleReads::vWholeRead outcome = vSampleReads::vWholeRead::kRead;
    int error = 0;
    AnsiString file;  // the wave's file, when the wave does not hold it
    bool hasData = false;

    bool Whole() const { return outcome == vSampleReads::vWholeRead::kRead; }
};

// Which waves a road asks about; the others pass.
enum class Asked {
    kUnread,  // those whose data only their file holds (read whole)
    kEvery,   // every wave
    kRead,    // those that hold data, or whose last read failed (read again)
};

// Whether the wave holds its file's whole present content, said in no box.
Held Ask(vSampler& sampler, vInstr& instr, vSample& sample, Asked asked) {
    vSampler& home = sampler.FolderHome(instr);
    Held held;
    // The hub's worker fills samples under the gate; a read it has under way is finished here
    // with it. Between pieces the gate is let go: the worker starts the reads of notes played
    // meanwhile, and the windows keep painting. A wave that names no file has nothing a file
    // could give; one an edit emptied is asked about the frames it was cut from.
    const vReadsKeepPainting painting;
    const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    const bool passed = (asked == Asked::kUnread && !sample.IsDelayed()) ||
                        (asked == Asked::kRead && sample.IsDelayed() && !vSampleReads::LastReadFailed(sample));
    const bool nothingToAsk = sample.filePath.IsEmpty() || passed;
    if (!nothingToAsk && !home.LoadDelayedSample(instr, sample, &held.outcome, &held.error))
        held.file = home.ResolveLibraryPath(sample.filePath);
    held.hasData = !sample.IsUnloaded();
    return held;
}

// The box waits for the user with the gate let go: notes go on reading meanwhile.
bool Said(const Held& held) {
    if (held.Whole()) return true;
    ReportFailedRead(held.file, held.outcome, held.error);
    return false;
}

// The same file however named: written over, the other would change too.
bool SameFile(const AnsiString& one, const AnsiString& other) {
    const vFileStamp a = vFileStamp::Of(one);
    const vFileStamp b = vFileStamp::Of(other);
    return a.Found() && b.Found() && a.device == b.device && a.inode == b.inode;
}

// A wave with no data, or whose own file is the target, refuses the write; else the first
// that does not hold its file asks the user.
bool MayWrite(const std::vector<Held>& waves, const AnsiString& target, const char* what) {
    const Held* asked = nullptr;
    for (const Held& held : waves) {
        if (held.Whole()) continue;
        if (!held.hasData || SameFile(held.file, target)) return Said(held);
        if (!asked) asked = &held;
    }
    return !asked || AskYesNo(FailedReadText(asked->file, asked->outcome, asked->error) + "\n\nWrite " + what +
                                  " as it is to " + target + " ?",
                              "Stop");
}

}  // namespace

vReadsKeepPainting::vReadsKeepPainting() : between_(KeepPainting()) {}

bool ReadDelayedSample(vSampler& sampler, vInstr& instr, vSample& sample) {
    return Said(Ask(sampler, instr, sample, Asked::kUnread));
}

bool ReadDelayedSamples(vSampler& sampler, vInstr& instr) {
    if (!instr.HasDelayedSamples()) return true;
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i)
        if (!ReadDelayedSample(sampler, instr, *instr.samples[i])) return false;
    return true;
}

bool HoldsItsFile(vSampler& sampler, vInstr& instr, vSample& sample) {
    return Said(Ask(sampler, instr, sample, Asked::kEvery));
}

bool HoldTheirFiles(vSampler& sampler, vInstr& instr) {
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i)
        if (!HoldsItsFile(sampler, instr, *instr.samples[i])) return false;
    return true;
}

bool LibraryHoldsItsFiles(vSampler& sampler, bool unreadToo) {
    const Asked asked = unreadToo ? Asked::kEvery : Asked::kRead;
    vInstrLibrary* own = sampler.ownLibrary.get();
    vInstrLibrary* active = sampler.activeLibrary.load();
    for (vInstrLibrary* library : {own, active != own ? active : nullptr}) {
        for (int32_t i = 0; library && i < library->instruments.GetCount(); ++i) {
            vInstr& instr = *library->instruments[i];
            for (int32_t w = 0; w < instr.samples.GetCount(); ++w)
                if (!Said(Ask(sampler, instr, *instr.samples[w], asked))) return false;
        }
    }
    return true;
}

bool MayWriteWaveTo(vSampler& sampler, vInstr& instr, vSample& sample, const AnsiString& target) {
    return MayWrite({Ask(sampler, instr, sample, Asked::kEvery)}, target, "the wave");
}

bool MayWriteInstrTo(vSampler& sampler, vInstr& instr, const AnsiString& target) {
    std::vector<Held> waves;
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i) waves.push_back(Ask(sampler, instr, *instr.samples[i], Asked::kEvery));
    return MayWrite(waves, target, "the instrument");
}

bool IsItsFile(vSampler& sampler, vInstr& instr, const vSample& sample, const AnsiString& path) {
    return !sample.filePath.IsEmpty() && SameFile(sampler.FolderHome(instr).ResolveLibraryPath(sample.filePath), path);
}
