// The samples' usage counters (how many notes played each): counted by the audio thread at
// note on, and cleared by it when the editor asks. An instance linked to the library counts
// on the same samples from its own audio thread: every access is atomic.
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"

void vSampler::ClearUsageInfo() {
    vInstrLibrary& library = *ownLibrary;
    // No note reaches these any more: nothing counts on them.
    for (vInstr* instr = library.instruments.First(); instr; instr = library.instruments.Next())
        if (!library.IsPlaced(instr)) instr->ClearUsage();
    usageClearWanted.store(true, std::memory_order_release);
}

void vSampler::TakeUsageClear() {
    if (!usageClearWanted.load(std::memory_order_relaxed) || !usageClearWanted.exchange(false, std::memory_order_acquire))
        return;
    const vInstrLibrary& library = *ownLibrary;
    for (int32_t bank = 0; bank < vInstrLibrary::kBankCount; ++bank)
        for (int32_t program = 0; program < vInstrLibrary::kProgramCount; ++program) {
            const vInstr* instr = library.GetInstr(bank, program);
            if (!instr) continue;
            for (int32_t i = 0; i < instr->SampleTableLength(); ++i)
                if (vSample* sample = instr->GetSample(i))
                    std::atomic_ref<int32_t>(sample->usage).store(0, std::memory_order_relaxed);
        }
}
