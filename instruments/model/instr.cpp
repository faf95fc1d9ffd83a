/*
 * Owns an instrument's profiles and samples in two lists and publishes tables over them, which
 * voices read without a lock. The lists decide what exists; the tables only borrow pointers,
 * placed by the index stored in each object, so a changed index shows after the next IndexProfiles
 * or IndexSamples. A removal first publishes a table without the object and only then takes it
 * from its list and deletes it. Work that must not overlap the installing of delayed sample data
 * holds the gate of vSampleReads.
 */
#include "instr.h"
#include "instruments/live_edit/whole_field.h"

#include "instr_owner.h"
#include "instr_profile.h"
#include "list_take.h"
#include "model_views.h"
#include "instruments/live_edit/published_table.h"
#include "instruments/samples/sample_reads.h"

#include <algorithm>
#include <mutex>
#include <atomic>
#include <cstdint>

vInstr::vInstr(vInstrOwner* instrOwner) : owner(instrOwner) {
    InitInstrHeader(header);
    sampleTable.SetAutoGrow(true);
    vSample* const none = nullptr;
    sampleTable.SetClearingValue(none);
}

vInstr::~vInstr() {
    // The tables let go first, so that no reader finds an object being destroyed.
    PublishTable<vSample>(sampleTable, {});
    PublishTable<vProf>(profileTable, {});
    // One request ends every voice of the instrument; the samples need not ask again.
    StopVoices();
    {
        // The reader of delayed sample data looks through a sample to its instrument.
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        for (int32_t i = 0; i < samples.GetCount(); ++i) samples[i]->owner = nullptr;
        samples.DeleteAll();
    }
    sampleTable.Resize(0);
    profileTable.Resize(0);
    profiles.DeleteAll();
}

void vInstr::StopVoices() {
    // The windows that show the instrument let go of it first, whether or not it played.
    vModelViews::InstrumentChanging(this);
    // The mark has to be read after the tables have changed: a note that comes later then no
    // longer finds what was taken out. Callers therefore publish before they call StopVoices. An
    // instrument no note ever reached skips the owner's wait.
    if (owner && reach.Ever()) owner->StopInstrumentVoices(this);
}

vInstr::vProf* vInstr::GetProfile(int32_t index) const { return PublishedEntry(profileTable, index); }

vSample* vInstr::GetSample(int32_t index) const { return PublishedEntry(sampleTable, index); }

int32_t vInstr::FirstSampleIndex() const {
    for (int32_t i = 0; i < SampleTableLength(); ++i)
        if (GetSample(i)) return i;
    // An instrument without samples gives 0 too, so the result still needs a GetSample check.
    return 0;
}

int32_t vInstr::FreeSampleSlot() const {
    const int32_t length = SampleTableLength();
    for (int32_t i = 0; i < length; ++i)
        if (!GetSample(i)) return i;
    // Holes are filled first. A table of 3 with entry 1 empty gives 1, a full one gives 3, the
    // next new slot. Nothing is reserved: the slot counts as free until a sample with that index
    // is published.
    return length < kSampleSlots ? length : -1;
}

int32_t vInstr::FreeProfileSlot() const {
    const int32_t length = ProfileTableLength();
    for (int32_t i = 0; i < length; ++i)
        if (!GetProfile(i)) return i;
    return length < kProfileSlots ? length : -1;
}

vParamCurve* vInstr::GetProfileCurve(int32_t kind, int32_t index) const {
    const vProf* profile = GetProfile(index);
    return profile ? profile->GetCurve(kind) : nullptr;
}

// Only addresses are compared and nothing behind curve is read.
bool vInstr::OwnsCurve(const vParamCurve* curve) const {
    if (!curve) return false;
    for (int32_t i = 0; i < ProfileTableLength(); ++i) {
        const vProf* profile = GetProfile(i);
        if (!profile) continue;
        for (const auto& own : profile->curves)
            if (own.get() == curve) return true;
    }
    return false;
}

vInstr::vProf* vInstr::GetOrCreateProfile(int32_t index, const AnsiString& name) {
    if (index < 0 || index >= kProfileSlots) return nullptr;
    vProf* profile = nullptr;
    // The search goes through the owned list, not the table, so a profile that is not published
    // yet is found instead of getting a second one with the same index. A profile found this way
    // is only renamed.
    for (int32_t i = 0; i < profiles.GetCount() && !profile; ++i)
        if (profiles[i]->record.index == index) profile = profiles[i];
    if (profile) {
        profile->record.SetName(name);
    } else {
        profile = new vProf(this);
        profile->record.index = static_cast<uint8_t>(index);
        profile->record.SetName(name);
        profiles.Add(profile);
    }
    IndexProfiles();
    return profile;
}

void vInstr::DeleteProfile(int32_t index, bool force) {
    // Profile 0 stays unless the caller forces its removal.
    if (index == 0 && !force) return;
    if (index < 0 || index >= profileTable.count) return;
    const int32_t position = ListPosition(profiles, profileTable.data[index]);
    if (position >= 0) {
        // The order matters: if the voices ended first, a new note could pick the profile up from
        // the table again before the delete.
        PublishProfiles(profiles[position]);
        StopVoices();
        delete TakeFromList(profiles, position);
    }
    IndexProfiles();
}

void vInstr::AddSample(vSample* sample) {
    if (!sample) return;
    // Set before the sample is published, so that a reader finding it in the table also finds its
    // instrument. From here on the list owns the sample and deletes it.
    sample->owner = this;
    samples.Add(sample);
    IndexSamples();
}

void vInstr::DeleteSample(int32_t index) {
    vSample* sample = GetSample(index);
    if (!sample) return;
    DestroySamples({sample});
}

void vInstr::IndexProfiles() { PublishProfiles(nullptr); }

// Rebuilds the whole table from the list, passing over leaving, which is still in the list; null
// passes over none. When two profiles share an index, the later one in the list takes the slot.
void vInstr::PublishProfiles(const vProf* leaving) {
    std::vector<vProf*> table(kProfileSlots, nullptr);
    for (int32_t i = 0; i < profiles.GetCount(); ++i) {
        vProf* profile = profiles[i];
        if (profile && profile != leaving && profile->record.index < kProfileSlots)
            table[profile->record.index] = profile;
    }
    PublishTable(profileTable, table);
}

void vInstr::IndexSamples() { PublishSamples({}); }

void vInstr::PublishSamples(const std::vector<vSample*>& leaving) {
    std::vector<vSample*> table(static_cast<size_t>(samples.GetCount()), nullptr);
    for (int32_t i = 0; i < samples.GetCount(); ++i) {
        vSample* sample = samples[i];
        if (!sample || sample->header.index > kLastSampleIndex) continue;
        if (std::find(leaving.begin(), leaving.end(), sample) != leaving.end()) continue;
        const size_t at = sample->header.index;
        // Indexes may have gaps: two samples with indexes 0 and 5 start with a table of 2, which
        // grows to 6 with entries 1..4 null. A sample beyond kLastSampleIndex stays owned but gets
        // no entry.
        if (at >= table.size()) table.resize(at + 1, nullptr);
        table[at] = sample;
    }
    PublishTable(sampleTable, table);
}

void vInstr::DestroySamples(const std::vector<vSample*>& doomed) {
    if (doomed.empty()) return;
    // All doomed samples leave the table in one step, before the first of them is deleted.
    PublishSamples(doomed);
    for (vSample* sample : doomed) {
        const int32_t position = ListPosition(samples, sample);
        // A pointer that is not in this instrument's list is left alone.
        if (position >= 0) delete TakeFromList(samples, position);
    }
    // The first table was still sized by the old sample count. Deleting index 2 of 0..2 first
    // gives 3 entries with the last one null; this pass shortens it to 2.
    IndexSamples();
}

// Needed after the lists or the header were filled directly. Output pair 1, if below kOutputPairs,
// gives outputIndex 2.
void vInstr::UpdateTables() {
    IndexProfiles();
    IndexSamples();
    // A pair from a file beyond the outputs falls back to the first pair.
    // Effect commands of the audio threads write it too.
    std::atomic_ref<uint8_t>(outputIndex)
        .store(header.outputPair < kOutputPairs ? static_cast<uint8_t>(header.outputPair * 2) : 0,
               std::memory_order_relaxed);
}

int32_t vInstr::ClearUsage() {
    for (int32_t i = 0; i < samples.GetCount(); ++i)
        if (vSample* sample = samples[i]) std::atomic_ref<int32_t>(sample->usage).store(0, std::memory_order_relaxed);
    return samples.GetCount();
}

// The sum is formed in 64 bits and held to the 32-bit range, so a large shift stops at the limit
// instead of wrapping round. Samples without a table entry keep their base note.
void vInstr::ShiftBaseNotes(int32_t n) {
    for (int32_t i = 0; i < sampleTable.count; ++i)
        if (vSample* sample = sampleTable.data[i])
            WriteWhole(sample->header.baseValue, static_cast<int32_t>(std::clamp<int64_t>(
                static_cast<int64_t>(sample->header.baseValue) + n, INT32_MIN, INT32_MAX)));
}

bool vInstr::HasDelayedSamples() const {
    // The worker installs read data under the gate.
    const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    for (int32_t i = 0; i < samples.GetCount(); ++i)
        if (samples[i]->IsDelayed()) return true;
    return false;
}

// A delayed sample with an empty filePath is passed over, so HasDelayedSamples can stay true after
// every request is done.
void vInstr::RequestDelayedSamples() {
    const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    for (int32_t i = 0; i < samples.GetCount(); ++i)
        if (samples[i]->IsDelayed() && !samples[i]->filePath.IsEmpty()) vSampleReads::Request(samples[i]);
}

// Takes no gate, so the answer holds only for the moment each loadState is read.
bool vInstr::ReadsUnderWay() const {
    for (int32_t i = 0; i < samples.GetCount(); ++i)
        if (samples[i]->loadState.load(std::memory_order_acquire) != vSampleReads::kIdle) return true;
    return false;
}

// The sample keeps its place in the list and the table; only FreeData is called on it. The result
// is true even for null.
bool vInstr::UnloadSample(vSample* sample) {
    if (sample) sample->FreeData();
    return true;
}

bool vInstr::UnloadSamples() {
    for (int32_t i = 0; i < samples.GetCount(); ++i) UnloadSample(samples[i]);
    return true;
}

int32_t vInstr::RemoveUnloadedSamples() {
    // No read of delayed data installs into a sample meanwhile.
    const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    // Collected first, because DestroySamples takes entries out of the list this loop walks.
    std::vector<vSample*> doomed;
    for (int32_t i = 0; i < samples.GetCount(); ++i)
        if (samples[i]->IsDelayed()) doomed.push_back(samples[i]);
    DestroySamples(doomed);
    // DestroySamples returns early when nothing is doomed; this call publishes the table in that
    // case too.
    IndexSamples();
    return samples.GetCount();
}
