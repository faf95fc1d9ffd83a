// The wave of a library folder whose data is not read yet, and the editor's files. A damaged
// file loaded by any road that puts a file into the instrument changes nothing, is reported
// and leaves the instrument unmarked; the next "Save changes to library" keeps the wave's file
// as it was. A wave saved as a file before it was read holds the whole wave, or, when its
// library file cannot be read, nothing is written and the editor says so.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/form_fixture.h"
#include "editor/object_library/object_library_form.h"
#include "engine/library/lib_joiner.h"
#include "engine/voices/note_fixture.h"
#include "instruments/waves/wave_frames_reader.h"
#include "platform/win/windows/message_pump.h"
#include "storage/files/dfile.h"
#include "support/file_bytes.h"

namespace {
// Its own names: the folder's tests are built in batches.
namespace unread_waves {

namespace fs = std::filesystem;
using editor_testing::FormTest;
using editor_testing::WriteWave;

constexpr WORD kEnter = 13, kPadPlus = 107, kPadMinus = 109;
constexpr int kCtrl = 4;
constexpr uint32_t kFrames = 500;
const char kPluckFile[] = "Pluck,'C-0'-'G-10',0-127,'C-4'.wav";

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Both channels' frames of a read sample, one after the other; empty without data.
std::vector<float> Frames(vSample& sample) {
    if (sample.IsUnloaded()) return {};
    const int32_t g = sample.guardCount, n = sample.GetLength();
    std::vector<float> frames(sample.leftData + g, sample.leftData + g + n);
    frames.insert(frames.end(), sample.rightData + g, sample.rightData + g + n);
    return frames;
}

class UnreadLibraryWave : public FormTest {
protected:
    UnreadLibraryWave() {
        Open();
        form->pcItems->SetActivePage(form->tsWavs);
    }

    // A new folder library at `root` whose instrument "Pluck" holds one wave, not read yet:
    // opened, the instrument shown and its wave row selected. The wave.
    vSample* OpenPluck(const fs::path& root) {
        folder = root / "a.grp" / "00.i";
        fs::create_directories(folder);
        WriteWave((folder / kPluckFile).string(), kFrames);
        return ShowOnlyWave(root);
    }
    // The frames of the folder library's one wave as a new instance reads them.
    static std::vector<float> FramesOfANewInstance(const fs::path& root) {
        vSampler fresh;
        std::snprintf(fresh.pathBlock.path, sizeof fresh.pathBlock.path, "%s", root.c_str());
        fresh.LoadStartupPath();
        vInstr* instr = fresh.ownLibrary->GetInstr(0, 0);
        if (!instr || instr->samples.GetCount() != 1) return {};
        fresh.LoadDelayedSample(*instr, *instr->samples[0]);
        return Frames(*instr->samples[0]);
    }
    std::vector<std::string> Waves() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".wav") names.push_back(entry.path().filename().string());
        return names;
    }
    // The list browser with one group of these entries.
    void ShowEntries(const std::vector<std::string>& paths) {
        std::string text = "<GRP name=\"g\">\n";
        for (size_t i = 0; i < paths.size(); ++i) text += "e" + std::to_string(i) + "*i*" + paths[i] + "***1\n";
        form->ObjLib->OpenList(AnsiString(text + "</GRP>\n"), false);
    }
    static POINT CellCentre(TVStringGrid* grid, int row) {
        const TRect cell = grid->CellRect(1, row);
        return POINT{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
    }

    fs::path folder;
};

using DamagedFileLoads = UnreadLibraryWave;

TEST_F(DamagedFileLoads, NoRoadChangesTheInstrumentAndTheSaveKeepsTheWaveFile) {
    // A sample file as the editor saves it, to be cut short.
    std::string sampleFile;
    {
        const std::string wave = files.file("whole.wav"), saved = files.file("whole.qdis");
        WriteWave(wave, 300);
        vInstr scratch(&sampler);
        vSample* sample = scratch.LoadWave(0, wave.c_str(), nullptr, nullptr, 0);
        ASSERT_NE(sample, nullptr);
        dFile file;
        ASSERT_EQ(file.Assign(saved.c_str()), 0);
        ASSERT_EQ(sample->SaveToFile(file), 1);
        file.Close();
        sampleFile = FileBytes(saved);
        ASSERT_GT(sampleFile.size(), 2400u);
    }
    std::string noData;  // a sample chunk that holds no wave data
    {
        const std::string saved = files.file("empty.qdis");
        vSample empty;
        empty.header.SetName("empty");
        dFile file;
        ASSERT_EQ(file.Assign(saved.c_str()), 0);
        ASSERT_EQ(empty.SaveToFile(file), 1);
        file.Close();
        noData = FileBytes(saved);
    }
    std::string waveHead;  // RIFF, WAVE and the format chunk of a 16-bit stereo file
    {
        const std::string wave = files.file("head.wav");
        WriteWave(wave, 0);
        waveHead = FileBytes(wave).substr(0, 36);
    }
    const struct File {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"cut7.qdis", sampleFile.substr(0, 7)},
        {"cut60.qdis", sampleFile.substr(0, 60)},
        {"cut200.qdis", sampleFile.substr(0, 200)},
        {"cutlast.qdis", sampleFile.substr(0, sampleFile.size() - 1)},
        {"nodata.qdis", noData},
        {"nodatachunk.wav", waveHead + std::string("LIST\4\0\0\0INFO", 12)},
        {"emptydata.wav", waveHead + std::string("data\0\0\0\0", 8)},
    };

    // Each road with the arguments the product passes.
    const auto key = [&](WORD pressed, int shift) {
        return [this, pressed, shift](const std::string& path) {
            ShowEntries({path});
            WORD k = pressed;
            form->ObjLibKeyCommand(form->ObjLib, form->ObjLib->Lib.Current, form->ObjLib->Lib.Current->At(0), shift, k, 1);
        };
    };
    const auto drop = [&](bool onInstruments) {
        return [this, onInstruments](const std::string& path) {
            FOBJLIST<WideString> names;
            names.Append(new WideString(AnsiString(path.c_str())));
            TVStringGrid* list = onInstruments ? form->sgIList : form->sgWList;
            if (onInstruments) form->sgIListNotifyAcceptFiles(list, CellCentre(list, 1), names);
            else form->sgWListNotifyAcceptFiles(list, CellCentre(list, 1), names);
        };
    };
    const struct Road {
        const char* name;
        std::function<void(const std::string&)> load;
    } roads[] = {
        {"list browser: minus replaces the wave", key(kPadMinus, 0)},
        {"list browser: plus adds a wave", key(kPadPlus, 0)},
        {"list browser: Ctrl+Enter replaces the instrument", key(kEnter, kCtrl)},
        {"wave list: Open", [this](const std::string& path) {
             dialogs.PushChoice({AnsiString(path.c_str())});
             form->miOpenWaveClick(nullptr);
         }},
        {"dropped on the wave list", drop(false)},
        {"dropped on the instrument list", drop(true)},
    };

    int n = 0;
    for (const File& file : damaged) {
        const std::string path = files.file(file.name);
        WriteBytes(path, file.bytes);
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(file.name) + ", " + road.name);
            const fs::path root = fs::path(files.path()) / ("lib" + std::to_string(n++));
            vSample* wave = OpenPluck(root);
            ASSERT_NE(wave, nullptr);
            ASSERT_TRUE(wave->IsDelayed());
            vInstr* pluck = At(0, 0);
            const AnsiString storedPath = wave->filePath;
            const std::vector<float> before = FramesOfANewInstance(root);
            ASSERT_EQ(before.size(), 2 * kFrames);
            const size_t shown = boxes.Shown().size();

            road.load(path);
            EXPECT_EQ(At(0, 0), pluck);
            ASSERT_EQ(pluck->samples.GetCount(), 1);
            EXPECT_EQ(pluck->GetSample(0), wave);
            EXPECT_TRUE(wave->IsDelayed());
            EXPECT_EQ(wave->filePath, storedPath);
            EXPECT_EQ(std::string(wave->GetName().c_str()), "Pluck");
            EXPECT_EQ(pluck->bodyModified, 0);
            EXPECT_EQ(pluck->wavesModified, 0);
            ASSERT_EQ(boxes.Shown().size(), shown + 1) << "the failed load is reported";
            EXPECT_NE(boxes.Shown().back().text.find(file.name), std::string::npos) << boxes.Shown().back().text;
            EXPECT_EQ(boxes.Shown().back().caption, "Stop");

            // Any later edit, then the save.
            form->ShowInstrument(0, true);
            form->SetInstrModified(true, true);
            form->sbSaveChangesClick(nullptr);
            EXPECT_EQ(Waves().size(), 1u);
            EXPECT_EQ(FramesOfANewInstance(root), before) << "the wave's file plays as before";
        }
    }
}

using UnreadWaveSaves = UnreadLibraryWave;

// "Save" on the wave list and a drop of the wave on the list browser, as a sample file and as
// a WAVE file: the file holds the whole wave; when the library's file cannot be read, nothing
// is written and a "Stop" box says so.
TEST_F(UnreadWaveSaves, TheFileHoldsTheWholeWaveOrNothingIsWritten) {
    form->Show();
    form->sbShowLoaderClick(nullptr);
    const struct Road {
        const char* name;
        std::function<void(FileDialogScript&, const std::string&)> save;
    } roads[] = {
        {"Save", [this](FileDialogScript& dialog, const std::string& to) {
             dialog.PushChoice({AnsiString(to.c_str())});
             form->miSaveWClick(nullptr);
         }},
        {"dropped on the list browser", [this](FileDialogScript& dialog, const std::string& to) {
             ShowEntries({files.file("entry.wav")});
             PumpWindowMessages();
             form->sgWList->SetRow(1);
             form->sgWList->SetSelection(TGridRect{1, 1, 1, 1});
             dialog.PushChoice({AnsiString(to.c_str())});
             const POINT at = CellCentre(form->ObjLib->sgOList, 1);
             form->ObjLibDragDrop(form->ObjLib->sgOList, form->sgWList, at.x, at.y);
         }},
    };
    int n = 0;
    for (const char* extension : {".qdis", ".wav"}) {
        for (const bool readable : {true, false}) {
            // Both roads on one wave; a readable one compared with what a new instance reads.
            SCOPED_TRACE(std::string(extension) + (readable ? ", readable" : ", its file damaged"));
            const fs::path root = fs::path(files.path()) / ("save" + std::to_string(n++));
            vSample* wave = OpenPluck(root);
            ASSERT_NE(wave, nullptr);
            const std::vector<float> whole = FramesOfANewInstance(root);
            if (!readable) WriteBytes((folder / kPluckFile).string(), "RIFF");
            ASSERT_TRUE(wave->IsDelayed());
            std::vector<std::string> written;
            for (const Road& road : roads) {
                SCOPED_TRACE(road.name);
                FileDialogScript scripted;  // an answer no dialog took goes with it
                const std::string to = (fs::path(files.path()) / (std::to_string(n) + road.name + extension)).string();
                const size_t shown = boxes.Shown().size();
                road.save(scripted, to);
                if (!readable) {
                    EXPECT_FALSE(fs::exists(to));
                    ASSERT_EQ(boxes.Shown().size(), shown + 1);
                    EXPECT_NE(boxes.Shown().back().text.find("pluck"), std::string::npos) << boxes.Shown().back().text;
                    EXPECT_EQ(boxes.Shown().back().caption, "Stop");
                    EXPECT_TRUE(wave->IsDelayed());
                    continue;
                }
                ASSERT_TRUE(fs::exists(to));
                EXPECT_EQ(boxes.Shown().size(), shown);
                vInstr back(&sampler);
                dFile file;
                vSample* loaded = nullptr;
                if (std::string(extension) == ".qdis") {
                    ASSERT_EQ(file.Assign(to.c_str()), 0);
                    loaded = back.LoadWave(0, "w", &file, nullptr, 0);
                } else {
                    loaded = back.LoadWave(0, to.c_str(), nullptr, nullptr, 0);
                }
                ASSERT_NE(loaded, nullptr);
                EXPECT_EQ(Frames(*loaded), whole);
                written.push_back(FileBytes(to));
            }
            if (readable) {
                ASSERT_EQ(written.size(), 2u);
                EXPECT_TRUE(written[0] == written[1]) << "the save writes what the drop writes";
            }
        }
    }
}

// While the editor reads a wave for its save, a note on another unread wave of the library gets
// its stream, and the stream its first piece, before the read ends: between pieces the editor
// lets the worker start the reads of notes (here the read is held at its first paint step
// until that has come).
TEST_F(UnreadWaveSaves, ANotePlayedDuringTheReadGetsItsFirstPieceBeforeTheReadEnds) {
    sampler.setSampleRate(44100);
    sampler.setBlockSize(64);
    sampler.resume();
    folder = fs::path(files.path()) / "notes" / "a.grp" / "00.i";
    fs::create_directories(folder);
    WriteWave((folder / "Big,'C-0'-'B-3',0-127,'C-2'.wav").string(), 6 * vWaveFramesReader::kPieceFrames);
    WriteWave((folder / "Other,'C-4'-'G-10',0-127,'C-5'.wav").string(), 3 * vWaveFramesReader::kPieceFrames);
    std::snprintf(sampler.pathBlock.path, sizeof sampler.pathBlock.path, "%s", (fs::path(files.path()) / "notes").c_str());
    sampler.LoadStartupPath();
    form->RefreshInstrList();
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    vInstr* instr = At(0, 0);
    ASSERT_TRUE(instr && instr->samples.GetCount() == 2);
    const int bigIndex = instr->GetSample(0)->GetName() == AnsiString("Big") ? 0 : 1;
    vSample* big = instr->GetSample(bigIndex);
    vSample* other = instr->GetSample(1 - bigIndex);
    RowChanged(form->sgWList, bigIndex + 1);
    ASSERT_EQ(form->GetCurrentSample(), big);
    ASSERT_TRUE(big->IsDelayed() && other->IsDelayed());
    const vSampleHead* listed = other->PublishedHead();
    ASSERT_NE(listed, nullptr);
    GetLibJoiner()->WaitForWorker();  // running, with nothing to read

    bool stepped = false, bigInRead = false, otherStarted = false;
    const TPaintStep before = SetPaintStep([&] {
        if (stepped) return;
        stepped = true;
        bigInRead = big->IsDelayed();
        std::vector<VstMidiEvent> midi{note_testing::MidiEvent(note_testing::NoteOn(60))};
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&midi[0]);
        sampler.processEvents(&list);
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // The first piece takes the listed head's place (and the whole file may follow at once).
        while (!otherStarted && std::chrono::steady_clock::now() < end) {
            otherStarted = other->PublishedHead() != listed;
            if (!otherStarted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const std::string saved = files.file("big.wav");
    dialogs.PushChoice({AnsiString(saved.c_str())});
    form->miSaveWClick(nullptr);
    SetPaintStep(before);
    EXPECT_TRUE(stepped && bigInRead) << "a step between pieces of the read";
    EXPECT_TRUE(otherStarted) << "the note's first piece during the read";
    EXPECT_FALSE(big->IsDelayed());
    EXPECT_TRUE(fs::exists(saved));
}

// The other roads by which the editor reads a library's waves whole keep its windows painting
// between pieces too: the save of the library's changes, the load of the current instrument's
// unread waves, and turning the disk library into one kept in memory.
TEST_F(UnreadLibraryWave, EveryWholeReadOfTheEditorPaintsBetweenItsPieces) {
    const struct Road {
        const char* name;
        std::function<void()> read;
    } roads[] = {
        {"the save of the library's changes", [this] {
             At(0, 0)->wavesModified = 1;
             form->sbSaveChangesClick(nullptr);
         }},
        {"the load of the instrument's waves", [this] { form->miLoadDelayedInstrClick(nullptr); }},
        {"the library kept in memory", [this] {
             boxes.PushAnswer(IDYES);  // convert
             boxes.PushAnswer(IDNO);   // and keep the unused instruments
             form->ConvertalldiskbasedinstrumentsMemorybased1Click(nullptr);
         }},
    };
    int n = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const fs::path root = fs::path(files.path()) / ("roads" + std::to_string(n++));
        folder = root / "a.grp" / "00.i";
        fs::create_directories(folder);
        WriteWave((folder / kPluckFile).string(), 4 * vWaveFramesReader::kPieceFrames);
        std::snprintf(sampler.pathBlock.path, sizeof sampler.pathBlock.path, "%s", root.c_str());
        sampler.diskLibrary = true;
        sampler.LoadStartupPath();
        form->RefreshInstrList();
        form->sgIList->SetRow(1);
        form->ShowInstrument(0, true);
        vInstr* pluck = At(0, 0);
        ASSERT_TRUE(pluck && pluck->samples.GetCount() == 1);
        vSample* wave = pluck->GetSample(0);
        ASSERT_TRUE(wave->IsDelayed());
        int steps = 0;
        const TPaintStep before = SetPaintStep([&] { ++steps; });
        road.read();
        SetPaintStep(before);
        EXPECT_FALSE(wave->IsDelayed()) << "the wave was read";
        EXPECT_GT(steps, 0) << "the windows were painted during the read";
    }
}

// Cut and copy of the wave or its instrument when the library's file of the wave cannot be read:
// nothing is taken, the clipboard keeps what it held, and a "Stop" box says so.
TEST_F(UnreadWaveSaves, ACutOrCopyOfAWaveItCannotReadTakesNothing) {
    vLibJoiner& hub = *GetLibJoiner();
    const struct Road {
        const char* name;
        std::function<void()> command;
        bool waves;
        FOBJLIST<mFile>& clipboard;
    } roads[] = {
        {"cut the wave", [this] { form->miCutWClick(nullptr); }, true, hub.copiedSamples},
        {"copy the wave", [this] { form->miCopyWClick(nullptr); }, true, hub.copiedSamples},
        {"cut the instrument", [this] { form->miCutIClick(nullptr); }, false, hub.copiedInstruments},
        {"copy the instrument", [this] { form->miCopyIClick(nullptr); }, false, hub.copiedInstruments},
    };
    int n = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        FOBJLIST<mFile>& clipboard = road.clipboard;
        clipboard.DeleteAll();
        clipboard.Append(new mFile());  // held from an earlier copy
        vSample* wave = OpenPluck(fs::path(files.path()) / ("clip" + std::to_string(n++)));
        ASSERT_NE(wave, nullptr);
        WriteBytes((folder / kPluckFile).string(), "RIFF");
        vInstr* pluck = At(0, 0);
        (road.waves ? form->sgWList : form->sgIList)->SetSelection(TGridRect{1, 1, 1, 1});
        const size_t shown = boxes.Shown().size();
        road.command();
        EXPECT_EQ(At(0, 0), pluck);
        ASSERT_EQ(pluck->samples.GetCount(), 1);
        EXPECT_EQ(pluck->GetSample(0), wave);
        EXPECT_TRUE(wave->IsDelayed());
        EXPECT_EQ(clipboard.GetCount(), 1);
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_NE(boxes.Shown()[shown].text.find("pluck"), std::string::npos) << boxes.Shown()[shown].text;
        EXPECT_EQ(Waves().size(), 1u);
        clipboard.DeleteAll();
    }
}

}  // namespace unread_waves
}  // namespace
