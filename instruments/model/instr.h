#pragma once
// vInstr: what a program plays: the instrument header (name, key map, gain, output pair,
// bank and program, a redirect), up to 36 profiles (vInstr::vProf, instr_profile.h) and
// its samples.
//
// The instrument owns its profiles and samples through the two lists; the profile table
// (profile index to profile, 36 entries) and the sample table (sample index to sample)
// hold borrowed pointers and are rebuilt from the lists.
//
// Threads: the user-interface thread changes the model; the audio thread reads the
// header, the tables (GetProfile, GetSample) and the samples without a lock. Tables are
// built whole and then published (published_table.h), and an object leaves the tables
// before it is destroyed; before a profile or a sample goes, the owner takes the voices
// off it (instr_owner.h).
#include "instruments/live_edit/audio_readers.h"
#include "foundation/dual_list.h"
#include "foundation/varray.h"
#include "instr_header.h"
#include "instruments/samples/sample.h"
#include "platform/vcl/core/ansi_string.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class vInstrLibrary;
class vInstrOwner;
class vObjReader;
class vParamCurve;
class xFile;
template <class File>
class vChunkWriter;

class vInstr {
public:
    class vProf;

    static constexpr int32_t kProfileSlots = 36;
    static constexpr int32_t kSampleSlots = 128;     // bound of FreeSampleSlot
    static constexpr int32_t kLastSampleIndex = 256;  // highest index the sample table places
    static constexpr int32_t kOutputPairs = 16;

    // The creation state: InitInstrHeader, no profiles, no samples.
    explicit vInstr(vInstrOwner* instrOwner = nullptr);
    ~vInstr();
    vInstr(const vInstr&) = delete;
    vInstr& operator=(const vInstr&) = delete;

    AnsiString GetName() const { return header.GetName(); }
    void SetName(const AnsiString& text) { header.SetName(text); }

    // Table entries, null outside the tables. Safe on the audio thread.
    vProf* GetProfile(int32_t index) const;
    vSample* GetSample(int32_t index) const;

    // The first used sample-table entry; 0 when there is none.
    int32_t FirstSampleIndex() const;
    // The first empty sample-table entry, else the table size while below 128, else -1.
    int32_t FreeSampleSlot() const;
    // The first empty profile-table entry, else the table size while below 36, else -1.
    int32_t FreeProfileSlot() const;
    // The curve of a kind (1, 2, 4, 8, 16) of the profile at that index; null for an
    // empty slot, an index outside the table or any other kind.
    vParamCurve* GetProfileCurve(int32_t kind, int32_t index) const;
    bool OwnsCurve(const vParamCurve* curve) const;

    // The profile of that index (0..35), made and appended when missing, named after the
    // text (its first 8 characters; "Untitled" for an empty text). Null for an index
    // outside 0..35.
    vProf* GetOrCreateProfile(int32_t index, const AnsiString& name);
    // Destroys the profile at that table index with its curves; profile 0 only with
    // force. The owner ends the instrument's voices first.
    void DeleteProfile(int32_t index, bool force);
    // Ends, in every instance, the voices that play the instrument; returns once no audio
    // call can still reach what they played. Call after unpublishing what goes.
    void StopVoices();
    // Appends a sample, taking ownership; the sample's header index gives its table place.
    void AddSample(vSample* sample);
    // Destroys the sample at that table index.
    void DeleteSample(int32_t index);

    // Rebuild the profile table (36 entries: a profile's index byte places it, a later
    // profile of the same index wins, 255 places nothing) and the sample table (at least
    // one entry per sample; a header index of 0..256 places the sample, growing the
    // table to index + 1; a later sample of the same index wins).
    void IndexProfiles();
    void IndexSamples();
    // Takes one sample out of the table (IndexSamples puts it back).
    void UnpublishSample(const vSample* sample) { PublishSamples({const_cast<vSample*>(sample)}); }
    // The lengths of the sample and profile tables; readable while another thread rebuilds
    // them (the audio thread, an editor while a host restores a chunk).
    int32_t SampleTableLength() const {
        return std::atomic_ref<int32_t>(const_cast<int32_t&>(sampleTable.count)).load(std::memory_order_acquire);
    }
    int32_t ProfileTableLength() const {
        return std::atomic_ref<int32_t>(const_cast<int32_t&>(profileTable.count)).load(std::memory_order_acquire);
    }
    // Both tables, then the output index from the output pair.
    void UpdateTables();

    // Resets every sample's usage counter; the number of samples.
    int32_t ClearUsage();
    // Adds n to the stored base value (96 - base note) of every sample in the table.
    void ShiftBaseNotes(int32_t n);

    // Samples of a disk-based library whose wave data is read on first use. Non-audio
    // threads: it waits while the sample reader installs data.
    bool HasDelayedSamples() const;
    // Asks the hub's worker for the data of every sample that waits for its file (any
    // non-audio thread); whether a read of one of them is still asked for or under way.
    void RequestDelayedSamples();
    bool ReadsUnderWay() const;
    // Frees the wave data of one sample of this instrument (voices detached first).
    bool UnloadSample(vSample* sample);
    bool UnloadSamples();
    // Destroys every sample without wave data; the number of samples left.
    int32_t RemoveUnloadedSamples();

    // The chunk stream (instr_chunks.cpp). Writing: the instrument chunk (tag 1) with its
    // profiles and, when asked, its samples; SaveToFile replaces the file's content
    // (storage/files/replace_file.h) and gives 1 when every write landed, else 0 with a disk
    // file as it was. Reading: LoadFrom reads an instrument chunk's body
    // (the reader stands after its length), LoadFromFile a whole stream from the file's
    // start; both parse everything first and then replace header, profiles and samples
    // (the owner ends the instrument's voices first). 0, with the instrument untouched,
    // for a file of fewer than 8 bytes, another kind of chunk or a damaged stream.
    int32_t SaveToFile(xFile& file, bool withSamples);
    int32_t LoadFromFile(xFile& file);
    int32_t SaveTo(vChunkWriter<xFile>& writer, bool withSamples);
    // SaveToFile with the samples, each written as `stored` gives it: itself, or a sample that
    // stands for it.
    using vStoredSample = std::function<vSample&(vSample&)>;
    int32_t SaveToFile(xFile& file, const vStoredSample& stored);
    int32_t LoadFrom(vObjReader& reader);
    // Reads a profile file (".qdip") into the profile (null: the one at that index, made
    // when missing), named after the file (at most 8 characters) and placed at the index.
    // The file object when given, else the file at the path. Null, with nothing made or
    // changed, for an index outside 0..35, a missing or empty file or a damaged stream
    // (profile_chunks.cpp).
    vProf* LoadProfile(int32_t index, const AnsiString& path, vProf* profile, xFile* file);

    // A sample at table index 0..127 made from a WAVE file, or from the sample chunk at
    // the start of the file object when one is given (instr_wave_load.cpp). The given
    // sample is filled, else a new one is appended (key range 48..52 when the instrument
    // already has samples). It is named after the file name's first field before ","
    // without its folder (a file object: after the whole text), at most 31 characters,
    // "Untitled" when empty; the stored path is the file name (empty for a file object).
    // frameLimit: 0 all frames, kReadNothing none (the sample stays without data), else
    // at most that many. At most two channels are kept; the file's first sampler loop
    // becomes zone 0. An instrument without a name takes the sample's. Null for an index
    // outside 0..127 (nothing changed), a missing or empty file, or one that does not
    // read as a WAVE file or sample chunk with at least one frame; a new sample is then
    // dropped, a given one stays as it was (name, stored path, data, zones).
    vSample* LoadWave(int32_t index, const AnsiString& fileName, xFile* file, vSample* sample, int32_t frameLimit);
    static constexpr int32_t kReadNothing = 1;

    // One file into this instrument: a sample file the editor saved (".qdis", read without
    // the converter), or through the converter library an instrument or sample file of a
    // kind the converter lists, else a WAVE file, of which at most frameLimit frames are
    // read (as LoadWave: 0 all, kReadNothing none, the data then read on first use). The
    // file is read aside first; only when it gave a sample is the instrument released in
    // every instance, emptied and filled, and a name holding "Instr" or "Untitled"
    // replaced by the file's name. False, with the instrument as it was, when nothing was
    // imported or (but for a sample file) without the converter. Defined with the
    // engine's converter import (engine/import/instr_import.cpp).
    bool ImportFile(const AnsiString& path, int32_t frameLimit);

    vInstrOwner* owner;
    // The library whose list holds it (set once, when the library takes it), or null: which
    // editors may show it (model_views.h). Read on any thread.
    std::atomic<const vInstrLibrary*> library{nullptr};
    vAudioReaders::vAudioReach reach;  // a voice took one of its samples
    vInstrHeader header;
    uint8_t outputIndex = 0;  // first output channel of the voices: twice the output pair
    uint8_t bodyModified = 0;
    uint8_t wavesModified = 0;
    vDualList<vProf> profiles;
    vArray<vProf*> profileTable;
    vArray<vSample*> sampleTable;
    vDualList<vSample> samples;

private:
    // Publish the tables as the lists stand, leaving out the objects about to go.
    void PublishProfiles(const vProf* leaving);
    void PublishSamples(const std::vector<vSample*>& leaving);
    // Takes the samples out of the list and the table, then destroys them.
    void DestroySamples(const std::vector<vSample*>& doomed);
};
