// Reads of a library wave that fail with an error from the system, or find the file ended
// early, in the file's header, in the head the listing reads, in the stream's first piece or in
// a later one: what a note plays, and what the wave's Save, "Save changes to library" and the
// library kept in memory leave and say. A read that fails never gives a shorter wave; no save writes a wave
// shorter than its file without naming the wave and why, and the file stays as it was.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "editor/clipboard/item_clipboard.h"
#include "editor/form_fixture.h"
#include "engine/library/lib_joiner.h"
#include "engine/library/pad_library.h"
#include "engine/voices/note_fixture.h"
#include "engine/voices/paced_host.h"
#include "instruments/waves/wave_frames_reader.h"
#include "platform/vcl/forms/menus.h"
#include "storage/files/read_fault.h"
#include "support/file_bytes.h"

namespace {
// Its own names: the folder's tests are built in batches.
namespace read_faults {

namespace fs = std::filesystem;
using editor_testing::FormTest;
using pad_library::PadLibrary;
using paced_host::Render;
using testing_support::PcmFormat;
using testing_support::PcmWave;

constexpr int32_t kBlock = 512;
constexpr int64_t kPiece = vWaveFramesReader::kPieceFrames;
constexpr int64_t kFrames = 3 * kPiece + 1000;
// Keys up to an octave over the root: the listing's head holds 52,920 frames, fewer than the
// stream's first piece.
const char kKeys[] = "'C-0'-'C-6'";
constexpr int64_t kHeadFrames = 52920;
// What a voice that holds where its data stops plays less than the data: the block in which it
// sees the stop coming, the room it keeps to fall silent, and its kernel's reach.
constexpr int64_t kHoldRoom = kBlock + 3 * WInst::kHoldFadeSamples + 64;

PcmWave Mono16(int64_t frames) {
    return {.rate = 44100, .channels = 1, .format = PcmFormat::kInt16, .frames = frames};
}

// A fresh instance lists the library and an offline host plays its root key from the first
// block, held to the end; whether the wave is still unread afterwards.
Render PlayRoot(const PadLibrary& lib, bool* unread = nullptr) {
    vSampler sampler(&paced_host::Callback);
    const paced_host::HostPace offline{.level = kVstProcessLevelOffline};
    lib.List(sampler, offline, kBlock);
    const std::vector<uint8_t> on{0x90, PadLibrary::kRootKey, 100};
    const Render render = paced_host::Play(sampler, offline, kBlock, kFrames + 8 * kBlock,
                                           [&](int64_t first, vsthost::EventList& events) {
                                               if (first == 0) events.add(on, 0);
                                           });
    GetLibJoiner()->WaitForWorker();
    const vInstr* instr = sampler.ownLibrary->GetInstr(0, 0);
    if (unread) *unread = instr && instr->samples.GetCount() == 1 && instr->GetSample(0)->IsDelayed();
    return render;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Silent(const std::vector<float>& output, size_t from) {
    for (size_t i = from; i < output.size(); ++i)
        if (output[i] != 0.0f) return false;
    return true;
}

// The root key sounds for one block in the instance (the editor's) and the worker reads what the
// note asked for.
void PlayRootOneBlock(vSampler& sampler) {
    sampler.setSampleRate(44100);
    sampler.setBlockSize(kBlock);
    sampler.resume();
    std::vector<VstMidiEvent> midi{note_testing::MidiEvent(note_testing::NoteOn(PadLibrary::kRootKey))};
    VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&midi[0]);
    sampler.processEvents(&list);
    std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(kBlock));
    std::vector<float*> pointers;
    for (auto& output : outputs) pointers.push_back(output.data());
    sampler.processReplacing(nullptr, pointers.data(), kBlock);
    GetLibJoiner()->WaitForWorker();
    sampler.suspend();
}

// A wave of other frames than the pad's (a longer one unless told), written over the file in
// place, as another program's copy writes it.
void WriteOtherWave(const fs::path& file, int64_t frames = 2 * kFrames) {
    ASSERT_TRUE(testing_support::WritePcmWave(file.string(), Mono16(frames),
                                              [](int64_t frame, int32_t) { return 0.2 * std::sin(0.0173 * frame); }));
}

// While one lives, the first read of the file that reaches the byte finds the file written over
// meanwhile with a longer wave of other frames (through dFile's read seam); reads go on then.
class RewriteMidRead {
public:
    RewriteMidRead(fs::path file, int64_t at) {
        {
            const std::lock_guard<std::mutex> lock(State().mutex);
            State().file = std::move(file);
            State().at = at;
            State().rewritten = false;
        }
        dFile::SetReadFaultHook(&Rewrite);
    }
    ~RewriteMidRead() { dFile::SetReadFaultHook(nullptr); }
    RewriteMidRead(const RewriteMidRead&) = delete;
    RewriteMidRead& operator=(const RewriteMidRead&) = delete;

    bool Rewritten() const {
        const std::lock_guard<std::mutex> lock(State().mutex);
        return State().rewritten;
    }

private:
    struct Plan {
        std::mutex mutex;
        fs::path file;
        int64_t at = 0;
        bool rewritten = false;
    };
    static Plan& State() {
        static Plan plan;
        return plan;
    }
    static dFile::vReadFault Rewrite(const char* name, int64_t from, size_t bytes) {
        const std::lock_guard<std::mutex> lock(State().mutex);
        const std::string path(name);
        const size_t slash = path.find_last_of("\\/");
        if (State().rewritten || from + static_cast<int64_t>(bytes) <= State().at ||
            Lower(path.substr(slash == std::string::npos ? 0 : slash + 1)) != Lower(State().file.filename().string()))
            return {};
        State().rewritten = true;
        WriteOtherWave(State().file);
        return {};
    }
};

using ReadFaults = FormTest;

TEST_F(ReadFaults, NoteAndSavesTreatAFailedReadAsAFailureAndAnEarlyEndAsNoWholeWave) {
    const struct Case {
        const char* what;
        int64_t at;  // the frame at which reads stop (before 0: in the file's header)
        int error;   // 0: the file ends there
    } cases[] = {
        {"a read error in the file's header", -10, EIO},
        {"a read error in the head", 20000, EIO},
        {"a read error in the first piece", kHeadFrames + 7000, EIO},
        {"a read error in a later piece", 2 * kPiece + 18000, EIO},
        {"the file ends early in the head", 20000, 0},
        {"the file ends early in the first piece", kHeadFrames + 7000, 0},
        {"the file ends early in a later piece", 2 * kPiece + 18000, 0},
    };
    Open();
    form->pcItems->SetActivePage(form->tsWavs);
    sampler.diskLibrary = true;
    const PadLibrary whole(Mono16(kFrames), kKeys);
    const Render wholeRender = PlayRoot(whole);
    const int64_t dataOffset = testing_support::PcmWaveBytes(Mono16(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An early end plays as a file of the frames before it; an error plays what was ready
        // before it (nothing without a head, the head, the pieces before the failed one) and
        // then holds silent.
        const int64_t ready = c.at < kHeadFrames ? 0 : c.at < kPiece ? kHeadFrames : c.at / kPiece * kPiece;
        const int64_t heard = c.error == 0 ? c.at : ready;
        Render reference = wholeRender;
        if (c.error == 0) reference = PlayRoot(PadLibrary(Mono16(c.at), kKeys));

        const PadLibrary lib(Mono16(kFrames), kKeys);
        const std::string fileBytes = FileBytes(lib.file);
        const std::string fileName = lib.file.filename().string();
        const ReadFault fault(fileName, dataOffset + 2 * c.at, c.error);
        const std::string reason = c.error != 0 ? "\nThe system could not read the file: Input/output error."
                                                : "\nThe file ended early: the wave keeps the frames it still held.";
        // What the one box a road showed says: the wave's file, and why.
        const auto toldWhy = [&](size_t shownBefore) {
            ASSERT_EQ(boxes.Shown().size(), shownBefore + 1);
            const std::string text = boxes.Shown().back().text;
            EXPECT_EQ(boxes.Shown().back().caption, "Stop");
            EXPECT_TRUE(text.starts_with("Error reading :")) << text;
            EXPECT_NE(Lower(text).find(Lower(fileName)), std::string::npos) << text;
            EXPECT_TRUE(text.ends_with(reason)) << text;
        };

        {
            SCOPED_TRACE("a note");
            bool unread = false;
            const Render render = PlayRoot(lib, &unread);
            ASSERT_EQ(render.left.size(), reference.left.size());
            if (c.error == 0) {
                EXPECT_EQ(paced_host::FirstDifference(render, reference, render.left.size()), render.left.size());
            } else {
                const auto played = static_cast<size_t>(std::max<int64_t>(heard - kHoldRoom, 0));
                EXPECT_GE(paced_host::FirstDifference(render, reference, render.left.size()), played);
                EXPECT_TRUE(Silent(render.left, static_cast<size_t>(heard))) << "the voice holds silent";
                EXPECT_TRUE(unread) << "the sample keeps no part of the wave as its data";
            }
        }

        // The editor's instance lists the library afresh for each road.
        const auto listed = [&] {
            sampler.diskLibrary = true;
            return ShowOnlyWave(lib.dir.path() / "Lib");
        };
        {
            SCOPED_TRACE("the wave's Save");
            ASSERT_NE(listed(), nullptr);
            const fs::path to = fs::path(files.path()) / "saved.wav";
            std::ofstream(to, std::ios::binary | std::ios::trunc) << "an older file";
            FileDialogScript scripted;
            scripted.PushChoice({AnsiString(to.string().c_str())});
            const size_t shown = boxes.Shown().size();
            form->miSaveWClick(nullptr);
            EXPECT_EQ(FileBytes(to), "an older file");
            toldWhy(shown);
        }
        {
            SCOPED_TRACE("Save changes to library");
            ASSERT_NE(listed(), nullptr);
            form->SetInstrModified(false, true);
            const size_t shown = boxes.Shown().size();
            form->sbSaveChangesClick(nullptr);
            EXPECT_EQ(FileBytes(lib.file), fileBytes) << "the wave's file as it was";
            EXPECT_EQ(std::distance(fs::directory_iterator(lib.file.parent_path()), fs::directory_iterator()), 1)
                << "no other wave file written";
            toldWhy(shown);
            EXPECT_EQ(At(0, 0)->wavesModified, 1);
            EXPECT_TRUE(form->sbSaveChanges->Enabled()) << "not reported as saved";
        }
        {
            SCOPED_TRACE("Save changes to library after a note read the wave");
            vSample* wave = listed();
            ASSERT_NE(wave, nullptr);
            PlayRootOneBlock(sampler);
            EXPECT_EQ(wave->IsDelayed(), c.error != 0) << "the note's read kept what the file held, or nothing";
            form->SetInstrModified(false, true);
            const size_t shown = boxes.Shown().size();
            form->sbSaveChangesClick(nullptr);
            EXPECT_EQ(FileBytes(lib.file), fileBytes) << "the wave's file as it was";
            toldWhy(shown);
            EXPECT_TRUE(form->sbSaveChanges->Enabled()) << "not reported as saved";
        }
        {
            SCOPED_TRACE("the library kept in memory");
            ASSERT_NE(listed(), nullptr);
            At(0, 0)->wavesModified = 0;
            boxes.PushAnswer(IDYES);  // convert
            boxes.PushAnswer(IDNO);   // and keep the unused instruments
            const size_t shown = boxes.Shown().size();
            form->ConvertalldiskbasedinstrumentsMemorybased1Click(nullptr);
            ASSERT_GE(boxes.Shown().size(), shown + 2);
            toldWhy(shown + 2);
            EXPECT_TRUE(sampler.diskLibrary) << "the library stays on disk, where the wave's file is";
            EXPECT_FALSE(sampler.LibraryPath().IsEmpty());
        }
        EXPECT_GT(fault.Hits(), 0);
    }
}

TEST_F(ReadFaults, NoPressOfASaveWritesAWaveThatDoesNotHoldItsFileOverIt) {
    enum class Read { kWhole, kEndsEarly, kFails, kRewritten };
    const struct Case {
        const char* what;
        Read read;
        const char* reason;  // what each press says; none for a wave that reads whole
    } cases[] = {
        {"the file ends early while a note reads it, then a longer wave is copied over it", Read::kEndsEarly,
         "\nThe file ended early: the wave keeps the frames it still held."},
        {"a note's read of the file fails, and every later read", Read::kFails,
         "\nThe system could not read the file: Input/output error."},
        {"a longer wave is copied over the file while a note reads it", Read::kRewritten,
         "\nThe file changed on disk since the wave was read: the wave does not hold what the file holds now."},
        {"the wave reads whole", Read::kWhole, nullptr},
    };
    enum class Road { kSaveChanges, kSaveToDisk, kKeepInMemory };
    const struct {
        const char* what;
        Road road;
    } roads[] = {
        {"Save changes to library, the wave edited", Road::kSaveChanges},
        {"the instrument's Save to disk, nothing edited", Road::kSaveToDisk},
        {"the library kept in memory", Road::kKeepInMemory},
    };
    Open();
    form->pcItems->SetActivePage(form->tsWavs);
    const int64_t stopAt = testing_support::PcmWaveBytes(Mono16(0)) + 2 * (2 * kPiece + 18000);
    for (const Case& c : cases) {
        for (const auto& r : roads) {
            if (c.read == Read::kWhole && r.road == Road::kKeepInMemory) continue;
            SCOPED_TRACE(std::string(c.what) + ", " + r.what);
            const PadLibrary lib(Mono16(kFrames), kKeys);
            const std::string fileName = lib.file.filename().string();
            sampler.diskLibrary = true;
            vSample* wave = ShowOnlyWave(lib.dir.path() / "Lib");
            ASSERT_NE(wave, nullptr);
            std::optional<ReadFault> fault;
            if (c.read == Read::kEndsEarly || c.read == Read::kFails)
                fault.emplace(fileName, stopAt, c.read == Read::kFails ? EIO : 0);
            {
                std::optional<RewriteMidRead> rewrite;
                if (c.read == Read::kRewritten) rewrite.emplace(lib.file, stopAt);
                PlayRootOneBlock(sampler);
                if (rewrite) {
                    ASSERT_TRUE(rewrite->Rewritten());
                }
            }
            EXPECT_EQ(wave->IsDelayed(), c.read == Read::kFails);
            if (c.read == Read::kEndsEarly) {
                // The copy ends, and reads of the file find all of it.
                fault.reset();
                WriteOtherWave(lib.file);
            }
            const std::string fileBytes = FileBytes(lib.file);
            for (int press = 1; press <= 3; ++press) {
                SCOPED_TRACE("press " + std::to_string(press));
                size_t shown = boxes.Shown().size();
                switch (r.road) {
                    case Road::kSaveChanges:
                        form->SetInstrModified(false, true);
                        form->sbSaveChangesClick(nullptr);
                        break;
                    case Road::kSaveToDisk:
                        form->miSaveInstrClick(nullptr);
                        break;
                    case Road::kKeepInMemory:
                        boxes.PushAnswer(IDYES);  // convert
                        boxes.PushAnswer(IDNO);   // and keep the unused instruments
                        form->ConvertalldiskbasedinstrumentsMemorybased1Click(nullptr);
                        shown += 2;
                        break;
                }
                if (!c.reason) {
                    EXPECT_EQ(boxes.Shown().size(), shown) << "saved without a word";
                    EXPECT_EQ(At(0, 0)->wavesModified, 0);
                    continue;
                }
                EXPECT_EQ(FileBytes(lib.file), fileBytes) << "the wave's file as it was";
                EXPECT_EQ(std::distance(fs::directory_iterator(lib.file.parent_path()), fs::directory_iterator()), 1)
                    << "no other wave file written";
                ASSERT_EQ(boxes.Shown().size(), shown + 1);
                const std::string text = boxes.Shown().back().text;
                EXPECT_EQ(boxes.Shown().back().caption, "Stop");
                EXPECT_TRUE(text.starts_with("Error reading :")) << text;
                EXPECT_NE(Lower(text).find(Lower(fileName)), std::string::npos) << text;
                EXPECT_TRUE(text.ends_with(c.reason)) << text;
                EXPECT_TRUE(sampler.diskLibrary);
            }
        }
    }
}

// The frames of the wave file at the path, as the editor loads it; -1 when it gives no wave.
int32_t WaveFileFrames(const fs::path& file) {
    vInstr probe(nullptr);
    vSample* wave = probe.LoadWave(0, AnsiString(file.string().c_str()), nullptr, nullptr, 0);
    return wave ? wave->GetLength() : -1;
}

// Every road that writes a wave to a file, puts it on the clipboard or removes the file it came
// from asks one question: does the wave hold its file's whole present content? One that ended
// early, failed, or whose file another program replaced after a whole read is refused with
// "Error reading" naming the file and why on every press, and its file keeps its bytes; a write
// to another file the user named goes ahead only when the user says so in that box. A whole,
// unchanged wave takes every road without a word, also when only the file's time moved.
TEST_F(ReadFaults, EveryRoadAsksWhetherTheWaveHoldsItsFile) {
    // Its early end or failure lies in the stream's first piece, past the head.
    constexpr int64_t kRoadFrames = kPiece + 20000;
    enum class Read { kWhole, kEndsEarly, kFails, kReplaced, kTouched };
    const struct Case {
        const char* what;
        Read read;
        const char* reason;  // what each box says of it; none for a whole wave
    } cases[] = {
        {"the file ends early while a note reads it, then a longer wave is copied over it", Read::kEndsEarly,
         "The file ended early"},
        {"a note's read of the file fails, and every later read", Read::kFails, "The system could not read the file"},
        {"a longer wave is copied over the file after a note read it whole", Read::kReplaced,
         "The file changed on disk since the wave was read"},
        {"the wave reads whole", Read::kWhole, nullptr},
        {"the file is touched after a note read it whole", Read::kTouched, nullptr},
    };
    enum class Road {
        kCut, kCutPasteSave, kCopyPasteSave, kWaveCutSave, kSaveOverItsFile, kSaveAsNew, kDrop, kKeepInMemoryYes,
        kKeepInMemoryNo, kSaveToDisk,
    };
    const struct {
        const char* what;
        Road road;
        int questions;  // the road's own boxes before any other, each answered Yes but the last's
        bool newName;   // the user names another file: the box asks, No then Yes
    } roads[] = {
        {"Cut", Road::kCut, 0, false},
        {"Cut, Paste back and Save changes to library", Road::kCutPasteSave, 0, false},
        {"Copy, Paste on the next row and Save changes to library", Road::kCopyPasteSave, 0, false},
        {"Cut of the wave and Save changes to library", Road::kWaveCutSave, 0, false},
        {"the wave's Save over its file", Road::kSaveOverItsFile, 1, false},
        {"the wave's Save to a new name", Road::kSaveAsNew, 0, true},
        {"a drop of the instrument on the list browser", Road::kDrop, 0, true},
        {"the library kept in memory, the unused removed", Road::kKeepInMemoryYes, 2, false},
        {"the library kept in memory, the unused kept", Road::kKeepInMemoryNo, 2, false},
        {"the instrument's Save to disk", Road::kSaveToDisk, 0, false},
    };
    Open();
    form->pcItems->SetActivePage(form->tsWavs);
    form->sbShowLoaderClick(nullptr);
    const fs::path dropFolder = fs::path(files.path()) / "drop";
    fs::create_directories(dropFolder);
    const std::string list = "<GRP name=\"Sounds\">\nPiano*1 Kb*" + (dropFolder / "Piano.qdi").string() + "***1\n</GRP>\n";
    form->ObjLib->OpenList(AnsiString(list.c_str()), false);
    const int64_t stopAt = testing_support::PcmWaveBytes(Mono16(0)) + 2 * (kHeadFrames + 7000);
    vLibJoiner* hub = GetLibJoiner();
    ASSERT_NE(hub, nullptr);
    for (const Case& c : cases) {
        for (const auto& r : roads) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.what);
            const PadLibrary lib(Mono16(kRoadFrames), kKeys);
            const fs::path root = lib.dir.path() / "Lib";
            const std::string fileName = lib.file.filename().string();
            sampler.diskLibrary = true;
            vSample* wave = ShowOnlyWave(root);
            ASSERT_NE(wave, nullptr);
            std::optional<ReadFault> fault;
            if (c.read == Read::kEndsEarly || c.read == Read::kFails)
                fault.emplace(fileName, stopAt, c.read == Read::kFails ? EIO : 0);
            PlayRootOneBlock(sampler);
            ASSERT_EQ(wave->IsDelayed(), c.read == Read::kFails);
            if (c.read == Read::kEndsEarly) fault.reset();
            if (c.read == Read::kEndsEarly || c.read == Read::kReplaced) WriteOtherWave(lib.file, 2 * kRoadFrames);
            if (c.read == Read::kTouched) fs::last_write_time(lib.file, fs::file_time_type::clock::now());
            const std::string fileBytes = FileBytes(lib.file);
            StoreClipboard(*hub, hub->copiedInstruments, {});
            StoreClipboard(*hub, hub->copiedSamples, {});
            fs::remove_all(dropFolder / "Pad.qdi");
            const fs::path newName = fs::path(files.path()) / "new.wav";
            fs::remove(newName);
            const fs::path written = r.road == Road::kDrop ? dropFolder / "Pad.qdi" : newName;

            for (int press = 1; press <= 2; ++press) {
                SCOPED_TRACE("press " + std::to_string(press));
                MessageBoxScript said;
                FileDialogScript chosen;
                // The file dialog's "already exists", or keeping the library in memory, and
                // removing the unused instruments.
                for (int q = 1; q < r.questions; ++q) said.PushAnswer(IDYES);
                if (r.questions > 0) said.PushAnswer(r.road == Road::kKeepInMemoryNo ? IDNO : IDYES);
                const bool yes = press == 2;
                said.PushAnswer(yes ? IDYES : IDNO);
                const auto select = [&](int row) {
                    form->sgIList->SetRow(row);
                    form->sgIList->SetSelection(TGridRect{1, row, 1, row});
                };
                select(1);
                switch (r.road) {
                    case Road::kCut:
                        form->miCutIClick(nullptr);
                        break;
                    case Road::kCutPasteSave:
                        form->miCutIClick(nullptr);
                        select(1);
                        form->miPasteIClick(nullptr);
                        form->sbSaveChangesClick(nullptr);
                        break;
                    case Road::kCopyPasteSave:
                        form->miCopyIClick(nullptr);
                        select(2);
                        form->miPasteIClick(nullptr);
                        form->sbSaveChangesClick(nullptr);
                        break;
                    case Road::kWaveCutSave:
                        form->sgWList->SetSelection(TGridRect{1, 1, 1, 1});
                        form->miCutWClick(nullptr);
                        form->sbSaveChangesClick(nullptr);
                        break;
                    case Road::kSaveOverItsFile:
                        chosen.PushChoice({AnsiString(lib.file.string().c_str())});
                        form->miSaveWClick(nullptr);
                        break;
                    case Road::kSaveAsNew:
                        chosen.PushChoice({AnsiString(newName.string().c_str())});
                        form->miSaveWClick(nullptr);
                        break;
                    case Road::kDrop: {
                        chosen.PushChoice({AnsiString(written.string().c_str())});
                        const TRect cell = form->ObjLib->sgOList->CellRect(1, 1);
                        form->ObjLibDragDrop(form->ObjLib->sgOList, form->sgIList, (cell.Left + cell.Right) / 2,
                                             (cell.Top + cell.Bottom) / 2);
                        break;
                    }
                    case Road::kKeepInMemoryYes:
                    case Road::kKeepInMemoryNo:
                        form->ConvertalldiskbasedinstrumentsMemorybased1Click(nullptr);
                        break;
                    case Road::kSaveToDisk:
                        form->miSaveInstrClick(nullptr);
                        break;
                }
                const std::vector<MessageBoxRequest> shown = said.Shown();
                // A wave that gives no data is refused before any file dialog.
                const size_t own = c.read == Read::kFails && r.road == Road::kSaveOverItsFile ? 0 : r.questions;
                if (!c.reason) {
                    EXPECT_EQ(shown.size(), own) << "no box but the road's own";
                    break;  // what the road did is looked at below
                }
                EXPECT_EQ(FileBytes(lib.file), fileBytes) << "the wave's file as it was";
                EXPECT_EQ(std::distance(fs::directory_iterator(lib.file.parent_path()), fs::directory_iterator()), 1)
                    << "no other file beside it";
                EXPECT_FALSE(fs::exists(root / "A.grp" / "01.i")) << "nothing pasted";
                ASSERT_EQ(shown.size(), own + 1);
                const MessageBoxRequest& box = shown.back();
                EXPECT_EQ(box.caption, "Stop");
                EXPECT_TRUE(box.text.starts_with("Error reading :")) << box.text;
                EXPECT_NE(Lower(box.text).find(Lower(fileName)), std::string::npos) << box.text;
                EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
                // Only a wave that holds data may go to another file, and only as the user says.
                const bool asks = r.newName && c.read != Read::kFails;
                EXPECT_EQ(box.flags & MB_TYPEMASK, static_cast<UINT>(asks ? MB_YESNO : MB_OK)) << box.text;
                EXPECT_EQ(fs::exists(written), asks && yes);
                EXPECT_TRUE(sampler.diskLibrary);
                ASSERT_NE(At(0, 0), nullptr) << "the instrument stays";
                EXPECT_EQ(At(0, 0)->GetSample(0), wave);
            }
            if (c.reason) continue;
            // A whole wave: each road did what it does.
            const fs::path pasted = root / "A.grp" / "01.i";
            switch (r.road) {
                case Road::kCut:
                    EXPECT_EQ(At(0, 0), nullptr);
                    EXPECT_FALSE(fs::exists(lib.file));
                    EXPECT_EQ(TakeClipboard(*hub, hub->copiedInstruments).size(), 1u);
                    break;
                case Road::kCutPasteSave:
                case Road::kCopyPasteSave: {
                    const fs::path folder = r.road == Road::kCutPasteSave ? lib.file.parent_path() : pasted;
                    std::vector<fs::path> waves;
                    for (const auto& entry : fs::directory_iterator(folder))
                        if (entry.path().extension() == ".wav") waves.push_back(entry.path());
                    ASSERT_EQ(waves.size(), 1u);
                    EXPECT_EQ(WaveFileFrames(waves[0]), kRoadFrames);
                    if (r.road == Road::kCopyPasteSave) {
                        EXPECT_EQ(FileBytes(lib.file), fileBytes);
                    }
                    break;
                }
                case Road::kWaveCutSave:
                    EXPECT_FALSE(fs::exists(lib.file));
                    EXPECT_EQ(TakeClipboard(*hub, hub->copiedSamples).size(), 1u);
                    break;
                case Road::kSaveOverItsFile:
                    EXPECT_EQ(WaveFileFrames(lib.file), kRoadFrames);
                    {
                        // What it wrote is its file's content now: a second save is no refusal.
                        MessageBoxScript again;
                        FileDialogScript chosen;
                        again.PushAnswer(IDYES);  // it already exists
                        chosen.PushChoice({AnsiString(lib.file.string().c_str())});
                        form->miSaveWClick(nullptr);
                        EXPECT_EQ(again.Shown().size(), 1u);
                    }
                    break;
                case Road::kSaveAsNew:
                    EXPECT_EQ(WaveFileFrames(newName), kRoadFrames);
                    EXPECT_EQ(FileBytes(lib.file), fileBytes);
                    break;
                case Road::kDrop:
                    EXPECT_TRUE(fs::is_regular_file(written));
                    EXPECT_EQ(FileBytes(lib.file), fileBytes);
                    break;
                case Road::kKeepInMemoryYes:
                case Road::kKeepInMemoryNo:
                    EXPECT_FALSE(sampler.diskLibrary);
                    ASSERT_NE(At(0, 0), nullptr);
                    EXPECT_EQ(At(0, 0)->GetSample(0)->GetLength(), kRoadFrames);
                    break;
                case Road::kSaveToDisk:
                    EXPECT_EQ(FileBytes(lib.file), fileBytes) << "an unedited wave is not written";
                    EXPECT_TRUE(fs::is_regular_file(lib.file.parent_path() / "body.qdi"));
                    break;
            }
        }
    }
}

// An edit of a wave and its undo keep what the wave's frames were read from. A Cut of the whole
// wave (which leaves it empty) or of a part, or a Reverse, then its Undo, then the edit again: a
// wave whose file ended early while a note read it, or whose file another program wrote over
// with other frames of the same size after a whole read, is refused by "Save changes to
// library", the wave's Save over its file and the instrument's Cut with "Error reading" naming
// the file and why, and its file keeps its bytes; a wave read whole takes each road.
TEST_F(ReadFaults, AWaveEditAndItsUndoKeepWhatTheWaveWasReadFrom) {
    constexpr int64_t kRoadFrames = kPiece + 20000;
    enum class Read { kWhole, kEndsEarly, kReplaced };
    const struct {
        const char* what;
        Read read;
        const char* reason;  // what the box says of it; none for a whole wave
    } cases[] = {
        {"the file ends early while a note reads it, then a longer wave is copied over it", Read::kEndsEarly,
         "The file ended early"},
        {"another wave of the same size is copied over the file after a note read it whole", Read::kReplaced,
         "The file changed on disk since the wave was read"},
        {"the wave reads whole", Read::kWhole, nullptr},
    };
    enum class Edit { kCutAll, kCutPart, kReverse };
    const struct {
        const char* what;
        Edit edit;
    } edits[] = {{"Cut of the whole wave", Edit::kCutAll}, {"Cut of a part", Edit::kCutPart}, {"Reverse", Edit::kReverse}};
    const char* const steps[] = {"edited", "undone", "edited again"};
    enum class Road { kSaveChanges, kSaveOverItsFile, kCutInstrument };
    const struct {
        const char* what;
        Road road;
    } roads[] = {{"Save changes to library", Road::kSaveChanges},
                 {"the wave's Save over its file", Road::kSaveOverItsFile},
                 {"the instrument's Cut", Road::kCutInstrument}};
    Open();
    form->pcItems->SetActivePage(form->tsWavs);
    const int64_t stopAt = testing_support::PcmWaveBytes(Mono16(0)) + 2 * (kHeadFrames + 7000);
    vLibJoiner* hub = GetLibJoiner();
    ASSERT_NE(hub, nullptr);
    const auto cut = [&] {
        auto* item = new TMenuItem(form);
        item->Caption = "Cut";
        form->WaveEd->OnEditCommand(item);
    };
    const auto edit = [&](Edit e) {
        // Without the selection cursors the command takes the whole wave.
        form->WaveEd->ShowCursors(e == Edit::kCutPart);
        if (e == Edit::kCutPart) form->WaveEd->SetSelection(1000, 21000);
        if (e == Edit::kReverse) form->bbRevButtonPress(nullptr);
        else cut();
    };
    for (const auto& c : cases) {
        for (const auto& e : edits) {
            for (int depth = 1; depth <= 3; ++depth) {
                for (const auto& r : roads) {
                    SCOPED_TRACE(std::string(c.what) + ", " + e.what + " " + steps[depth - 1] + ", " + r.what);
                    const PadLibrary lib(Mono16(kRoadFrames), kKeys);
                    sampler.diskLibrary = true;
                    vSample* wave = ShowOnlyWave(lib.dir.path() / "Lib");
                    ASSERT_NE(wave, nullptr);
                    {
                        std::optional<ReadFault> fault;
                        if (c.read == Read::kEndsEarly) fault.emplace(lib.file.filename().string(), stopAt, 0);
                        PlayRootOneBlock(sampler);
                    }
                    ASSERT_FALSE(wave->IsDelayed());
                    if (c.read == Read::kEndsEarly) WriteOtherWave(lib.file, 2 * kRoadFrames);
                    if (c.read == Read::kReplaced) WriteOtherWave(lib.file, kRoadFrames);
                    const std::string fileBytes = FileBytes(lib.file);
                    StoreClipboard(*hub, hub->copiedInstruments, {});
                    for (int step = 1; step <= depth; ++step) {
                        if (step == 2) form->bbUndoButtonPress(nullptr);
                        else edit(e.edit);
                    }
                    ASSERT_EQ(wave->GetUndoText().IsEmpty(), depth == 2) << "the edits were made";
                    const int32_t frames = wave->GetLength();

                    MessageBoxScript said;
                    FileDialogScript chosen;
                    switch (r.road) {
                        case Road::kSaveChanges:
                            form->sbSaveChangesClick(nullptr);
                            break;
                        case Road::kSaveOverItsFile:
                            said.PushAnswer(IDYES);  // it already exists
                            chosen.PushChoice({AnsiString(lib.file.string().c_str())});
                            form->miSaveWClick(nullptr);
                            break;
                        case Road::kCutInstrument:
                            form->sgIList->SetRow(1);
                            form->sgIList->SetSelection(TGridRect{1, 1, 1, 1});
                            form->miCutIClick(nullptr);
                            break;
                    }
                    const std::vector<MessageBoxRequest> shown = said.Shown();
                    const auto readError = std::find_if(shown.begin(), shown.end(), [](const MessageBoxRequest& box) {
                        return box.text.starts_with("Error reading :");
                    });
                    if (c.reason) {
                        EXPECT_EQ(FileBytes(lib.file), fileBytes) << "the wave's file as it was";
                        ASSERT_NE(readError, shown.end());
                        EXPECT_EQ(readError->caption, "Stop");
                        EXPECT_NE(Lower(readError->text).find(Lower(lib.file.filename().string())), std::string::npos)
                            << readError->text;
                        EXPECT_NE(readError->text.find(c.reason), std::string::npos) << readError->text;
                        ASSERT_NE(At(0, 0), nullptr) << "the instrument stays";
                        EXPECT_EQ(At(0, 0)->wavesModified, 1);
                        continue;
                    }
                    EXPECT_EQ(readError, shown.end()) << readError->text;
                    switch (r.road) {
                        case Road::kSaveChanges:
                            ASSERT_NE(At(0, 0), nullptr);
                            EXPECT_EQ(At(0, 0)->wavesModified, 0);
                            break;
                        case Road::kSaveOverItsFile:
                            // An emptied wave has no frames to write.
                            if (frames > 0) {
                                EXPECT_EQ(WaveFileFrames(lib.file), frames);
                            } else {
                                EXPECT_EQ(FileBytes(lib.file), fileBytes);
                            }
                            break;
                        case Road::kCutInstrument:
                            EXPECT_EQ(At(0, 0), nullptr);
                            EXPECT_EQ(TakeClipboard(*hub, hub->copiedInstruments).size(), 1u);
                            break;
                    }
                }
            }
        }
    }
}

// The way out for an edited wave that its file no longer holds (another program wrote over the
// file while a note read it): "Optimize memory" keeps an edited instrument's waves, so the save
// stays refused; the wave saved as a sample file with the wave list's "Save" and opened into its
// row again is the user's, and "Save changes to library" writes it, edit and all.
TEST_F(ReadFaults, AnEditedWaveItsFileNoLongerHoldsIsKeptThroughASampleFile) {
    Open();
    form->pcItems->SetActivePage(form->tsWavs);
    const PadLibrary lib(Mono16(kFrames), kKeys);
    const fs::path root = lib.dir.path() / "Lib";
    sampler.diskLibrary = true;
    vSample* wave = ShowOnlyWave(root);
    ASSERT_NE(wave, nullptr);
    {
        RewriteMidRead rewrite(lib.file, testing_support::PcmWaveBytes(Mono16(0)) + 2 * (2 * kPiece + 18000));
        PlayRootOneBlock(sampler);
        ASSERT_TRUE(rewrite.Rewritten());
    }
    form->MoveKnobTo(form->knbWaveVol, 0.3);
    ASSERT_FLOAT_EQ(wave->header.volume, 0.3f);
    for (const bool optimized : {false, true}) {
        SCOPED_TRACE(optimized ? "after Optimize memory" : "at once");
        if (optimized) form->miOptimizememoryClick(nullptr);
        const size_t shown = boxes.Shown().size();
        form->sbSaveChangesClick(nullptr);
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_TRUE(boxes.Shown().back().text.ends_with("the wave does not hold what the file holds now."));
    }

    // The wave goes to a file of the user's own only on Yes in the box that says it is short.
    const std::string kept = files.file("kept.qdis");
    dialogs.PushChoice({kept.c_str()});
    boxes.PushAnswer(IDYES);
    form->miSaveWClick(nullptr);
    dialogs.PushChoice({kept.c_str()});
    form->miOpenWaveClick(nullptr);
    const size_t shown = boxes.Shown().size();
    form->sbSaveChangesClick(nullptr);
    EXPECT_EQ(boxes.Shown().size(), shown) << "saved without a word";
    EXPECT_EQ(At(0, 0)->wavesModified, 0);

    // Listed afresh, the folder gives the edited wave: its frames and its volume.
    sampler.LoadStartupPath();
    ASSERT_TRUE(sampler.LoadAllDelayedSamples());
    ASSERT_NE(At(0, 0), nullptr);
    ASSERT_EQ(At(0, 0)->samples.GetCount(), 1);
    EXPECT_EQ(At(0, 0)->GetSample(0)->GetLength(), kFrames);
    EXPECT_FLOAT_EQ(At(0, 0)->GetSample(0)->header.volume, 0.3f);
}

}  // namespace read_faults
}  // namespace
