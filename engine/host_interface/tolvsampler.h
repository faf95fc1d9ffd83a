#pragma once
// The plug-in object. One vSampler stands behind each effect record the host holds; it owns
// everything an instance has: the engine configuration and voice pool (vSampConfig), the
// 16 MIDI channels, the curve cursors, the kernels, the lookup tables, the instrument
// libraries, the working instruments, the input recorder, the chunk buffer, the hidden
// window and the editor object.
//
// Threads. The host's audio thread runs processEvents and processReplacing: they allocate
// nothing, take no lock and do no file I/O, and touch the voices, the channels, the mix
// buffers and the tables. Construction, destruction and every other host call come on the
// host's other threads; deferred idle work and registered messages run on the hub's worker,
// which owns the hidden window (platform/THREADS.md). What both sides share is either fixed-size and never
// resized after construction (the voice pool, the cursor arrays, the channels, the active
// voice list, the editor queue) or an atomic flag or count.
//
// Construction runs in a fixed order of 28 steps and destruction in its own order: see
// tolvsampler_construction.cpp.
#include "instruments/live_edit/audio_fence.h"
#include "instruments/live_edit/audio_readers.h"
#include "instruments/chunks/bank_records.h"
#include "instruments/curves/curve_inst.h"
#include "engine/voices/lookup_tables.h"
#include "engine/voices/render_pace.h"
#include "engine/library/lib_joiner.h"
#include "library_turn.h"
#include "registry_settings.h"
#include "engine/recording/wave_capturer.h"
#include "engine/voices/wchanel.h"
#include "engine/voices/winst.h"
#include "foundation/obj_array.h"
#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "foundation/varray.h"
#include "instruments/model/instr_owner.h"
#include "platform/vst/audioeffectx.h"
#include "platform/win/system/win_types.h"
#include "storage/files/mfile.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TfrmDummy;
class vConverter;
class vEditorLink;
class vConvInstrument;
class vConvSample;
struct vSyncCommand;
class vInstr;
class vInstrLibrary;
class vLibJoiner;
class vLoadedInstruments;
struct vFilesDelete;
class vParamCurve;
class vSample;
class vStdRes;
class TObject;

class vSampler;

// A call of a function on an object with a voice: how the hub listens to voices of the
// instrument the editor watches. Called on the audio thread; allocates nothing.
struct vVoiceClosure {
    void (*function)(void* object, WInst* voice) = nullptr;
    void* object = nullptr;

    explicit operator bool() const { return function != nullptr; }
    void operator()(WInst* voice) const { function(object, voice); }
};

// The engine configuration: the voice pool, the cursors, the kernels, the tick timing and
// the hardware settings. It exists only as a base of vSampler.
class vSampConfig {
public:
    static constexpr int32_t kVoiceCount = 1024;
    // Curve kinds 1, 2, 4, 8, 16, one cursor array each.
    static constexpr int32_t kCurveKindCount = 5;
    static constexpr int32_t kFreeSlotHints = 4;
    static constexpr int32_t kNoFreeSlot = kVoiceCount;
    static constexpr int32_t kRandomPanCount = 254;
    static constexpr int32_t kKeyPanCount = 128;

    vSampConfig();
    // Frees the hidden window and the kernels, then the cursor arrays and the pool.
    ~vSampConfig();
    vSampConfig(const vSampConfig&) = delete;
    vSampConfig& operator=(const vSampConfig&) = delete;

    // The cursor array of a curve kind (1, 2, 4, 8 or 16), else null.
    ObjArray<vCurveInst>* GetCurveInsts(int32_t kind);
    // Clears the slicing counters and derives the tick from a tick length (that of the
    // hardware settings without one) and the sample rate. The audio thread, or another
    // thread while no audio call renders.
    void RecalcTiming();
    void RecalcTiming(int32_t tickLength);
    // Every voice back to its defaults and into the pool, the tempo back to 200 beats per
    // minute, then the timing and the pan tables. Construction or the editor; never while
    // the audio thread renders.
    void ResetVoices();
    // Fills the random pan values (seeded from the clock) and the key pan values.
    void BuildPanTables();
    // The random values followed by the key values, as note on indexes them; 0 outside.
    float PanTableValue(int32_t index) const;
    // The voice pool. Audio thread, except at construction and reset; allocates nothing.
    // FindFreeVoice takes a voice (a hint, the high-water bound, else a scan) or gives
    // null: nothing is stolen. ReleaseVoiceSlot gives one back.
    WInst* FindFreeVoice();
    void ReleaseVoiceSlot(int32_t index);
    // Key state of a voice's five curve cursors: kKeyDown jumps each to its start zone,
    // kKeyUp lets them leave their sustain zones. Audio thread.
    static constexpr int32_t kKeyDown = 1;
    static constexpr int32_t kKeyUp = 3;
    void SetVoiceKeyState(int32_t index, int32_t state);
    // Binds the voice's cursors to the curves of a profile of the instrument and gives
    // them their steps per tick; EvaluateVoiceCurves gives each its first value.
    void BindVoiceCurves(int32_t index, vInstr* instr, int32_t profileIndex);
    void SetVoiceCurveSteps(int32_t index);
    void EvaluateVoiceCurves(int32_t index);
    // The hardware settings under the value name of the current edition (registry I/O).
    void LoadHardSet();
    void SaveHardSet();

    std::unique_ptr<TfrmDummy> dummyForm;
    HardSetRecord hardSet;
    bool hostEdition = false;           // runs inside the tracker host's edition
    int32_t sampleRate = 44100;         // whole Hz
    std::unique_ptr<vStdRes> resampler;
    ObjArray<WInst> voices;
    ObjArray<vCurveInst> curveInsts[kCurveKindCount];
    vVoiceClosure onVoiceWatched;       // a voice of the watched instrument starts
    vVoiceClosure onVoiceUnwatched;     // such a voice ends
    int32_t voiceHighWater = 0;         // one past the highest voice handed out
    double tickSeconds = 0.0;
    int32_t samplesPerTick = 0;
    int32_t tickCounters[3] = {};
    int32_t freeSlotHints[kFreeSlotHints] = {kNoFreeSlot, kNoFreeSlot, kNoFreeSlot, kNoFreeSlot};
    // The tempo fields: the audio thread follows the host in its blocks with events, the
    // editor's idle pass does too; each is written whole by either.
    std::atomic<int32_t> tempo{200};    // beats per minute
    std::atomic<float> beatSeconds{0.3f};
    std::atomic<float> beat32Seconds{0.009375f};
    float tickFactor = 1.0f;            // 0.15 / tickSeconds
    float randomTable[kRandomPanCount] = {};
    float rampTable[kKeyPanCount] = {};
};

class vSampler : public AudioEffectX, public vSampConfig, public vInstrOwner {
public:
    static constexpr VstInt32 kProgramCount = 1664;  // 13 banks of 128
    static constexpr VstInt32 kParameterCount = 18;
    static constexpr VstInt32 kInputCount = 32;
    static constexpr VstInt32 kOutputCount = 32;
    static constexpr int32_t kChannelCount = 16;
    static constexpr int32_t kActiveVoiceEntries = 1024;
    static constexpr int32_t kEditorQueueSize = 128;
    // The four bytes "qdbr", lowest first.
    static constexpr VstInt32 kUniqueId = vstFourCharCode('r', 'b', 'd', 'q');

    // sampleRate is the engine's whole-Hz rate; the VST base's float rate is getSampleRate().
    using vSampConfig::sampleRate;

    // Builds an instance; without a host callback the host calls answer 0. Runs on the
    // host's thread of the entry call; allocates, reads the registry.
    explicit vSampler(audioMasterCallback audioMaster = nullptr);
    // The close opcode's deletion; host's non-audio thread. Writes the editor settings.
    ~vSampler() override;

    // Host's non-audio thread, while suspended: sizes the mix buffers to the block size
    // and takes over the sample rate. Allocates.
    void resume() override;
    // Audio thread: must not allocate, lock or touch files. A block longer than the block
    // size of the last resume is processed in pieces of that size.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    // Audio thread: the accumulating form of processReplacing.
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    // Audio thread: the block's events, in order, before its audio. Returns 1.
    VstInt32 processEvents(VstEvents* events) override;
    // effIdle, host's non-audio thread: the unload the tracker host asked for (TakeWantedUnload),
    // then posts the hidden window's idle messages, which run on the hub's worker.
    VstInt32 fxIdle() override;

    // Parameters: 0 master gain, 1 pitch shift, 2..17 the pans of channels 0..15; values
    // are the host's 0..1: values beyond are held to that range and a NaN changes nothing.
    // Any thread, the audio thread too: plain stores and reads, no allocation, no lock.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    // Texts of the parameters and programs. Host's non-audio threads; they write at most
    // a few dozen bytes, which the VST base cuts to the host's buffer.
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    // The whole parameter name in the properties' long label, for hosts that ask for it.
    bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    // Program p (0..1663) sets every channel to bank p / 128, program p % 128 at the start
    // of the next audio call; anything else is ignored. Host's non-audio threads; no
    // allocation.
    void setProgram(VstInt32 program) override;
    // The plug-in's shape. Host's non-audio threads; they neither block nor allocate.
    // Output i belongs to the stereo pair "Out<i / 2 + 1>".
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    // The status text: what went wrong with the last start-up load, if anything, else the
    // waves of the library whose reads failed (unread_waves.h). Host threads; takes the
    // library turn.
    bool getErrorText(char* text) override;
    VstInt32 canDo(char* text) override;
    bool setViewPosition(VstInt32 x, VstInt32 y) override;
    bool keysRequired() override;
    // The instrument of the active library at a program number, or null. Any thread.
    vInstr* GetProgramInstr(VstInt32 program) const;

    // Chunks (tolvsampler_chunks.cpp). Host's non-audio threads, any two at once; they
    // allocate, and replacing content the audio thread may play first ends the voices on it
    // and waits for the audio call under way. getChunk writes in the library's turn (below)
    // into a buffer of its own, whose data stays valid until the instance's next getChunk.
    VstInt32 getChunk(void** data, bool isPreset) override;
    // A byte size of -1 carries a host command record instead (host_command.h); a chunk
    // answers 1 when it was read, 0 when it was refused. Whole in the library's turn
    // (libraryTurn): it waits for the editor's call under way, or, while that call's box, menu
    // or dialog waits for the user, for the end of the loop's round; and starts from the state
    // the call left. One that loads (a chunk, commands 0 and 7) also waits while the editor's
    // close question holds restores into one of its libraries back (restore_holds.h), and marks
    // them restored (vInstrLibrary::NewRestore).
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    // The bank chunk of the own library, header and path block, into or from a file; a
    // bank read leaves the own library holding exactly its instruments (one stored by its path:
    // those of its start-up path, which it loads), and instruments it places outside the table
    // are dropped with a word in statusText. Non-audio threads; they allocate and may do I/O.
    int32_t SaveBankToFile(xFile& file);
    // The program chunk of the instrument with its samples whole (program_chunk.cpp): waves not
    // read yet are read, one that does not hold its file is carried as the file holds it now.
    // Non-audio threads, in the library's turn; reads files.
    int32_t SaveProgramToFile(vInstr& instr, xFile& file);
    int32_t LoadBankFromFile(xFile& file);
    // Loads the start-up path of the path block: a folder as a disk-based library, a file
    // through the converter import; a failure leaves "Problem loading file:" and the path
    // in statusText, and for a library folder that cannot be listed or whose instrument file
    // cannot be read also the reason and that folder or file (the library is then not on
    // disk, as with a missing one); an import that refused the file, or some programs of a
    // bank, leaves there what it refused and why.
    // ReloadStartupPath also asks for an editor refresh at the next idle. LoadStartupPath
    // gives false when nothing was loaded (an empty path loads nothing and is no failure).
    // Non-audio threads; they do file I/O.
    bool LoadStartupPath();
    void ReloadStartupPath();
    // The start-up path becomes `path` and is loaded; when nothing was loaded (a library folder
    // that cannot be listed, a file that does not import) the library stays as it was: its path
    // and whether it is on disk come back, so its instruments go on reading their waves from
    // their own folder. False then, with statusText saying why.
    bool OpenStartupPath(const AnsiString& path);
    // Why a library folder did not load: a folder that could not be listed, or an instrument
    // file that is there and could not be opened or read whole.
    struct vFolderLoadFailure {
        AnsiString path;         // the folder, or the instrument file
        int error = 0;           // the system's error number; 0 for an instrument file that
                                 // read but is cut short or damaged
        bool instrFile = false;  // path names an instrument file
        bool Failed() const { return error != 0 || instrFile; }
    };
    // The two loaders of the start-up path; each gives false when nothing was loaded. A
    // library folder whose folder or any of its bank or instrument folders cannot be listed
    // (a missing root lists as an empty library), or one of whose instrument files cannot be
    // read, loads nothing and leaves the library as it was; failure, when given, then says
    // which and why.
    bool LoadLibraryFolder(const AnsiString& root, vFolderLoadFailure* failure = nullptr);
    // A file through the converter (converter_import.cpp). Without a list text asked for,
    // a module ("it", "xm", "s3m", "mt2", "mod") replaces the own library and a library of
    // banks has each program placed at its bank's position and its program id; with one,
    // nothing is imported and the programs are listed as object-library groups. True
    // when the converter recognised the file, false also for a module ImportModule refuses;
    // what was refused (the module, or the programs of a bank) and why go into `refusal`
    // when given. The flag has no effect.
    bool ImportFile(const AnsiString& path, int32_t flag = 0, AnsiString* listText = nullptr,
                    std::string* refusal = nullptr);
    // The converter's module (or selected program) into the own library or into the
    // target: bank and program -1 replace the whole library (its voices ended first),
    // else instrument `program` goes to (bank, program). Sets the tempo from the module.
    // An import whose sample data would pass the bounds of vImportSize (import_size.h)
    // changes nothing: false, with the reason in `refusal` when given.
    bool ImportModule(vConverter* converter, int32_t bank, int32_t program, vInstr* target,
                      std::string* refusal = nullptr);
    // Copies of converter objects (converter_copy.cpp): the instrument's name, note fade,
    // envelopes as the default profile's curves (locked to the beat of beatSeconds), key
    // map and the samples of each layer's key runs; one sample with its frames and loops
    // (false when it has no frames or no storage). The target has no voice on what changes
    // (released or new).
    void ImportConvInstrument(vInstr& instr, vConvInstrument& source, float beatSeconds);
    void ImportConvSample(vInstr& instr, vConvSample& source, int32_t keyLow, int32_t keyHigh);
    static bool CopyConvSampleData(vConvSample& source, vSample& sample);

    // The library path of the path block (the start-up path), whole: the editor, the host's
    // chunk calls and the hub's worker read and write it on their threads. Any thread.
    AnsiString LibraryPath() const;
    // A path the block cannot hold whole is cut at its last byte; empty forgets the path.
    void SetLibraryPath(const AnsiString& path);

    // Paths of the disk-based library (library_paths.cpp). The root is the expanded
    // start-up path without trailing separators; an empty start-up path stands for the
    // plug-in's folder + "\iLib". Stored sample paths are kept relative to the root, in
    // lower case; the path layer finds them on disk whatever their case there.
    AnsiString GetLibraryRoot() const;
    AnsiString GetInstrFolder(int32_t bank, int32_t program) const;
    // The instrument folder of a three-character name such as "a05".
    AnsiString GetFolderOfName(const qx& name) const;
    // A path under the root becomes relative and lower-cased while diskLibrary is set;
    // any other path is returned as it is.
    AnsiString MakeLibraryRelative(const AnsiString& path) const;
    // The inverse: a relative stored path becomes root + "\" + path while diskLibrary is
    // set; absolute paths ("\\..." or holding ":\") are returned as they are. Safe on
    // the audio thread only in that it reads settings; it allocates.
    AnsiString ResolveLibraryPath(const AnsiString& stored) const;
    // One instrument folder (library_loader.cpp): its instrument file when present (a
    // missing one leaves the new instrument's header), then one sample without data per
    // ".wav" file, named and set by the file's name; placed at bank and program whatever the
    // instrument file says. Null when the folder cannot be listed or its instrument file is
    // there and cannot be read whole, failure (when given) then saying which and why.
    std::unique_ptr<vInstr> LoadInstrFolder(const AnsiString& folder, int32_t bank, int32_t program,
                                            vFolderLoadFailure* failure = nullptr);
    // The own library's instruments give way to these: each is unpublished, the voices of
    // every instance on it end, then it is destroyed; the new ones take their places.
    void ReplaceOwnInstruments(std::vector<std::unique_ptr<vInstr>>& replacements);
    // Takes every instrument out of the table, ends the voices of every instance on them
    // and waits for the audio calls under way, then destroys them.
    void EmptyLibrary(vInstrLibrary& library);
    // The bank folder's "map.txt" (library_bank_map.cpp): one instrument per line, from
    // a wave file of the bank folder, put with what the loader has built (a later line's
    // instrument displaces the one at its place).
    void ApplyBankMap(const qx& bankName, const AnsiString& bankFolder, vLoadedInstruments& loaded);
    // Delayed wave data (library_delayed_load.cpp). Non-audio threads. LoadDelayedSample
    // makes the whole data of a sample of this instance's library that has none the
    // sample's now, from its stored path: it reads the pieces of the sample's stream itself,
    // and waits for a piece the worker reads meanwhile (sample_reads.h); the header stays as
    // it is (the file name's settings were taken when the sample was listed, and the user may
    // have edited them since). True when the sample has its data, read now or before by
    // another thread; outcome says why not otherwise (the file did not open as a wave, it
    // became shorter while it was read, leaving the sample the frames it still held, a piece
    // another thread read took too long, or a read failed, the system's error number then in
    // error). Notes ask the hub's worker for the data (vLibJoiner::ReadRequestedSamples).
    bool LoadDelayedSample(vInstr& instr, vSample& sample, vSampleReads::vWholeRead* outcome = nullptr,
                           int* error = nullptr);

    // Folder actions (library_folder_actions.cpp); non-audio threads. What voices may
    // play leaves the tables and its voices end in every instance before it goes.
    enum : int32_t { kCountModified = 0, kUnloadDiskSamples = 1, kRemoveUnusedInstr = 2, kLoadDelayedSamples = 3 };
    // What a walk over the library could not do, the first time: the file (or folder) it
    // could not write, or the wave file that did not read whole, and then why.
    struct vLibraryFailure {
        AnsiString file;
        vSampleReads::vWholeRead read = vSampleReads::vWholeRead::kRead;  // kRead: a write failed
        int error = 0;  // the system's error number of the read or write that failed; 0: none given
    };
    // The instance whose library folder holds the instrument: its owner, whose own library
    // it is in (also when a linked instance acts on it); else this one.
    vSampler& FolderHome(const vInstr& instr);
    // Writes the instrument file and, with saveWaves, one wave file per sample into the
    // instrument's folder; the flags of what was written are lowered. false when a file
    // asked for could not be written (its flag stays raised, the old file stays whole), or
    // a wave's file did not read whole (it failed or ended early: that file stays; every
    // wave file of the folder stays when the wave names none); failure, when given and still
    // empty, then gets that file's (or the folder's) name and why.
    bool SaveInstrToFolder(vInstr& instr, bool saveWaves, bool saveBody, vLibraryFailure* failure = nullptr);
    // Deletes the instrument folder's wave files and instrument file, all or none
    // (DeleteFilesTogether); the folder stays.
    vFilesDelete CleanInstrFolder(const vInstr& instr);
    // Removes the instrument at a place of the own (or the active) library; its files go
    // too unless keepFiles. False when the place is empty, or when its files could not all be
    // deleted (its folder could not be listed, or a file not moved aside): the instrument then
    // stays where it was with every file. Where its files all left the folder but some could
    // not be deleted, it goes. failure (when given) then gets what the files' deletion did.
    bool DeleteInstr(int32_t bank, int32_t program, bool own, bool keepFiles, vFilesDelete* failure = nullptr);
    // One step of ForAllInstr over the library walked: counts (and with save writes) a
    // modified instrument, then the action; index steps back when the instrument went.
    void ProcessInstr(vInstrLibrary& library, vInstr* instr, int32_t& modified, int32_t action, bool save,
                      int32_t& index, vLibraryFailure* failure = nullptr);
    // The step over the own library, then the active one when it differs; the number of
    // modified instruments. failure (when given) gets the first file that could not be
    // written (with save) or a wave's file that did not read whole (with save or
    // kLoadDelayedSamples).
    int32_t ForAllInstr(int32_t action, bool save, vLibraryFailure* failure = nullptr);
    // The editor's walks over all instruments (library_operations.cpp). SaveChanges saves
    // every modified instrument it can; false when a file could not be written or a wave's
    // file did not read whole, the first such in failure and the flags of what it would
    // have held still raised. LoadAllDelayedSamples reads every wave's data; false when a
    // wave's file did not read whole (the first in failure). The others return true.
    bool SaveChanges(vLibraryFailure* failure = nullptr);
    bool UnloadDiskSamples();
    bool RemoveUnusedInstr();
    bool LoadAllDelayedSamples(vLibraryFailure* failure = nullptr);
    // The editor's "Clear info": the usage counter of every sample of the own library goes
    // to 0. The audio thread counts notes, so it clears what its tables reach at the
    // start of its next call (TakeUsageClear); instruments no table place holds any more
    // are cleared at once. Non-audio threads.
    void ClearUsageInfo();
    // Stops this instance's voices and empties the own (or the active) library; with
    // forgetPath the start-up path goes too. CloseLibrary forgets it always.
    void ClearLibrary(bool own, bool forgetPath);
    void CloseLibrary(bool own);
    // Loads the base-tone file of the hardware settings (a ".wav" or ".qdi" file) into
    // the emptied base-tone instrument when its path changed, or always with force.
    void LoadBaseToneInstr(bool force);

    // The input recorder (recorder_control.cpp); non-audio threads. ControlRecorder
    // carries out the sub-command of a capture settings record: start (after clearing the
    // instrument folder's wave files for 2) or stop; a start the safe forms refuse leaves
    // everything as it was. It returns 1 whatever happened. GetRecordFileName gives the
    // file a start records into, empty when the folder field is no instrument folder.
    VstInt32 ControlRecorder(const vCaptureSettings& settings);
    AnsiString GetRecordFileName(const vCaptureSettings& settings) const;
    // Writes the frames the audio thread queued for the recorder into its file and posts
    // its notifications to the host window (silence in monitor mode, the end of a
    // recording, whose file is finished first). Runs with the deferred work.
    void ServeRecorder();

    // Builds the fade, sine and cosine tables, the form presets and the chords.
    void BuildTables();
    // hostEdition from the module's own file extension.
    void DetectHostEdition();
    // The application's idle event while this instance is the last one built; it does
    // nothing. UI thread.
    void AppIdle(TObject* Sender, bool& Done);
    // A registered message reached this instance (its hidden window, or the hub's
    // Broadcast). Host's non-audio threads.
    void OnRegisteredMessage(UINT message, LPARAM lParam);
    // The tracker host's sync command: 1 remembers its instrument and bank as the selected
    // ones, 6 asks for the unload of the disk-based sample data; others do nothing.
    void OnSyncCommand(const vSyncCommand& record);
    // The unload command 6 asked for, at the host's next idle call (effIdle or the editor's):
    // it comes on the hub's worker, which must not wait for the audio calls an unload waits
    // for (they may wait for the worker's reads). In the library's turn: after the restore or
    // the editor's call under way, or between two rounds of a box, menu or dialog it shows.
    void TakeWantedUnload();
    std::atomic<bool> unloadWanted{false};
    // The editor chose an instrument: command 1 makes its row and bank the selected ones
    // and posts the record to the tracker host's window when one is known; any other
    // command is only stored. User-interface thread.
    void PostSyncCommand(uint8_t command, int32_t row, int32_t bank);
    // Plays from the library. A change ends this instance's voices (waiting for the audio
    // call under way) and is announced to every instance of the process. Non-audio threads.
    void SetActiveLibrary(vInstrLibrary* library);
    // Whether this instance has played from the library (its own, or one it was linked to at
    // any time since it was made): its editor may hold parts of the library's instruments.
    // Any thread.
    bool HasPlayedFrom(const vInstrLibrary* library) const;
    // The library of the linked instance when it still exists, else the own one. The editor
    // and the hub's worker both ask for it: one at a time reads the link and switches, so
    // the library played is the one the latest link names.
    void UpdateLinkedLibrary();
    // Back to the own library when this instance played from the other's.
    void UnlinkFrom(vSampler* other);

    // Event intake (audio thread; allocates nothing). BeginBlock marks the coming block
    // as one with events (once per block) and takes the host's tempo for it, before any of
    // its notes starts.
    void BeginBlock();
    void ProcessEvent(const VstEvent* event);
    // The editor's keyboard events. QueueMidiEvent: the user-interface thread, or the host's
    // thread running the editor's closing sequence while that one is kept out (one producer at
    // a time), never blocks; the 129th waiting event is dropped. DrainEditorQueue: the audio
    // thread, at the start of a block.
    void QueueMidiEvent(const VstMidiEvent& event);
    void DrainEditorQueue();

    // Notes (audio thread; allocates nothing). NoteOn starts the note's voices and gives
    // the first, or null when nothing sounds.
    WInst* NoteOn(vWChanel* channel, int32_t key, vSample* sample, int32_t tag, int32_t velocity);
    void NoteOff(vWChanel* channel, int32_t key, int32_t tag);
    void ReleaseVoice(WInst* voice, int32_t tag);
    // A pool index for a voice that plays the sample, or -1.
    int32_t AllocVoice(vSample* sample);
    // Releases the voices of a channel (all channels for null): they fade out.
    void ReleaseChannelVoices(vWChanel* channel);
    void ResetChannels();
    // Audio thread: this instance at once, every other one at the start of its next audio
    // call (vLibJoiner::ReleaseAllVoices, ResetAllChannels).
    void ReleaseVoicesOfAllInstances();
    void ResetChannelsOfAllInstances();
    // Audio thread, at the start of each call: the process-wide requests posted since.
    void TakeProcessRequests();
    // The list of voices that are not free, in pool order. Audio thread.
    void RebuildActiveVoices();
    // The engine tick: curves, ramps and voice ends. Audio thread.
    void Tick();
    // Non-audio threads: every voice of this instance ends before the next audio call
    // renders; returns once the audio call under way is over.
    void StopAllVoices();

    // vInstrOwner; non-audio threads. They end the voices of every instance.
    void StopInstrumentVoices(vInstr* instr) override;
    void DetachSampleVoices(vSample* sample) override;
    // Audio thread, first thing in each audio call: ends the voices that other threads
    // asked to be taken off the model (audio_readers.h).
    void TakeStopRequests();
    // Audio thread, first thing in each audio call: what other threads asked of it (voices
    // to end, parameter values, instance-wide releases and resets), before any voice.
    void TakeRequests() {
        TakeStopRequests();
        TakeHostParameters();
        TakeProcessRequests();
        TakeUsageClear();
        TakeSettingRequests();
        TakeCurveRequests();
    }
    // Asks the host for its tempo (truncated; 0 stands for 180) and, when it differs from
    // the engine's, stores it with its beat and thirty-second and raises tempoChanged.
    // The audio thread as a block with events begins, and the editor's idle pass.
    bool FollowHostTempo();
    // Edits of a curve that the cursors on it follow (the editor thread, one producer):
    // kind kCurveMoved re-finds each cursor's segment, kind kCurveRescaled gives it the
    // step speed x value x the curve's locked beat / beat and keeps value as its base
    // step. The audio thread applies them at the start of its next call to the cursors of
    // curveKind that stand on the curve; it only compares the curve's address. A request
    // that finds the queue full is dropped (a cursor finds a stale segment again itself).
    static constexpr uint8_t kCurveMoved = 0;
    static constexpr uint8_t kCurveRescaled = 2;
    void RequestCurveChange(int32_t curveKind, uint8_t change, const vParamCurve* curve, double value);
    void TakeCurveRequests();
    // Audio thread, at the end of each call: what the editor shows of the watched voices
    // of this instance (vLibJoiner::watchedViews).
    void PublishWatchedVoices();
    // Audio thread, at the start of each call: the usage counters ClearUsageInfo asked
    // to clear.
    void TakeUsageClear();
    // Audio thread, at the start of each call: applies the parameter values the host set.
    void TakeHostParameters();
    // Audio thread, at the start of each call: the settings other threads asked for below.
    void TakeSettingRequests();
    // Non-audio threads: the audio thread takes these over at the start of its next call.
    // RequestTiming: the tick timing of a changed tick length. RequestModuleTempo: the
    // tempo of an imported module's row length (see ImportModule).
    void RequestTiming(int32_t tickLength);
    void RequestModuleTempo(float rowSeconds);
    void EndVoiceForModelChange(WInst& voice);

    bool eventsInBlock = false;
    // The process-wide request numbers this instance has acted on; the audio thread's.
    uint32_t releaseAllSeen = vLibJoiner::releaseAllRequests.load();
    uint32_t resetAllSeen = vLibJoiner::resetAllRequests.load();

    // The editor the module's factory made (engine/host_interface/editor_factory.h), which the VST base holds
    // too; owned. Null when no factory is installed.
    AEffEditor* editor = nullptr;
    // The same object as the window's side of the engine, when the editor has one.
    vEditorLink* editorLink = nullptr;
    std::unique_ptr<vInstrLibrary> ownLibrary;
    std::atomic<vInstrLibrary*> activeLibrary{nullptr};  // own, or a linked instance's; not owned
    std::mutex libraryLink;  // held while the link is read and activeLibrary follows it
    // Every library activeLibrary has named, the own one first; only grows.
    std::vector<const vInstrLibrary*> playedFrom;
    mutable std::mutex playedLock;
    float masterGain = 1.0f;                 // audio thread; the host's value below
    float pitchShift = 0.0f;                 // -1..+1
    FormCfgRecord formCfg;
    qx converterPath;
    vBankHeader bankHeader;
    // Read and written under pathLock once other threads may use the instance
    // (LibraryPath, SetLibraryPath); a test may fill it before.
    vLibraryPathBlock pathBlock;
    mutable std::mutex pathLock;
    // Whose turn it is to change the library, its path and its flags (library_turn.h): a
    // restore of the host (setChunk, its commands), a save (getChunk) and each call of the host
    // into the editor (open, idle, close) take it for their whole length, so none starts from a
    // state another has half changed; an editor call's modal loops pass it on between their
    // rounds. Recursive: a host may call in from a call.
    vLibraryTurn libraryTurn;
    qx statusText;
    // The chunk getChunk handed to the host last; replaced, under chunkLock, only by the next.
    std::unique_ptr<mFile> handedChunk;
    std::mutex chunkLock;
    ObjArray<vArray<float>> mixBuffers;
    ObjArray<vWChanel> channels;
    vArray<WInst*> activeVoices;
    std::atomic<int32_t> activeVoiceCount{0};  // written by the audio thread, summed by the hub
    vArray<float*> outputPointers;
    int32_t blockCounter = 0;
    std::atomic<int32_t> voiceListDirty{0};
    std::unique_ptr<vInstr> previewInstr;
    std::atomic<bool> previewLoading{false};  // no note finds the preview instrument while it loads
    std::unique_ptr<vInstr> baseToneInstr;
    std::atomic<bool> baseToneLoading{false};  // no note finds the base tone while it loads
    qx baseTonePath;
    bool baseToneDoubling = false;
    vWaveCapturer recorder;
    std::atomic<vWaveCapturer*> activeRecorder{nullptr};
    // Whole: the hub's worker resolves sample paths with it while a disk command sets it.
    std::atomic<bool> diskLibrary{false};
    FOBJLIST<qx> bankFolderNames;
    FOBJLIST<qx> instrFolderNames;
    vArray<float> fadeTable;
    vArray<float> sinTable;
    vArray<float> cosTable;
    vArray<CURVEFORMSET> curveForms[kFormSetCount];
    vArray<vChordInfo> chords;
    // A ring of one producer (the editor) and one consumer (the audio thread): the count
    // is raised after an entry is written and lowered after entries are handled.
    vArray<VstMidiEvent> editorQueue;
    std::atomic<int32_t> editorQueueCount{0};
    int32_t editorQueueWrite = 0;            // next entry to write; the producer's
    int32_t editorQueueRead = 0;             // next entry to handle; the consumer's
    std::atomic<bool> usageClearWanted{false};  // ClearUsageInfo, for the audio thread
    std::atomic<bool> editorRefresh{true};   // refresh the editor at the next idle call
    HWND hostWindow = nullptr;               // the tracker host's window
    // Every audio call passes it; the model's owner operations wait on it.
    vAudioFence audioFence;
    vAudioReaders::vStopRequests stopRequests;  // audio thread
    // Parameter values as the host sets and reads them, and which of them the audio thread
    // has still to apply (TakeHostParameters).
    std::atomic<float> hostParameters[kParameterCount] = {};
    std::atomic<uint32_t> hostParametersSet{0};
    // Settings waiting for the audio thread (TakeSettingRequests); kNoRequest (or 0 for
    // the row length) when none waits.
    static constexpr int32_t kNoRequest = -1;
    std::atomic<int32_t> programWanted{kNoRequest};
    std::atomic<int32_t> tickLengthWanted{kNoRequest};
    std::atomic<float> moduleRowWanted{0.0f};
    // Beat seconds of the host's latest tempo, for the editor's tempo display at its idle
    // step (written by the audio thread).
    std::atomic<float> tempoBeatSeconds{0.3f};
    // The tempo the audio thread last set, for a module import's envelopes.
    std::atomic<int32_t> publishedTempo{200};
    // Stores the two above from the tempo fields; whoever writes those.
    void PublishTempo() {
        tempoBeatSeconds.store(beatSeconds, std::memory_order_relaxed);
        publishedTempo.store(tempo, std::memory_order_relaxed);
    }
    // Raised by FollowHostTempo; the editor's idle pass takes it.
    std::atomic<bool> tempoChanged{false};
    struct vCurveRequest {
        int32_t curveKind = 0;
        uint8_t change = 0;
        const vParamCurve* curve = nullptr;
        double value = 0.0;
    };
    static constexpr uint32_t kCurveRequestRoom = 32;
    vCurveRequest curveRequests[kCurveRequestRoom];
    std::atomic<uint32_t> curveRequestsWritten{0};  // the editor's
    std::atomic<uint32_t> curveRequestsRead{0};     // the audio thread's
    // Serial numbers of voices handed out (audio thread).
    uint32_t voiceSerials = 0;
    // Mix buffers known to hold only +0.0 (audio thread, after resume).
    bool mixSilent[kOutputCount] = {};
    // Notes waiting for the wave data of their sample (note_wait.cpp; audio thread).
    struct vWaitingNote {
        vWChanel* channel = nullptr;
        vInstr* instr = nullptr;
        vSample* sample = nullptr;
        int32_t key = 0;
        int32_t mappedKey = 0;
        int32_t tag = 0;
        int32_t velocity = 0;
    };
    static constexpr int32_t kWaitingNotes = 32;
    vWaitingNote waitingNotes[kWaitingNotes];
    int32_t waitingNoteCount = 0;
    // When the block's first audio call arrived, and until when the block may wait for reads
    // (0: not at all; kWaitUnknown until first asked), on the steady clock in nanoseconds.
    static constexpr int64_t kWaitUnknown = -1;
    int64_t blockArrival = 0;
    int64_t readWaitUntil = kWaitUnknown;
    // Whether the host renders faster than real time (audio thread; tests give it a clock).
    vRenderPace pace;
    // Whether the audio thread's priority was noted since the last resume.
    bool audioThreadNoted = false;
    // Audio thread: waits for a read of a sample without published data, where a voice or a
    // note needs what memory does not hold: the head's elements up to `need` (from the piece
    // the sample's stream reads), for kHeadNeeded a head at all (a sample without one), or
    // for kLengthKnown a head other than the listing's (whose file may have grown since: the
    // stream's first piece tells); true when that is there. It waits only within the block's
    // budget (MayWaitForReads), and not while the reader itself waits for the audio calls;
    // otherwise it returns at once, whatever the worker did meanwhile, so that what a
    // real-time call plays does not depend on it.
    static constexpr int64_t kHeadNeeded = -1;
    static constexpr int64_t kLengthKnown = -2;
    bool AwaitRead(vSample& sample, int64_t need);
    // Whether the block may still wait for reads. Its budget, set when first asked and counted
    // from the block's arrival: none when the host says it plays in real time (process level
    // 2) or, with any other answer but offline, when the pace judged it live; kReadWaitBound
    // when it says offline (4) or the pace judged it ahead and the block came fast; else (a
    // host not judged yet, or a block at real-time pace of a host judged ahead)
    // kUndecidedWaitEighths of a block, or the host's lead beyond a live period where that is
    // longer (audio it handed ahead of its clock: a fill at its start, or an export's first
    // blocks): an export's first blocks wait for what they play, and a live host's call, the
    // rendering after the wait included, stays under half a block or within what it holds
    // ahead.
    bool MayWaitForReads();
    // Whether the block may wait as long as a read takes (kReadWaitBound): the host says
    // offline, or the pace judged it ahead and the block came fast.
    bool RendersAhead();
    static constexpr int64_t kReadWaitBound = 10'000'000'000;  // nanoseconds
    static constexpr int64_t kUndecidedWaitEighths = 3;
    // The waits AwaitRead made (any thread may read it).
    std::atomic<int64_t> readWaits{0};
    // Told on the audio thread of each slice in which a voice falls silent or holds because its
    // head is not read far enough (WInst::FitToHead): the highest element the slice reads, with
    // room for the fall, and the elements ready when it looked. Null: nobody (tests watch
    // through it what the plug-in decided).
    using vReadHoldSeen = void (*)(void* context, int64_t need, int64_t ready);
    vReadHoldSeen readHoldSeen = nullptr;
    void* readHoldContext = nullptr;

private:
    // One command record of the tracker host (host_command.h): 1 when it was carried out.
    VstInt32 RunHostCommand(void* record);
    // The recorder is dropped by the audio thread and the audio call under way is over;
    // then its notifications are taken. Both with recorderControl held.
    void DisarmRecorder();
    void TakeRecorderNotices();
    // Keeps the non-audio threads that start, stop and finish recordings apart.
    std::mutex recorderControl;
    // Note on's two roads: a legato note takes over the channel's newest voice; otherwise
    // each chosen sample starts a voice.
    WInst* ContinueLegato(WInst& voice, int32_t mappedKey, int32_t velocity);
    WInst* StartVoice(vWChanel& channel, vInstr& instr, int32_t key, int32_t mappedKey, vSample& sample,
                      int32_t tag, int32_t velocity);
    // Notes whose sample has neither data nor head (note_wait.cpp; audio thread, no
    // allocation). A note asks the hub's worker for the data and, unless the read comes while
    // its call may wait (AwaitRead), waits in a list; at the start of the first audio call
    // that finds the data published it starts at its first frame. It ends silently when the
    // read fails or is cancelled, at its note off, when its channel's voices are released and
    // when what it would play is taken off the model. With the waiting list or the request
    // queue full the note does not sound.
    void AwaitSampleData(vWChanel& channel, vInstr& instr, int32_t key, int32_t mappedKey, vSample& sample,
                         int32_t tag, int32_t velocity);
    void StartWaitingNotes();
    // At the start of each audio call: the pace sees a new block, whose calls may wait anew.
    void ArriveInBlock();

    // The notes that hold the target (null or this instance: all); for a note off, those of
    // the channel with that key (any key for -1), or of that tag for the tracker host's
    // edition. Return whether one went.
    bool DropWaitingNotes(const void* target);
    bool DropWaitingNotes(const vWChanel* channel, int32_t key, int32_t tag);
    // One MIDI event, and one event 129 of the tracker host.
    void ProcessMidiEvent(const uint8_t (&midi)[4]);
    void ProcessHostCommands(const uint8_t* event);
    // The once-per-block work of a block with events: effect ticks, new voices' gains.
    void RunBlockEventWork();
    // One piece of a block, at most as long as the mix buffers.
    void ProcessPiece(float** inputs, float** outputs, int32_t offset, int32_t frames, bool accumulate);
    void RenderSlices(int32_t frames);
    void RenderSlice(int32_t offset, int32_t frames);
};

// True when the file name's extension is ".qdp" in any letter case (the tracker host's
// edition of the module).
bool IsHostEditionFile(const char* fileName);
// IsHostEditionFile of this module's own file.
bool IsHostEditionModule();

// The factory of the module entry: a new instance's base, or null when it cannot be built.
AudioEffect* NewSamplerInstance(audioMasterCallback audioMaster);
