/*
 * Keeps the one hub that the sampler instances share: the list of registered instances, the
 * converter, the watched voices, a shared list text and the request counters. Instances register
 * before others can find them by stamp or order, and unregistering empties their slot for a later
 * one to reuse. Separate locks guard the instance list, the list text and the converter, while the
 * watched voices and the counters are atomics. Methods ending in Locked expect the caller to hold
 * the instance lock.
 */
#include "lib_joiner.h"

#include "engine/import/conv_holder.h"
#include "engine/host_interface/plugin_path.h"
#include "engine/host_interface/shared_records.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/live_edit/audio_readers.h"
#include "instruments/model/instr.h"
#include "storage/system/message_boxes.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

std::atomic<vLibJoiner*> hub{nullptr};

// Stamps closer than this (in days, 86.4 ms) name the same instance.
constexpr double kStampTolerance = 1e-6;
// Days from 1899-12-30 to 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
// One below the largest int32_t, so the loop counter can pass it without overflowing.
constexpr int32_t kLastLibraryNumber = 2147483646;
constexpr char kConverterFile[] = "\\melbrix.dll";
constexpr char kNoConverterText[] =
    "Can`t find 'melbrix.dll' - samples importing not possible ! Try to find this file and place it to the plugin "
    "folder.";

// The local date and time as days since 1899-12-30.
double LocalDaysNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const double seconds = static_cast<double>(now.tv_sec) + static_cast<double>(local.tm_gmtoff) +
                           static_cast<double>(now.tv_nsec) * 1e-9;
    // Noon on 1970-01-01 local time is 43200 s, thus 0.5 + 25569 = 25569.5.
    return seconds / kSecondsPerDay + kUnixEpochDays;
}

bool HasLibraryName(const vSampler& instance, const char* name) {
    const vBankHeader header = BankHeaderOf(instance);
    // The stored name may fill its field without a terminator, so the length is counted up to the
    // field's size.
    int32_t length = 0;
    while (length < vBankHeader::kNameBytes && header.libraryName[length]) ++length;
    return std::strlen(name) == static_cast<size_t>(length) && std::memcmp(header.libraryName, name, length) == 0;
}

}  // namespace

vLibJoiner* GetLibJoiner() { return hub.load(std::memory_order_acquire); }

// Creating again keeps the hub that exists; there is no count of users, so a single call with
// false deletes it. Pointers fetched earlier are dead after that.
void vLibJoiner::Create(bool create) {
    vLibJoiner* current = GetLibJoiner();
    if (create) {
        if (!current) hub.store(new vLibJoiner, std::memory_order_release);
        return;
    }
    if (!current) return;
    // The pointer is withdrawn before the delete, so later calls of GetLibJoiner get null.
    hub.store(nullptr, std::memory_order_release);
    delete current;
}

vLibJoiner::vLibJoiner() : convHolder(std::make_unique<vConvHolder>()) { ResetWatched(); }

void vLibJoiner::RegisterInstance(vSampler* instance) {
    RunOnWorker([this, instance] {
        // The stamp check and the taking of a slot share one hold of the lock, so two instances
        // cannot register with the same stamp.
        const std::lock_guard<std::mutex> hold(instancesLock);
        const double stamp = BankHeaderOf(*instance).instanceId;
        // The header is written only when the stamp was held by another instance and had to move.
        if (const double unheld = UnheldStampLocked(stamp, stamp, instance); unheld != stamp)
            ChangeBankHeader(*instance, [unheld](vBankHeader& header) { header.instanceId = unheld; });
        // A slot emptied by RemoveInstance is used again before the array grows, which is why each
        // walk over the array tests for null.
        for (int32_t i = 0; i < instances.count; ++i) {
            if (!instances.data[i]) {
                instances.data[i] = instance;
                return;
            }
        }
        instances.Add(instance);
    });
}

void vLibJoiner::UnregisterInstance(vSampler* instance) {
    RunOnWorker([this, instance] { RemoveInstance(instance); });
}

void vLibJoiner::RemoveInstance(vSampler* instance) {
    for (std::atomic<WInst*>& slot : watchedVoices) {
        WInst* voice = slot.load();
        // The exchange clears the slot only if it still holds the voice just read, so a voice put
        // there meanwhile stays.
        if (voice && voice->owner == instance) slot.compare_exchange_strong(voice, nullptr);
    }
    {
        const std::lock_guard<std::mutex> hold(instancesLock);
        for (int32_t i = 0; i < instances.count; ++i) {
            if (instances.data[i] == instance) {
                instances.data[i] = nullptr;
                break;
            }
        }
    }
    for (int32_t i = 0; i < instances.count; ++i)
        if (vSampler* other = instances.data[i]; other && other != instance) other->UnlinkFrom(instance);
}

// The lock is held during every visit and is not recursive: the visitor must not call anything
// here that takes it, such as FindById.
void vLibJoiner::VisitInstances(const std::function<void(vSampler&)>& visit) const {
    const std::lock_guard<std::mutex> hold(instancesLock);
    for (int32_t i = 0; i < instances.count; ++i)
        if (vSampler* instance = instances.data[i]) visit(*instance);
}

// Stores the sum of the voice counts in totalVoices and returns the number of registered
// instances, not of voices.
int32_t vLibJoiner::SumVoices() {
    const std::lock_guard<std::mutex> hold(instancesLock);
    int32_t registered = 0;
    int32_t voices = 0;
    for (int32_t i = 0; i < instances.count; ++i) {
        if (const vSampler* instance = instances.data[i]) {
            ++registered;
            voices += instance->activeVoiceCount.load(std::memory_order_relaxed);
        }
    }
    totalVoices.store(voices, std::memory_order_relaxed);
    return registered;
}

// The lowest filled slot wins, not the longest registered: if A leaves slot 0 while B sits in slot
// 1, a new C takes slot 0 and is first.
vSampler* vLibJoiner::FirstInstance() const {
    const std::lock_guard<std::mutex> hold(instancesLock);
    for (int32_t i = 0; i < instances.count; ++i)
        if (instances.data[i]) return instances.data[i];
    return nullptr;
}

vSampler* vLibJoiner::FindById(double stamp) const {
    const std::lock_guard<std::mutex> hold(instancesLock);
    return FindByIdLocked(stamp, nullptr);
}

// The exception lets an instance look for others with its stamp without finding itself.
vSampler* vLibJoiner::FindByIdLocked(double stamp, const vSampler* except) const {
    for (int32_t i = 0; i < instances.count; ++i) {
        vSampler* instance = instances.data[i];
        if (instance && instance != except && std::fabs(BankHeaderOf(*instance).instanceId - stamp) < kStampTolerance)
            return instance;
    }
    return nullptr;
}

// Returns wanted unchanged when it is free. Otherwise it walks up from the other stamp in steps of
// the tolerance until no instance but the excepted one is that near. The caller keeps the lock
// until the result is stored, or another instance could take the stamp.
double vLibJoiner::UnheldStampLocked(double wanted, double from, const vSampler* except) const {
    if (!FindByIdLocked(wanted, except)) return wanted;
    double stamp = from;
    while (FindByIdLocked(stamp, except)) stamp += kStampTolerance;
    return stamp;
}

void vLibJoiner::TakeRestoredHeader(vSampler& instance, const vBankHeader& restored) const {
    vBankHeader header = restored;
    const std::lock_guard<std::mutex> hold(instancesLock);
    // A restored stamp stays if no other instance holds it, so the same bank loaded into a second
    // instance gets a new one, searched from the present time.
    header.instanceId = UnheldStampLocked(header.instanceId, LocalDaysNow(), &instance);
    ChangeBankHeader(instance, [&header](vBankHeader& held) { held = header; });
}

// Waits for the clock to move out of reach of a held stamp, which can take about 86 ms for one
// just made. The lock is taken anew for each look, not held through the sleep. The stamp is not
// reserved: it counts as held only once a registered instance has it in its header.
double vLibJoiner::NewInstanceId() const {
    double stamp = LocalDaysNow();
    while (FindById(stamp)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stamp = LocalDaysNow();
    }
    return stamp;
}

// Tries the format with 1, 2, 3 and so on and gives the first name no instance's library has. With
// "Lib %d" and "Lib 1" taken, the result is "Lib 2". The name is empty when none is free. The
// format must take a single int, and longer names are cut to the field.
void vLibJoiner::NewLibraryName(const char* format, qx& name) const {
    char candidate[vBankHeader::kNameBytes] = {};
    char previous[vBankHeader::kNameBytes] = {};
    for (int32_t n = 1; n <= kLastLibraryNumber; ++n) {
        std::snprintf(candidate, sizeof candidate, format, n);
        // A format that ignores the number gives one name only.
        if (n > 1 && std::strcmp(candidate, previous) == 0) break;
        std::memcpy(previous, candidate, sizeof previous);
        bool taken = false;
        VisitInstances([&](vSampler& instance) { taken = taken || HasLibraryName(instance, candidate); });
        if (!taken) {
            name = candidate;
            return;
        }
    }
    name = "";
}

// A null skip leaves no instance out.
void vLibJoiner::Broadcast(vSampler* skip, UINT message, LPARAM lParam) {
    for (int32_t i = 0; i < instances.count; ++i)
        if (vSampler* instance = instances.data[i]; instance && instance != skip)
            instance->OnRegisteredMessage(message, lParam);
}

// Ends the voices that reach the instrument and, with clear, empties it down to a bare "main"
// profile. The voices go first because the samples they read are deleted next. Without clear the
// samples and profiles stay.
void vLibJoiner::ReleaseInstr(vInstr* instr, vSampler* caller, bool clear) {
    if (!instr) return;
    // An instrument about to be emptied is let go by the caller's editor too.
    if (clear && caller) caller->StopInstrumentVoices(instr);
    else vAudioReaders::EndVoicesReaching(instr);
    if (!clear) return;
    while (instr->samples.GetCount() > 0) instr->DeleteSample(instr->samples[0]->header.index);
    // Slot 0 is left out because the instrument keeps its main profile, which the last line
    // creates if it is absent.
    for (int32_t i = 1; i < vInstr::kProfileSlots; ++i)
        if (instr->GetProfile(i)) instr->DeleteProfile(i, false);
    instr->GetOrCreateProfile(0, "main");
}

// The counter's old value plus one is the number of this very request, even when several threads
// ask at once: the first gets 1, the next 2.
uint32_t vLibJoiner::ReleaseAllVoices() { return releaseAllRequests.fetch_add(1, std::memory_order_acq_rel) + 1; }

uint32_t vLibJoiner::ResetAllChannels() { return resetAllRequests.fetch_add(1, std::memory_order_acq_rel) + 1; }

void vLibJoiner::ResetWatched() {
    watchedInstr = nullptr;
    ClearWatchedVoices();
}

void vLibJoiner::ClearWatchedVoices() {
    for (std::atomic<WInst*>& slot : watchedVoices) slot.store(nullptr);
}

// Claims the first empty slot by exchange, so two threads cannot take the same one. When all are
// filled the voice simply goes unwatched.
void vLibJoiner::AddWatchedVoice(WInst* voice) {
    for (int32_t i = 0; i < kWatchedVoices; ++i) {
        // Set anew for each slot, because a failed exchange overwrites it with the slot's holder.
        WInst* empty = nullptr;
        if (!watchedVoices[i].compare_exchange_strong(empty, voice)) continue;
        // The view shows nothing of the slot's last voice until the next publication.
        vWatchedView& view = watchedViews[i];
        view.activeCurves.store(0, std::memory_order_relaxed);
        view.frame.store(0, std::memory_order_relaxed);
        view.profile.store(voice->profileIndex, std::memory_order_relaxed);
        // Stored last and with release: a reader that acquires this sample also sees the fields
        // reset above.
        view.sample.store(voice->sample, std::memory_order_release);
        return;
    }
}

// Frees the first slot holding the voice and stops, so one call undoes one AddWatchedVoice. A
// voice that is not watched changes nothing.
void vLibJoiner::RemoveWatchedVoice(WInst* voice) {
    for (std::atomic<WInst*>& slot : watchedVoices) {
        WInst* held = voice;
        if (slot.compare_exchange_strong(held, nullptr)) return;
    }
}

// The returned text is built before the lock is let go, so a concurrent SetSharedListText cannot
// change it halfway.
AnsiString vLibJoiner::SharedListText() const {
    const std::lock_guard<std::mutex> hold(listTextLock);
    return sharedListText;
}

void vLibJoiner::SetSharedListText(const AnsiString& text) {
    const std::lock_guard<std::mutex> hold(listTextLock);
    sharedListText = text;
}

// Loads the converter on first need and returns the same one afterwards. Only success is
// remembered: after a failure each call tries again with the path set by then. Null when no
// instance is registered or the load gives no converter. The converter lock is taken before the
// instance lock, so nothing holding the instance lock may call this.
vConverter* vLibJoiner::GetConverter() {
    const std::lock_guard<std::mutex> hold(converterLock);
    if (!convHolder) return nullptr;
    if (convHolder->converter) return convHolder->converter;
    // The first instance's setting, read while it cannot be closed.
    bool registered = false;
    AnsiString path;
    VisitInstances([&](vSampler& instance) {
        // The flag, not an empty path, marks the first instance as seen, so its empty setting
        // leads to the plugin folder and not to the second instance's path.
        if (!registered) path = instance.converterPath.ToAnsiString();
        registered = true;
    });
    if (!registered) return nullptr;
    if (path.IsEmpty()) path = PluginFolder() + kConverterFile;
    // A module left from an attempt that gave no converter is dealt with before the new load.
    if (convHolder->module) convHolder->Load(false, path);
    convHolder->Load(true, path);
    return convHolder->converter;
}

// The check itself tries to load the converter, so the message appears only after that attempt has
// failed.
void vLibJoiner::WarnIfNoConverter() {
    if (!GetConverter()) StopMessage(kNoConverterText, "Stop");
}
