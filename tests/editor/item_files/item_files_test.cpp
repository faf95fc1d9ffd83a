/*
 * Drives the editor's commands for saving, opening and dropping instruments, profiles and waves
 * against real files in a temporary folder, then checks the library objects, the files and the
 * boxes shown. Answers for file dialogs and message boxes are queued before the command that will
 * ask for them, and what was shown is read afterwards. Most tests start from one instrument
 * holding one 2000-frame wave. The rest open a folder library, or call the parser of list
 * references directly. Grid row 0 is the heading, so row n of the instrument list stands for
 * program n - 1.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/form_fixture.h"
#include "editor/item_files/library_reference.h"
#include "editor/item_files/profile_files.h"
#include "instruments/chunks/chunk_stream.h"
#include "platform/vcl/files_and_dates/search_rec.h"
#include "storage/files/dfile.h"
#include "storage/files/mfile.h"
#include "support/file_size_limit.h"

namespace {

using editor_testing::FormTest;
using editor_testing::WriteWave;

class ItemFiles : public FormTest {
protected:
    // The order matters: the instrument exists before the form opens, and row 1 (program 0) is
    // selected before the wave is loaded, so the wave lands in it. Slot -1 adds a new wave, which
    // gives each test exactly one sample to start from.
    ItemFiles() {
        piano = Place(0, 0, "Piano");
        Open();
        WriteWave(files.file("tone.wav"), 2000);
        form->sgIList->SetRow(1);
        form->LoadWaveToSlot(-1, files.file("tone.wav").c_str(), true, nullptr);
    }
    // Tests compare this pointer with At(0, 0) to tell an instrument left in place from one
    // replaced by a load.
    vInstr* piano = nullptr;
};

// Each kind of item saved through its dialog and read back the way the editor reads it.
TEST_F(ItemFiles, EachKindOfItemFileReadsBackWhatWasSaved) {
    ASSERT_EQ(piano->samples.GetCount(), 1);
    const std::string qdi = files.file("piano.qdi"), qdip = files.file("set.qdip");
    const std::string qdis = files.file("w.qdis"), wav = files.file("w.wav");

    dialogs.PushChoice({qdi.c_str()});
    form->miSaveInstrClick(nullptr);
    // Row 2 is program 1, which is empty, so the copy read back can be compared with the original
    // still in program 0.
    form->sgIList->SetRow(2);
    ASSERT_EQ(form->LoadFileAsInstr(qdi.c_str()), 1);
    ASSERT_NE(At(0, 1), nullptr);
    EXPECT_EQ(std::string(At(0, 1)->GetName().c_str()), "Piano");
    ASSERT_EQ(At(0, 1)->samples.GetCount(), 1);
    EXPECT_EQ(At(0, 1)->GetSample(0)->header.storedLength, piano->GetSample(0)->header.storedLength);

    form->ShowInstrument(0, true);
    // 0.25 is exact in binary floating point, so the value read back can be compared with plain
    // equality.
    piano->GetProfile(0)->record.glideSpeed = 0.25f;
    dialogs.PushChoice({qdip.c_str()});
    form->miSavePClick(nullptr);
    // With no profile current, opening a file adds a profile instead of overwriting profile 0. The
    // new one gets index 1 and becomes the current one.
    form->CurProf = -1;
    dialogs.PushChoice({qdip.c_str()});
    form->miOpenProfClick(nullptr);
    ASSERT_NE(piano->GetProfile(1), nullptr);
    EXPECT_EQ(piano->GetProfile(1)->record.glideSpeed, 0.25f);
    EXPECT_EQ(form->CurProf, 1);

    form->CurWave = 0;
    dialogs.PushChoice({qdis.c_str()});
    form->miSaveWClick(nullptr);
    dialogs.PushChoice({wav.c_str()});
    EXPECT_TRUE(form->SaveWaveDialog(piano->GetSample(0)));
    // Two instruments outside the library, one for each format: the sample file is read as a chunk
    // from an already open file, the wave file is imported by its path.
    vInstr fromChunk(&sampler), fromWave(&sampler);
    dFile chunkFile;
    ASSERT_EQ(chunkFile.Assign(qdis.c_str()), 0);
    ASSERT_NE(fromChunk.LoadWave(0, "w", &chunkFile, nullptr, 0), nullptr);
    ASSERT_TRUE(fromWave.ImportFile(wav.c_str(), 0));
    for (vInstr* reread : {&fromChunk, &fromWave}) {
        ASSERT_NE(reread->GetSample(0), nullptr);
        EXPECT_EQ(reread->GetSample(0)->header.storedLength, piano->GetSample(0)->header.storedLength);
    }
    // Five dialogs in order: save instrument, save profile, open profile, and two wave saves.
    // LoadFileAsInstr is given its path and adds none.
    const auto shown = dialogs.Shown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(std::string(shown[0].filter.c_str()), "Instrument file (*.qdi)|*.qdi");
    EXPECT_EQ(std::string(shown[1].filter.c_str()), "Instrument profile file (*.qdip)|*.qdip");
    EXPECT_EQ(std::string(shown[2].filter.c_str()), "Profile file (*.qdip)|*.qdip");
    EXPECT_EQ(std::string(shown[3].filter.c_str()), "Sample file (*.qdis)|*.qdis|Wave file|*.wav");
}

// The disk fills up during each save from a dialog: the old file stays whole, a "Stop" box names
// the file and the system's reason, and the instrument stays modified.
TEST_F(ItemFiles, ASaveThatFailsSaysSoAndKeepsTheOldFile) {
    struct Case {
        const char* file;
        void (TfrmMain::*command)(TObject*);
    };
    // The last two cases run the same command and differ in the chosen name's extension, so both
    // wave formats meet the full disk.
    const Case cases[] = {{"piano.qdi", &TfrmMain::miSaveInstrClick},
                          {"set.qdip", &TfrmMain::miSavePClick},
                          {"w.qdis", &TfrmMain::miSaveWClick},
                          {"w.wav", &TfrmMain::miSaveWClick}};
    form->ShowInstrument(0, true);
    form->CurProf = 0;
    form->CurWave = 0;
    // Both flags are set once, before the loop. A failed save that cleared either would be caught
    // in its own case, since they are checked after each.
    form->SetInstrModified(true, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string name = files.file(c.file);
        { std::ofstream(name, std::ios::binary) << "the old file"; }
        // Boxes pile up over the cases, so each case counts from here.
        const size_t shown = boxes.Shown().size();
        dialogs.PushChoice({name.c_str()});
        boxes.PushAnswer(IDYES);  // replace the file that is there
        TfrmMain* const main = form;
        {
            // The limit lasts for the inner scope alone: the old file is written before it and
            // read back after it. A write beyond it fails with the system's "File too large",
            // which the box has to quote.
            testing_support::FileSizeLimit full(16);
            (main->*c.command)(nullptr);
        }
        std::ifstream in(name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old file");
        // the overwrite question first, then the failure
        ASSERT_EQ(boxes.Shown().size(), shown + 2) << boxes.Shown().back().text;
        EXPECT_EQ(boxes.Shown().back().text, "Error saving :" + name + "\nThe system could not save it: File too large.");
        EXPECT_EQ(boxes.Shown().back().caption, "Stop");
        EXPECT_EQ(piano->bodyModified, 1);
        EXPECT_EQ(piano->wavesModified, 1);
    }
}

// "Save to disk" on a folder library writes into the instrument's folder: a failure says so and
// the instrument stays modified, its old files whole.
TEST_F(FormTest, ASaveToTheLibraryFolderThatFailsSaysSo) {
    const std::filesystem::path folder = OpenOneWaveFolderLibrary(std::filesystem::path(files.path()) / "lib");
    ASSERT_TRUE(sampler.diskLibrary);
    // The waves are read into memory before the limit is set, so the save does not depend on a
    // delayed read and the failure comes from writing.
    sampler.LoadAllDelayedSamples();
    ASSERT_NE(At(0, 0), nullptr);
    ASSERT_FALSE(At(0, 0)->HasDelayedSamples());
    Open();
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    vInstr* keys = form->GetCurrentInstr();
    ASSERT_NE(keys, nullptr);
    form->SetInstrModified(true, true);
    const auto before = std::filesystem::file_size(folder / "Keys.wav");
    const size_t shown = boxes.Shown().size();
    {
        testing_support::FileSizeLimit full(16);
        form->miSaveInstrClick(nullptr);
    }
    // One box, not two: this save goes to the instrument's own folder, so no file is chosen and no
    // overwrite question comes first.
    ASSERT_EQ(boxes.Shown().size(), shown + 1);
    EXPECT_EQ(boxes.Shown()[shown].caption, "Stop");
    EXPECT_NE(boxes.Shown()[shown].text.find("00.i"), std::string::npos) << boxes.Shown()[shown].text;
    EXPECT_EQ(keys->bodyModified, 1);
    EXPECT_EQ(keys->wavesModified, 1);
    EXPECT_EQ(std::filesystem::file_size(folder / "Keys.wav"), before);
    // with room on the disk it saves without a word
    form->miSaveInstrClick(nullptr);
    EXPECT_EQ(boxes.Shown().size(), shown + 1);
    EXPECT_EQ(keys->bodyModified, 0);
    EXPECT_EQ(keys->wavesModified, 0);
}

// The name has the three comma-separated parts of a library reference, yet it must load as a file.
// The damaged file is then tried on an occupied row and on an empty one: each load returns 0 and
// neither row changes.
TEST_F(ItemFiles, AFileNameWithCommasIsAFileAndADamagedInstrumentFileLeavesTheRow) {
    const std::string commas = files.file("a,b,c.wav");
    WriteWave(commas, 500);
    form->sgIList->SetRow(3);
    EXPECT_EQ(form->LoadFileAsInstr(commas.c_str()), 1);
    ASSERT_NE(At(0, 2), nullptr);
    EXPECT_EQ(std::string(At(0, 2)->GetName().c_str()), "a,b,c");

    const std::string damaged = files.file("damaged.qdi");
    const char bytes[] = {1, 0, 100, 0, 0, 0, 'g', 'a', 'r', 'b', 'a', 'g', 'e'};
    // The temporary stream is destroyed at the end of this statement, so the 13 bytes are on disk
    // before the load opens the file.
    std::ofstream(damaged, std::ios::binary).write(bytes, sizeof bytes);
    form->sgIList->SetRow(1);
    EXPECT_EQ(form->LoadFileAsInstr(damaged.c_str()), 0);
    EXPECT_EQ(At(0, 0), piano);
    EXPECT_EQ(std::string(piano->GetName().c_str()), "Piano");
    EXPECT_EQ(piano->samples.GetCount(), 1);
    form->sgIList->SetRow(100);
    EXPECT_EQ(form->LoadFileAsInstr(damaged.c_str()), 0);
    EXPECT_EQ(At(0, 99), nullptr) << "an empty row stays empty";
}

// A reference is "file,bank,index": exactly three parts, a decimal index, text that comes from a
// list, and no existing file with the whole text as its name.
TEST(LibraryReferences, OnlyListTextNamingNoFileIsAReference) {
    testing_support::TempDir dir;
    // Taken as text this would be file "x", bank "1", index 2; that such a file exists is what
    // rules it out.
    const std::string existing = dir.file("x,1,2");
    std::ofstream(existing) << "x";
    vLibraryReference reference;
    EXPECT_TRUE(ParseLibraryReference("bank.sf2,drums,5", true, reference));
    EXPECT_EQ(std::string(reference.file.c_str()), "bank.sf2");
    EXPECT_EQ(std::string(reference.bank.c_str()), "drums");
    EXPECT_EQ(reference.index, 5);
    // "3.wav" begins with a digit, so a parser that stopped at the first non-digit would wrongly
    // accept index 3.
    EXPECT_TRUE(ParseLibraryReference("lib,b,3.wav", true, reference) == false) << "the index is decimal";
    EXPECT_FALSE(ParseLibraryReference("bank.sf2,drums,5", false, reference)) << "a dropped or chosen name";
    EXPECT_FALSE(ParseLibraryReference(existing.c_str(), true, reference));
    EXPECT_FALSE(ParseLibraryReference("a,b,c,d", true, reference));
}

// A valid chunk of another kind and a file too short to hold a chunk must both be refused without
// touching the profile, which is why the speed is set before the reads and checked after the
// first.
TEST_F(ItemFiles, AProfileFileWhoseChunkIsNoProfileIsRefused) {
    mFile sampleChunk;
    ASSERT_EQ(piano->GetSample(0)->SaveToFile(sampleChunk), 1);
    vInstr::vProf* profile = piano->GetProfile(0);
    profile->record.glideSpeed = 0.5f;
    EXPECT_FALSE(ReadProfileFile(*profile, sampleChunk));
    EXPECT_EQ(profile->record.glideSpeed, 0.5f);
    mFile tiny;
    tiny.Write("abc", 1, 3);
    EXPECT_FALSE(ReadProfileFile(*profile, tiny));
    mFile written;
    ASSERT_EQ(WriteProfileFile(*profile, written), 1);
    // Cleared so that the 0.5 expected below can come only from the file.
    profile->record.glideSpeed = 0.0f;
    EXPECT_TRUE(ReadProfileFile(*profile, written));
    EXPECT_EQ(profile->record.glideSpeed, 0.5f);
}

// With the automatic shift on, a load moves the selection to the next empty row. From row 6, row 7
// (program 6) is full, so it goes to 8. From row 121 every later row is full, so it ends on 128,
// the last, although that one is occupied.
TEST_F(ItemFiles, ShiftingDownStopsAtTheLastRow) {
    for (int p = 120; p < 128; ++p) Place(0, p, "full");
    Place(0, 6, "full");
    // The instruments were placed after the fixture opened the form, so the list has to be filled
    // again.
    form->FillInstrNames();
    form->cbAutoShiftDown->SetChecked(true);
    form->sgIList->SetRow(6);
    ASSERT_EQ(form->LoadFileAsInstr(files.file("tone.wav").c_str()), 1);
    EXPECT_EQ(form->sgIList->Row(), 8) << "the next empty row";
    form->sgIList->SetRow(121);
    ASSERT_EQ(form->LoadFileAsInstr(files.file("tone.wav").c_str()), 1);
    EXPECT_EQ(form->sgIList->Row(), 128);
}

// A wave longer than 16,777,216 frames becomes an instrument of its first 16,777,216 frames.
// The file's data is a hole of zeros, so it costs no writing.
TEST_F(ItemFiles, AWaveLoadedAsAnInstrumentIsReadUpToTheFrameLimit) {
    // The limit is 2^24, and the file holds 1000 frames more, 16,778,216.
    constexpr uint32_t kLimit = 16777216, kFrames = kLimit + 1000;
    const std::string path = files.file("long.wav");
    WriteWave(path, 1, 1);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // Writes the value low byte first, as WAV headers store their numbers.
        const auto put32 = [&](std::streamoff at, uint32_t v) {
            file.seekp(at);
            for (int i = 0; i < 4; ++i) file.put(static_cast<char>(v >> (8 * i)));
        };
        // In a 44-byte header, offset 4 holds the file size less 8 and offset 40 the size of the
        // data. Mono 16-bit frames take 2 bytes, so the data is 33,556,432 bytes and the first
        // field is 36 more.
        put32(4, 36 + 2 * kFrames);
        put32(40, 2 * kFrames);
    }
    // Done after the stream has closed, so the patched header is already written. The file grows
    // from one frame to the size its header claims.
    std::filesystem::resize_file(path, 44 + 2 * static_cast<uintmax_t>(kFrames));
    form->sgIList->SetRow(3);
    ASSERT_EQ(form->LoadFileAsInstr(path.c_str()), 1);
    ASSERT_NE(At(0, 2), nullptr);
    ASSERT_EQ(At(0, 2)->samples.GetCount(), 1);
    EXPECT_EQ(At(0, 2)->GetSample(0)->GetLength(), static_cast<int32_t>(kLimit));
}

// Neither command may add a wave when there is no rendered file, so the count stays at 1. The
// wording is checked on the last box only.
TEST_F(ItemFiles, CreatingFromAMissingRenderedFileWarnsAndACancelledSaveSaysSo) {
    form->miCreatefromrendered1Click(nullptr);
    form->miCreatefromrenderedWClick(nullptr);
    const auto shown = boxes.Shown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 1].text, "Use Pattern Popup Menu Selection->Render sample to Brovanta");
    EXPECT_EQ(shown[shown.size() - 1].caption, "Warning");
    EXPECT_EQ(piano->samples.GetCount(), 1);

    dialogs.PushCancel();
    EXPECT_FALSE(form->SaveWaveDialog(piano->GetSample(0)));
}

TEST_F(ItemFiles, WavesDroppedOnTheWaveListAreAppended) {
    WriteWave(files.file("second.wav"), 300);
    FOBJLIST<WideString> names;
    names.Append(new WideString(AnsiString(files.file("second.wav").c_str())));
    names.Append(new WideString(AnsiString(files.file("none.wav").c_str())));
    // A point far below the last row means "append". The second name has no file behind it and
    // must be skipped, so the count becomes 2, not 3.
    form->sgWListNotifyAcceptFiles(form->sgWList, POINT{5, 100000}, names);
    ASSERT_EQ(piano->samples.GetCount(), 2);
    EXPECT_EQ(std::string(piano->GetSample(1)->GetName().c_str()), "second.wav");
    EXPECT_EQ(Cell(form->sgWList, 1, 2), "second.wav");
    EXPECT_EQ(piano->wavesModified, 1);
}

// A wave saved as a sample file comes back through the wave list's "Open" and dropped on the
// wave and instrument lists, with what only a sample file keeps.
TEST_F(ItemFiles, ASavedSampleFileLoadsBackThroughTheLists) {
    piano->GetSample(0)->header.freqShift = 5.0f;
    const std::string qdis = files.file("w.qdis");
    form->CurWave = 0;
    dialogs.PushChoice({qdis.c_str()});
    form->miSaveWClick(nullptr);
    // An ASSERT inside the lambda ends the lambda, not the test. The length comes from the
    // fixture's wave, the frequency shift from the value set above.
    const auto expectSaved = [](vSample* sample) {
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->GetLength(), 2000);
        EXPECT_EQ(sample->header.freqShift, 5.0f);
    };

    // No wave is current, so "Open" adds one instead of replacing wave 0.
    form->CurWave = -1;
    dialogs.PushChoice({qdis.c_str()});
    form->miOpenWaveClick(nullptr);
    EXPECT_NE(dialogs.Shown().back().filter.str().find("*.qdis"), std::string::npos) << dialogs.Shown().back().filter.str();
    ASSERT_EQ(piano->samples.GetCount(), 2);
    expectSaved(piano->GetSample(1));

    FOBJLIST<WideString> names;
    names.Append(new WideString(AnsiString(qdis.c_str())));
    form->sgWListNotifyAcceptFiles(form->sgWList, POINT{5, 100000}, names);
    ASSERT_EQ(piano->samples.GetCount(), 3);
    expectSaved(piano->GetSample(2));
    // The same far point on the instrument list, which has a fixed number of rows, selects the
    // last one, program 127.
    form->sgIListNotifyAcceptFiles(form->sgIList, POINT{5, 100000}, names);
    ASSERT_NE(At(0, 127), nullptr);
    ASSERT_EQ(At(0, 127)->samples.GetCount(), 1);
    expectSaved(At(0, 127)->GetSample(0));
}

TEST_F(ItemFiles, TheListBrowserDescribesAWaveFile) {
    WriteWave(files.file("desc.wav"), 3100);  // 12 444 bytes
    TSearchRec found;
    found.Name = "desc.wav";
    found.Size = static_cast<int32_t>(std::filesystem::file_size(files.file("desc.wav")));
    bool accept = false;
    AnsiString info, display;
    // The size shown comes from the search record: 44 + 3100 * 4 = 12,444 bytes, or 12 whole Kb.
    form->DescribeLibraryItem(nullptr, files.file("desc.wav").c_str(), found, accept, info, display);
    EXPECT_TRUE(accept);
    EXPECT_EQ(std::string(info.c_str()), "44100 STEREO 16 bit 12 Kb");
    EXPECT_EQ(std::string(display.c_str()), "desc.wav");
    // Only the record changes, the path still leads to the wave. The format text disappears, so it
    // depends on the record's name, and 100 bytes round down to 0 Kb.
    found.Name = "notes.txt";
    found.Size = 100;
    info = "";
    form->DescribeLibraryItem(nullptr, files.file("desc.wav").c_str(), found, accept, info, display);
    EXPECT_EQ(std::string(info.c_str()), "0 Kb");
}

}  // namespace
