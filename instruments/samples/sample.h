#pragma once
// vSample: one recorded sound of an instrument held in memory: its header, one or two
// channels of 32-bit float frames padded at each end with guard samples that mirror the
// data, its zones and its undo records.
//
// Threads: the user-interface thread changes samples; the audio thread reads the channel
// pointers, the header and the zones (FindZone) without a lock. The zone table is
// published whole (published_table.h). What a voice may read is unpublished first (the
// sample out of its instrument's table, the channel pointers cleared, a zone out of the
// zone table), then the voices that play the sample are ended (DetachFromVoices), then it
// is freed or replaced (audio_readers.h).
#include "foundation/dual_list.h"
#include "foundation/obj_list.h"
#include "foundation/varray.h"
#include "instruments/waves/custom_wave_source.h"
#include "frames_source.h"
#include "sample_header.h"
#include "sample_reads.h"
#include "instruments/waves/wave_zone.h"
#include "platform/vcl/core/ansi_string.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class vInstr;
class vUndoRec;
class vObjReader;
class vWSPat;
class xFile;
struct vSampleImage;
template <class File>
class vChunkWriter;
struct vSampleHead;

class vSample : public vCustomWaveSource {
public:
    static constexpr uint16_t kGuardCount = 128;
    static constexpr int32_t kNoFreeZoneId = 0xFFFF;

    vSample();
    ~vSample() override;

    // Frames: stored length less the two guards, 0 when that is not positive.
    int32_t GetLength() override;
    // The zone of that id (-1: the first free id), created when missing; the loop type,
    // the range (vWaveZone::SetRange) and the loop switch are set. Null for an id outside
    // 0..0xFFFE or when no id is free.
    vWaveZone* GetOrCreateZone(int32_t unused, int32_t id, int32_t loopType, int32_t start, int32_t loopStart,
                               int32_t end, int32_t loopEnabled) override;
    int32_t GetZoneCount() override;
    // The zone at that list position, null outside the list.
    vWaveZone* GetZone(int32_t position) override;
    // The zone of that id from the zone table, null outside it. Safe on the audio thread.
    vWaveZone* FindZone(int32_t id) override;
    // Deletes the first zone of that id; false when there is none.
    bool DeleteZone(int32_t id) override;
    // Display step = a / b; nothing when b is 0.
    void SetDisplayRatio(int32_t a, int32_t b) override;
    // The extremes around a frame of a channel (0 left, otherwise right); 0 without data.
    void GetDisplayMinMax(int32_t channel, int32_t position, float& max, float& min) override;
    int32_t GetChannels() override { return header.channels; }
    bool IsInMemory() override { return true; }
    int32_t GetSampleRate() override { return header.rate; }

    // Undo records (user-interface thread). MakeUndo keeps the sample as it is now with a
    // 56-byte caller context (or zeros) in a temporary file, and what its frames are of its
    // file with it; false when no file could be made. Undo brings back the newest one (its
    // frames with what they were of the file), copies its context into the buffer when one
    // is given, and deletes it; false when there was none or its file could not be read
    // (the record is consumed either way, the sample is changed only by a good one).
    virtual bool MakeUndo(const AnsiString& description, const void* context);
    virtual bool Undo(void* context);
    // The description of the newest record; empty when there is none.
    virtual AnsiString GetUndoText();

    // The loudest frame value a sample keeps (+24 dB over full scale): data from files,
    // chunks and imports is held to it so that no voice can play a value of any size.
    static constexpr float kLoudestValue = 15.848932f;

    // After the data of the channel arrays changed: makes every frame playable (NaN
    // becomes silence, an infinity full scale of its sign, any other value beyond
    // kLoudestValue that bound of its sign), mirrors the data into the guards of g
    // samples at each end, sets the channel pointers and the stored length, and makes
    // zone 0 when there is none. Arrays too short for one frame and two guards hold no
    // data: they are freed and the sample counts as unloaded.
    void PrepareData(int32_t g);
    // Changes the wave data, its length and zone records with no voice reading them
    // (sample_edit.cpp): the sample is taken out of its instrument's table and its data
    // unpublished, its voices are ended, change runs, then PrepareData(guardCount) and the
    // sample goes back into the table. A delayed read of its data waits meanwhile.
    void EditData(const std::function<void()>& change);
    // Rebuilds and publishes the zone table from the zone list.
    void IndexZones();
    // The smallest id below 0xFFFF that no zone uses; kNoFreeZoneId when all are used.
    int32_t GetFreeZoneId();
    bool IsUnloaded() const { return !leftChannel && !rightChannel; }
    // No data yet that its file may still give: unloaded, and not emptied by an edit.
    bool IsDelayed() const { return IsUnloaded() && !emptied.load(std::memory_order_acquire); }
    // Audio thread: whether the renderer's data is published (channel pointers set).
    bool HasPublishedData() const {
        return std::atomic_ref<float*>(const_cast<float*&>(leftData)).load(std::memory_order_acquire) != nullptr;
    }
    // Audio thread: the head of the data when the data itself is not published yet (null
    // when there is none; sample_head.h).
    const vSampleHead* PublishedHead() const {
        return std::atomic_ref<vSampleHead*>(const_cast<vSampleHead*&>(head)).load(std::memory_order_acquire);
    }
    // Audio thread: the frames a voice may play, from the data or from its head's length.
    int32_t PlayableFrames() const;
    // Publishes a head for a sample no voice plays; one it held goes at once.
    void SetHead(std::unique_ptr<vSampleHead> made);
    // Publishes a head in place of one voices may be playing, which goes once no audio call
    // can read it (the reader's: it never waits for an audio call).
    void SwapHead(std::unique_ptr<vSampleHead> made);
    // The head's whole-length arrays become the sample's data, published, with what they are of
    // its file; the head goes once no audio call can read it. The voices on the head play on
    // from the data.
    void AdoptHeadData(vFramesSource source);
    // Takes every voice of the owner plug-in object off this sample.
    void DetachFromVoices();
    // Frees both channel arrays and the head (the sample becomes unloaded and its frames its
    // file's to give again), voices detached first; a read of its data asked for or under way is
    // cancelled.
    void FreeData();
    // Zone 0 when there is none, covering `count` elements with g guards, as a sample whose
    // file has no loop gets it.
    void EnsureZoneZero(int64_t count, int32_t g);
    // Zone 0 as EnsureZoneZero made it for `listed` elements (a file's listing), untouched since,
    // covers `count` instead: the file's length changed before its data was read.
    void RefitZoneZero(int64_t listed, int64_t count, int32_t g);
    // Makes the frames of `count` elements with g guards playable and mirrors the guards
    // (PrepareData's per-channel step).
    static void PrepareArray(float* d, int32_t count, int32_t g);
    // A stored frame value as PrepareData makes it playable, and a run of them in place.
    static float PlayableFrame(float v);
    static void MakePlayableRun(float* d, int32_t n);
    void RemoveUndoFiles();

    // The chunk stream (sample_chunks.cpp). SaveTo writes the sample chunk (tag 2): header,
    // wave data, zones. SaveToFile replaces the file's content (storage/files/replace_file.h):
    // 1 when every write landed, else 0 with a disk file as it was. LoadFrom reads a
    // sample chunk's body (the reader stands after its length); ReadUndoRecord reads a
    // whole record file from its start. Both parse everything first and then replace
    // header, wave data and zones (voices detached first), the frames being what `source`
    // says of the sample's file (a chunk's are the user's): 0, with the sample untouched,
    // for a file of fewer than 8 bytes, another kind of chunk, a damaged stream or zone
    // ids whose table its zones and frames do not pay for (ZoneTableFits, chunk_stream.h),
    // and, with needData, for a chunk that holds no wave data.
    // Stored frames that are not finite are read as 0 (NaN) or full scale (infinities);
    // the header's values are kept to their ranges (vSampleHeader::KeepInRange).
    int32_t SaveToFile(xFile& file);
    int32_t SaveTo(vChunkWriter<xFile>& writer);
    int32_t LoadFrom(vObjReader& reader, vFramesSource source, bool needData = false);
    int32_t ReadUndoRecord(xFile& file, vFramesSource source);
    // After a read: the zone table, then the guards, channel pointers and zone 0.
    void AfterLoad();
    // Minimum and maximum of the array around frame p over the display step.
    void ScanMinMax(const vArray<float>& array, int32_t p, float& max, float& min) const;
    // Points the display getter at this sample's own GetDisplayMinMax; the readers call
    // it once a header or wave data is loaded.
    void BindDisplayGetter();

    // Writes every frame as a 32-bit float WAVE file (sample_wave.cpp), with a sampler
    // loop from zone 0 when that loops; false for a sample without frames, a file that
    // cannot be created or a write that did not land.
    bool SaveWave(const AnsiString& path);

    // Takes the settings a library file name carries after its first "," (name, ranges,
    // root key, tail values) into the header (sample_file_name.cpp), kept to their ranges
    // (vSampleHeader::KeepInRange). A null sample or a name without "," changes nothing.
    // For a sample no voice can reach yet.
    static void ApplyFileNameSettings(vSample* sample, const AnsiString& fileName);

    AnsiString GetName() const { return header.GetName(); }
    void SetWSPat(vWSPat* pat) { wsPat = pat; }
    void ClearWSPat() { wsPat = nullptr; }

    AnsiString filePath;
    int32_t usage = 0;  // note-ons that played the sample
    vSampleHeader header;
    FOBJLIST<vUndoRec>* undoList = nullptr;  // oldest first; made on first use
    int32_t displayStep = 1;
    uint16_t guardCount = kGuardCount;
    vWSPat* wsPat = nullptr;
    vInstr* owner = nullptr;
    // Where the renderer reads: the arrays' elements; right equals left for one channel.
    float* leftData = nullptr;
    float* rightData = nullptr;
    vArray<float>* leftChannel = nullptr;
    vArray<float>* rightChannel = nullptr;
    vSampleHead* head = nullptr;  // the data's first frames until it is read (sample_head.h)
    std::atomic<uint8_t> loadState{0};  // of its delayed data: sample_reads.h
    // What its frames are of its file and what it knows of the file (frames_source.h), under the
    // reads' gate: every whole read (ReadWhole) asks it whether the sample holds its file.
    struct vFileRead {
        vFramesSource frames = vFramesSource::kUnread;
        int error = 0;  // kFailed: the system's error number
        vKnownFile known;
        // Why the last read did not open the file as a wave (vWaveFramesReader::OpenFailure),
        // since when none opened it; 0: none failed so.
        int openFailure = 0;
    };
    vFileRead fileRead;
    // An edit took every frame (PrepareData): the wave is empty, not waiting for its file.
    std::atomic<bool> emptied{false};
    vDualList<vWaveZone> zones;
    vArray<vWaveZone*> zoneTable;

private:
    // Replaces header, wave data and zones with those of a parsed sample chunk.
    void Restore(vSampleImage& image);
    // FreeData, but what the frames were read from stays (an edit emptied the wave).
    void ReleaseData();
    void SetChannelPointers(float* left, float* right);
};
