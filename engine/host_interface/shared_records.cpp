/*
 * Copies out or edits in place two records, each under one process-wide mutex, so a copy never
 * catches a change made here half done.
 */
#include "shared_records.h"

#include "tolvsampler.h"

#include <mutex>

namespace {

// Built on first use; all instances share it, so a slow change in one holds up the others.
std::mutex& RecordsLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

HardSetRecord HardSetOf(const vSampConfig& config) {
    const std::lock_guard<std::mutex> hold(RecordsLock());
    // The copy is complete before the guard unlocks.
    return config.hardSet;
}

void ChangeHardSet(vSampConfig& config, const std::function<void(HardSetRecord&)>& change) {
    const std::lock_guard<std::mutex> hold(RecordsLock());
    change(config.hardSet);
}

vBankHeader BankHeaderOf(const vSampler& sampler) {
    const std::lock_guard<std::mutex> hold(RecordsLock());
    return sampler.bankHeader;
}

void ChangeBankHeader(vSampler& sampler, const std::function<void(vBankHeader&)>& change) {
    const std::lock_guard<std::mutex> hold(RecordsLock());
    // If the change throws, the lock is released but fields already written stay changed.
    change(sampler.bankHeader);
}
