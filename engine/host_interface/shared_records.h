#pragma once
// The two records of an instance that other threads read and write: the hardware settings,
// changed by the editor on the user-interface thread while the hub's worker saves them and
// reloads them when another instance changed them, and the bank header, written by bank
// chunks (the host's threads), the editor and sync commands while the worker reads the
// link, the stamps and the library names. After construction every read and write of
// vSampConfig::hardSet and vSampler::bankHeader goes through these, under one lock.
//
// Threads: any but the audio thread. A change must not call back into these.
#include <functional>

#include "instruments/chunks/bank_records.h"
#include "registry_settings.h"

class vSampConfig;
class vSampler;

HardSetRecord HardSetOf(const vSampConfig& config);
void ChangeHardSet(vSampConfig& config, const std::function<void(HardSetRecord&)>& change);

vBankHeader BankHeaderOf(const vSampler& sampler);
void ChangeBankHeader(vSampler& sampler, const std::function<void(vBankHeader&)>& change);
