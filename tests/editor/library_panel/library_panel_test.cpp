// The instrument library panel: the libraries other instances share and the check boxes that
// choose one, the panel's view of the instance, and the disk commands with their questions.
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "controls/charts/chart_ext.h"
#include "editor/form_fixture.h"
#include "instruments/chunks/bank_chunks.h"
#include "platform/chart/chart_tools.h"
#include "platform/vcl/forms/dialogs_folder.h"
#include "platform/win/gdi/gdi_png.h"
#include "platform/win/windows/window_surface.h"

namespace {

namespace fs = std::filesystem;
using converter_testing::MakeInstrument;
using converter_testing::MakeSample;

// The field is cleared to its end first, so a shorter name leaves no tail of a longer one behind
// when a test renames an instance. The copy itself is not bounded: the name and its terminator
// must fit in libraryName.
void Name(vSampler& sampler, const char* name) {
    std::memset(sampler.bankHeader.libraryName, 0, sizeof sampler.bankHeader.libraryName);
    std::strcpy(sampler.bankHeader.libraryName, name);
}

// The form edits sampler; the other three instances are there to be offered or refused. Drums is
// the one valid offer, twin has the same name as sampler, and player is linked to drums' library.
// Names, the link and the "Own" instrument are all set before Open, so the form opens on the
// finished state.
class LibraryPanel : public editor_testing::FormTest {
protected:
    LibraryPanel() {
        Name(sampler, "Mine");
        Name(drums, "Drums");
        Name(twin, "Mine");
        Name(player, "Player");
        sampler_testing::LinkLibrary(player, &drums);
        Place(0, 0, "Own", 1);
        Open();
    }
    // This body runs before any member is destroyed, so player goes back to its own library while
    // drums, whose library it was using, still exists.
    ~LibraryPanel() override { player.SetActiveLibrary(player.ownLibrary.get()); }

    // The captions are returned in list order, so comparing the result with a vector checks order
    // as well as content.
    std::vector<std::string> Offered() const {
        std::vector<std::string> names;
        for (int i = 0; i < form->cbSharedLibList->Items()->Count(); ++i)
            names.push_back(form->cbSharedLibList->Items()->Strings(i).c_str());
        return names;
    }
    // Boxes are numbered from the first one recorded in the test. at() throws for a box that was
    // not shown, so a missing question fails the test instead of reading past the end.
    std::string Question(size_t i) const { return boxes.Shown().at(i).text; }

    vSampler drums, twin, player;
};

// Another instance of the same library name, and one that plays from another's library, are
// not offered; the first offer is selected.
TEST_F(LibraryPanel, OffersOnlyOtherOwnLibrariesOfAnotherName) {
    form->FillSharedLibList();
    EXPECT_EQ(Offered(), std::vector<std::string>{"Drums"});
    EXPECT_EQ(form->cbSharedLibList->ItemIndex(), 0);
    // The ids run parallel to the list rows: entry 0 is the instance behind row 0, and it is this
    // id, not the name, that becomes linkId.
    ASSERT_EQ(form->SharedLibIds.size(), 1u);
    EXPECT_EQ(form->SharedLibIds[0], drums.bankHeader.instanceId);
}

TEST_F(LibraryPanel, CheckBoxesExcludeEachOtherAndLinkOnlyThroughUseShared) {
    form->FillSharedLibList();
    form->cbPublicLibrary->SetChecked(true);
    // No row is picked here: the link goes to drums because filling the list left row 0 selected.
    form->cbUseSharedLib->SetChecked(true);
    EXPECT_FALSE(form->cbPublicLibrary->Checked());
    // activeLibrary follows the check boxes only at the idle call, so each step calls it before
    // looking at the library in use.
    form->EditorIdle();
    EXPECT_EQ(sampler.bankHeader.linkId, drums.bankHeader.instanceId);
    EXPECT_EQ(sampler.activeLibrary.load(), drums.ownLibrary.get());

    form->cbUseSharedLib->SetChecked(false);
    EXPECT_TRUE(form->cbPublicLibrary->Checked()) << "unchecking one checks the other";
    form->EditorIdle();
    EXPECT_EQ(sampler.bankHeader.linkId, 0.0);
    EXPECT_EQ(sampler.activeLibrary.load(), sampler.ownLibrary.get());

    // Unchecking "Share" alone leaves the instance on its own library, selection or not.
    form->cbPublicLibrary->SetChecked(false);
    // The exclusion is not symmetric: clearing "use shared" checks the public box, but clearing
    // the public box does not check "use shared". Both may be clear, and the link is then 0.
    EXPECT_FALSE(form->cbUseSharedLib->Checked());
    form->EditorIdle();
    EXPECT_EQ(sampler.bankHeader.linkId, 0.0);
    EXPECT_EQ(sampler.activeLibrary.load(), sampler.ownLibrary.get());
}

// The choice made in the panel is the instance's link as it is made: a host that saves the
// instance on a thread of its own before the editor's next idle call keeps it; that call then
// plays from the chosen library.
TEST_F(LibraryPanel, TheSharedLibraryChosenIsInTheHostsSaveAtOnce) {
    // Returns the linkId a host would find in a saved bank. The bytes are copied into chunk inside
    // the thread, because getChunk hands out only a pointer, and the join makes chunk complete
    // before it is read here.
    const auto savedLink = [this] {
        std::string chunk;
        std::thread([&] {
            void* data = nullptr;
            const VstInt32 size = sampler.getChunk(&data, false);
            chunk.assign(static_cast<const char*>(data), static_cast<size_t>(size));
        }).join();
        // u16 tag, u32 length, then the bank header
        constexpr size_t kHeaderAt = 6;
        // A chunk too short to hold the header gives -1.0, which cannot pass for the 0.0 expected
        // of an instance without a link.
        if (chunk.size() < kHeaderAt + vBankHeader::kSize) return -1.0;
        uint8_t image[vBankHeader::kSize];
        std::memcpy(image, chunk.data() + kHeaderAt, sizeof image);
        vBankHeader header;
        ReadBankHeader(header, image);
        return header.linkId;
    };
    form->FillSharedLibList();
    form->cbUseSharedLib->SetChecked(true);
    // No idle call lies between the click and this save, so the link must have been written by the
    // click itself.
    EXPECT_EQ(savedLink(), drums.bankHeader.instanceId);
    form->EditorIdle();
    EXPECT_EQ(sampler.activeLibrary.load(), drums.ownLibrary.get());
    form->cbPublicLibrary->SetChecked(true);
    EXPECT_EQ(savedLink(), 0.0);
    form->EditorIdle();
    EXPECT_EQ(sampler.activeLibrary.load(), sampler.ownLibrary.get());
}

TEST_F(LibraryPanel, UseSharedWithNothingOfferedUnchecksItself) {
    // With drums renamed no candidate is left: drums and twin share sampler's name, and player
    // plays from another's library.
    Name(drums, "Mine");
    form->FillSharedLibList();
    // Cleared first, so that the box found checked below can only have been checked by "use
    // shared" unchecking itself.
    form->cbPublicLibrary->SetChecked(false);
    form->cbUseSharedLib->SetChecked(true);
    EXPECT_FALSE(form->cbUseSharedLib->Checked());
    EXPECT_TRUE(form->cbPublicLibrary->Checked());
    form->EditorIdle();
    EXPECT_EQ(sampler.activeLibrary.load(), sampler.ownLibrary.get());
}

TEST_F(LibraryPanel, UpdateShowsTheInstanceAndAppliesItsLinkAtIdle) {
    const std::string folder = files.file("lib");
    std::strcpy(sampler.pathBlock.path, folder.c_str());
    sampler.bankHeader.linkId = drums.bankHeader.instanceId;
    // Starting from 1 makes the later check for 0 meaningful: the update itself must bring the
    // counter back.
    form->Core->Updating = 1;
    form->UpdateLibraryPanel();
    EXPECT_TRUE(form->cbUseSharedLib->Checked());
    EXPECT_FALSE(form->cbPublicLibrary->Checked());
    EXPECT_EQ(form->cbSharedLibList->ItemIndex(), 0);
    EXPECT_EQ(std::string(form->edLibName->Text().c_str()), "Mine");
    EXPECT_EQ(std::string(form->lbCurrentBankName->Caption().c_str()), folder);
    EXPECT_EQ(std::string(form->lbCurrentBankName->Hint.c_str()), folder);
    EXPECT_TRUE(form->ctDiskBasedReadOnly->Active) << "a path without the disk flag is a read-only bank";
    EXPECT_FALSE(form->sbSaveChanges->Visible());
    EXPECT_EQ(form->Core->Updating, 0);
    // The update only marks the link as pending; the switch of activeLibrary is left to the idle
    // call.
    EXPECT_TRUE(form->NeedLinkLibrary);
    form->EditorIdle();
    EXPECT_EQ(sampler.activeLibrary.load(), drums.ownLibrary.get());

    // The path stays as it was and only the disk flag changes, so the read-only mark going and the
    // save button appearing both come from the flag.
    sampler.diskLibrary = true;
    sampler.bankHeader.linkId = 0;
    form->UpdateLibraryPanel();
    EXPECT_TRUE(form->cbPublicLibrary->Checked());
    EXPECT_FALSE(form->cbUseSharedLib->Checked());
    EXPECT_FALSE(form->ctDiskBasedReadOnly->Active);
    EXPECT_TRUE(form->sbSaveChanges->Visible());
    form->EditorIdle();
    EXPECT_EQ(sampler.activeLibrary.load(), sampler.ownLibrary.get());

    // Setting the text writes straight into the bank header. Of the 80 characters 63 are kept, and
    // the stored name still ends with its terminator.
    form->edLibName->SetText(AnsiString(std::string(80, 'n')));
    EXPECT_EQ(std::string(sampler.bankHeader.libraryName), std::string(63, 'n'));
}

// The panel drawn with another's library in use; the picture stays in the build folder.
TEST_F(LibraryPanel, PanelShowsTheSharedLibraryInUse) {
    // The link is set in the header and applied at idle before the form is shown, so the picture
    // has the shared library already in use.
    sampler.bankHeader.linkId = drums.bankHeader.instanceId;
    form->UpdateLibraryPanel();
    form->EditorIdle();
    form->Show();
    form->sbLib->SetDown(true);
    form->sbLibClick(form->sbLib);
    ASSERT_TRUE(form->pnlLibProp->Visible());
    form->Repaint();
    // Pending paint messages are handled here, before the surface is read.
    PumpWindowMessages();
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(form->Handle(), &p));
    // The difference of the two screen positions is the panel's offset within the form, however
    // deeply the panel is nested in other controls.
    const TPoint origin = form->pnlLibProp->ClientToScreen(TPoint{0, 0});
    const TPoint formOrigin = form->ClientToScreen(TPoint{0, 0});
    const int left = origin.X - formOrigin.X, top = origin.Y - formOrigin.Y;
    const int width = form->pnlLibProp->Width(), height = form->pnlLibProp->Height();
    // The loop below reads the surface through a raw pointer, so a panel reaching outside it must
    // stop the test here.
    ASSERT_TRUE(left >= 0 && top >= 0 && left + width <= p.width && top + height <= p.height);
    std::vector<uint32_t> panel;
    // A surface row is strideBytes / 4 pixels long, which may be more than its width. Copying row
    // by row gives a packed image of width by height, as the PNG writer is given no stride, and
    // the mask drops the top byte of each pixel.
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) panel.push_back(p.data[y * p.strideBytes / 4 + x] & 0xFFFFFF);
    int dark = 0;
    // A pixel counts as dark when its two lowest bytes are both below 0x60; the third is not
    // looked at. So 0x000000 counts and 0x0000FF does not.
    for (const uint32_t pixel : panel) dark += (pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60;
    EXPECT_GT(dark, 200) << "captions and check marks are drawn";
    EXPECT_TRUE(WritePngFile(std::string(BROVANTA_BUILD_DIR) + "/editor-library-panel.png", width, height, panel.data()));
    EXPECT_EQ(std::string(form->cbSharedLibList->Text().c_str()), "Drums");
}

TEST_F(LibraryPanel, ClearInstrumentsAsksFirst) {
    // A path is set so that the test can see it survive or be emptied along with the instruments.
    std::strcpy(sampler.pathBlock.path, "x.sf2");
    // The answer has to be queued before the click, because the box is answered while the handler
    // runs.
    boxes.PushAnswer(IDNO);
    form->sbClearLoadingsClick(nullptr);
    EXPECT_NE(At(0, 0), nullptr);
    boxes.PushAnswer(IDYES);
    form->sbClearLoadingsClick(nullptr);
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_EQ(sampler.pathBlock.path[0], '\0');
    EXPECT_EQ(Question(0), "Sure to delete all loaded instruments ?");
    EXPECT_EQ(boxes.Shown()[0].caption, "Stop");
}

TEST_F(LibraryPanel, LoadDiskBankImportsTheChosenFileAfterItsQuestion) {
    const std::string bank = files.file("set.sf2");
    editor_testing::WriteWave(bank, 10);  // any file; the converter reads it
    converter.module.samples = {MakeSample("s", 10)};
    converter.module.instruments.push_back(MakeInstrument("Strings", 0, 7));
    converter_testing::Link(converter.module);
    // Bank 0, program 7 matches the instrument built above, which is why "Strings" is looked for
    // at (0, 7) and not in the first row.
    converter.banks = {{0, {{7, "Strings", "x"}}}};

    dialogs.PushChoice({bank.c_str()});
    boxes.PushAnswer(IDNO);
    form->Loaddiskbank1Click(nullptr);
    EXPECT_NE(At(0, 0), nullptr);
    // The question comes after the file is chosen, so a No must leave both the path and the loaded
    // instrument as they were.
    EXPECT_EQ(sampler.pathBlock.path[0], '\0');
    EXPECT_EQ(Question(0), "Sure to load all instruments from library " + bank +
                               " ?\nAll current presets of this plugin will be lost.");

    // Each click opens the file dialog again and uses up one choice and one answer, so both are
    // queued anew.
    dialogs.PushChoice({bank.c_str()});
    boxes.PushAnswer(IDYES);
    form->Loaddiskbank1Click(nullptr);
    EXPECT_EQ(std::string(sampler.pathBlock.path), bank);
    EXPECT_EQ(At(0, 0), nullptr) << "the own library was closed";
    ASSERT_NE(At(0, 7), nullptr);
    EXPECT_EQ(std::string(At(0, 7)->GetName().c_str()), "Strings");
}

TEST_F(LibraryPanel, OpenDiskLibraryOnAMissingFolderAsksToCreateIt) {
    const std::string folder = files.file("new_lib");
    FolderBrowserScript browse;
    browse.PushChoice(folder);
    boxes.PushAnswer(IDNO);
    form->Opendiskbasedlibrary1Click(nullptr);
    // A No neither creates the folder nor opens a library on it.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(sampler.pathBlock.path[0], '\0');
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(Question(0), "Create new library ?\r" + folder);
    EXPECT_EQ(boxes.Shown()[0].caption, "Stop");
    ASSERT_EQ(browse.Shown().size(), 1u);
    EXPECT_EQ(browse.Shown()[0].title, "Locate disk based library root folder");
    EXPECT_NE(browse.Shown()[0].selection.find("iLib"), std::string::npos) << "the plug-in's library folder";

    browse.PushChoice(folder);
    boxes.PushAnswer(IDYES);
    form->Opendiskbasedlibrary1Click(nullptr);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(std::string(sampler.pathBlock.path), folder);
    EXPECT_TRUE(sampler.diskLibrary);
}

// Both answers of the second question, on a folder library whose one wave is not loaded yet.
TEST_F(LibraryPanel, ConvertingAFolderLibraryRemovesOrLoadsWhatIsNotLoaded) {
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        // The answer's number goes into the folder name (IDYES is 6, IDNO is 7), so the passes use
        // lib6 and lib7 and the second does not meet files of the first.
        OpenOneWaveFolderLibrary(fs::path(files.path()) / ("lib" + std::to_string(answer)));
        ASSERT_TRUE(sampler.diskLibrary);
        ASSERT_NE(At(0, 0), nullptr);
        ASSERT_TRUE(At(0, 0)->HasDelayedSamples());

        // Shown() keeps growing over the passes, so the questions of this pass are indexed from
        // the count taken here.
        const size_t asked = boxes.Shown().size();
        // Answers are used in the order queued: this one agrees to the conversion, the next one
        // answers whether to remove what is not loaded.
        boxes.PushAnswer(IDYES);
        boxes.PushAnswer(answer);
        form->ConvertalldiskbasedinstrumentsMemorybased1Click(nullptr);
        ASSERT_EQ(boxes.Shown().size(), asked + 2);
        EXPECT_EQ(Question(asked),
                  "Sure to convert Disk bank to the Memory based bank ?\n"
                  "Saving of big banks with a song file can take very long time...");
        EXPECT_EQ(Question(asked + 1), "Remove all unused instruments (not fully loaded) ?");
        // Either second answer ends in a memory bank, with the disk flag and the path both
        // cleared.
        EXPECT_FALSE(sampler.diskLibrary);
        EXPECT_EQ(sampler.pathBlock.path[0], '\0');
        // Yes drops the instrument, since its wave was never read. No keeps it and reads the wave,
        // all 500 samples, so nothing depends on the folder any longer.
        if (answer == IDYES) {
            EXPECT_EQ(At(0, 0), nullptr);
        } else {
            ASSERT_NE(At(0, 0), nullptr);
            EXPECT_FALSE(At(0, 0)->HasDelayedSamples());
            EXPECT_EQ(At(0, 0)->GetSample(0)->GetLength(), 500);
        }
    }
    // A memory library asks only the first question.
    const size_t asked = boxes.Shown().size();
    // The last pass left a memory library, so one answer is enough for this call.
    boxes.PushAnswer(IDYES);
    form->ConvertalldiskbasedinstrumentsMemorybased1Click(nullptr);
    EXPECT_EQ(boxes.Shown().size(), asked + 1);
}

// Reading the current instrument's waves of a folder library at once, and the keyboard
// panel toggled without touching the settings (which "Show keyboard" stores).
TEST_F(LibraryPanel, LoadingTheDelayedWavesOfTheInstrumentShowsThemRead) {
    OpenOneWaveFolderLibrary(fs::path(files.path()) / "lib");
    ASSERT_TRUE(At(0, 0)->HasDelayedSamples());
    // The load command works on the current instrument, so the row is selected first.
    form->SelectInstrument(0, 0);
    form->miLoadDelayedInstrClick(nullptr);
    EXPECT_FALSE(At(0, 0)->HasDelayedSamples());
    // The waves are read into the same instrument object and it stays shown; the sample count
    // label has to follow.
    EXPECT_EQ(form->GetShownInstr(), At(0, 0));
    EXPECT_EQ(std::string(form->lbSamCount->Caption().c_str()), "500");

    // Both values are taken before the first toggle. Two toggles bring the panel back to its
    // starting state, which the last check relies on.
    const bool shown = form->pnlB->Visible();
    const uint8_t stored = sampler.hardSet.keyboardPanel;
    form->miExtLoaderClick(nullptr);
    EXPECT_NE(form->pnlB->Visible(), shown);
    form->miExtLoaderClick(nullptr);
    EXPECT_EQ(form->pnlB->Visible(), shown);
    EXPECT_EQ(sampler.hardSet.keyboardPanel, stored);
    form->bbKeybButtonPress(nullptr);
    // This button also flips the panel but stores the new state: a panel that was shown gives 0, a
    // hidden one gives 1.
    EXPECT_EQ(sampler.hardSet.keyboardPanel, shown ? 0 : 1);
}

}  // namespace
