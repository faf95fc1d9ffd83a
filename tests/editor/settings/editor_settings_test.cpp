#include <cstring>
#include <filesystem>
#include <map>

#include "controls/knobs/knob.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/form_fixture.h"
#include "editor/settings/path_field.h"
#include "editor/object_library/object_library_form.h"
#include "editor/object_library/list_texts.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/host_interface/registry_settings.h"
#include "platform/vcl/controls/buttons.h"
#include "platform/win/windows/window_surface.h"
#include "support/file_size_limit.h"

namespace {

using editor_testing::FormTest;

class EditorSettings : public FormTest {
protected:
    EditorSettings() {
        Place(0, 0, "Piano");
        Open();
    }
    std::string Label(TLabel* label) const { return label->Caption().c_str(); }
};

TEST_F(EditorSettings, ATickLengthOfZeroShowsTheKnobsMinimumAndSetsOne) {
    sampler.hardSet.tickLength = 0;
    form->ApplyConfig(sampler.formCfg);
    EXPECT_EQ(form->knbQuality->TrackVal()->GetValue(), 1.0);
    EXPECT_EQ(sampler.hardSet.tickLength, 1);
    EXPECT_EQ(Label(form->lbQuality), "100%");
    for (auto [v, text] : {std::pair{128.0, "51%"}, std::pair{256.0, "1%"}}) {
        AnsiString shown;
        form->DescribeKnobValue(form->knbQuality, shown, v);
        EXPECT_EQ(std::string(shown.c_str()), text);
    }
    AnsiString fade;
    form->DescribeKnobValue(form->knbNoteFade, fade, 1.5);
    EXPECT_EQ(std::string(fade.c_str()), "1.50 sec");
    if (sampler.dummyForm) {
        EXPECT_FALSE(sampler.dummyForm->cfgChanged.load()) << "cleared at its end";
    }
}

// A box that ApplyConfig turns runs its handler, and the next idle pass stores the browser's
// state although only an option changed.
TEST_F(EditorSettings, AnOptionChangedByTheConfigurationMakesTheNextIdleStoreTheBrowserState) {
    const std::string drums = files.file("drums.lst");
    browser_testing::WriteText(drums, browser_testing::ListText({"a", "b", "c", "d"}, 10));
    form->ObjLib->OpenList(AnsiString(drums), true);
    form->ObjLib->SelectRows(3, 9);
    sampler.hardSet.useLetters = 1;
    form->ApplyConfig(sampler.formCfg);
    EXPECT_TRUE(form->cbUseLetters->Checked());
    EXPECT_EQ(Cell(form->sgIList, 0, 1), "a00");
    EXPECT_TRUE(form->NeedStoreGuiState);
    EXPECT_EQ(sampler.formCfg.listPath[0], '\0');
    form->EditorIdle();
    EXPECT_EQ(std::string(sampler.formCfg.listPath), drums);
    EXPECT_EQ(sampler.formCfg.groupRow, 3);
    EXPECT_EQ(sampler.formCfg.objectRow, 9);
    EXPECT_FALSE(form->NeedStoreGuiState);
}

// The record's list is opened only in the run of open: a configuration change made
// elsewhere leaves the list shown alone.
TEST_F(EditorSettings, OnlyTheOpeningRunOpensTheRecordsList) {
    const std::string record = files.file("record.lst"), shown = files.file("shown.lst");
    browser_testing::WriteText(record, "");
    browser_testing::WriteText(shown, "");
    std::strcpy(sampler.formCfg.listPath, record.c_str());
    form->ObjLib->OpenList(AnsiString(shown), true);
    form->ApplyConfig(sampler.formCfg);
    EXPECT_EQ(form->ObjLib->Lib.FileName.str(), shown);
    form->ApplyConfig(sampler.formCfg, true);
    EXPECT_EQ(form->ObjLib->Lib.FileName.str(), record);
}

// A record written elsewhere fills the list field to its last byte: the path is read within the
// field, not on into the rows that follow it.
TEST_F(EditorSettings, AnUnterminatedListPathIsReadWithinItsField) {
    const std::string folder = files.file("");
    const size_t rest = FormCfgRecord::kPathBytes - folder.size();
    ASSERT_GT(rest, 10u);
    const std::string list = folder + std::string(rest, 'l');
    ASSERT_EQ(list.size(), static_cast<size_t>(FormCfgRecord::kPathBytes));
    browser_testing::WriteText(list, "");
    std::memcpy(sampler.formCfg.listPath, list.data(), list.size());
    sampler.formCfg.objectRow = 7;
    form->ApplyConfig(sampler.formCfg, true);
    EXPECT_EQ(form->ObjLib->Lib.FileName.str(), list);
}

TEST_F(EditorSettings, AFolderLibraryAsksToSaveItsModifiedInstrumentsAndABankFileWarns) {
    for (int p = 1; p <= 5; ++p) Place(0, p, "changed")->bodyModified = 1;
    std::strcpy(sampler.pathBlock.path, files.path().c_str());
    sampler.diskLibrary = true;
    form->NeedRefreshSave = true;
    form->EditorIdle();
    EXPECT_TRUE(form->sbSaveChanges->Enabled());
    boxes.PushAnswer(IDNO);
    form->AskSaveUnsaved();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "You have 5 unsaved instruments, save ?");
    EXPECT_EQ(form->UnsavedCount(), 5);

    sampler.diskLibrary = false;
    form->AskSaveUnsaved();
    EXPECT_EQ(boxes.Shown().size(), 1u) << "nothing asked for a bank file";
    form->sbSaveChangesClick(form->sbSaveChanges);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, "Changes can`t be saved to this kind of bank (sf2...)");
    EXPECT_EQ(boxes.Shown()[1].caption, "Warning");
    EXPECT_EQ(form->UnsavedCount(), 5);

    sampler.diskLibrary = true;
    boxes.PushAnswer(IDYES);
    form->AskSaveUnsaved();
    EXPECT_EQ(form->UnsavedCount(), 0);
    EXPECT_FALSE(form->sbSaveChanges->Enabled());
}

// "Save changes to library" shows whether anything is unsaved: its picture is greyed while the
// button is disabled.
TEST_F(FormTest, TheSaveButtonsPictureShowsWhetherAnythingIsUnsaved) {
    OpenOneWaveFolderLibrary(files.path());
    Open();
    form->Show();
    PumpWindowMessages();
    TSpeedButton* save = form->sbSaveChanges;
    ASSERT_TRUE(save->Visible());
    ASSERT_FALSE(save->Enabled());
    const auto face = [&] {
        WindowPixels p{};
        EXPECT_TRUE(GetWindowSurfacePixels(form->Handle(), &p));
        const TPoint at = save->ClientToScreen({0, 0}), origin = form->ClientToScreen({0, 0});
        std::vector<uint32_t> pixels;
        for (int y = at.Y - origin.Y; y < at.Y - origin.Y + save->Height(); ++y)
            for (int x = at.X - origin.X; x < at.X - origin.X + save->Width(); ++x)
                pixels.push_back(p.data[y * p.strideBytes / 4 + x] & 0xFFFFFF);
        return pixels;
    };
    const std::vector<uint32_t> nothingUnsaved = face();
    At(0, 0)->bodyModified = 1;
    form->NeedRefreshSave = true;
    form->EditorIdle();
    PumpWindowMessages();
    ASSERT_TRUE(save->Enabled());
    EXPECT_NE(face(), nothingUnsaved);
}

// Sizes of the files of a folder, by name.
std::map<std::string, uintmax_t> FileSizes(const std::filesystem::path& folder) {
    std::map<std::string, uintmax_t> sizes;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        sizes[entry.path().filename().string()] = entry.file_size();
    return sizes;
}

// "Save changes to library" on a full disk: a "Stop" box names the file that could not be written
// and the system's reason, the folder's files stay whole and the instrument stays modified, so that the button and the
// close question still offer it; the next save with room writes it without a word.
TEST_F(FormTest, ASaveOfTheLibraryChangesThatFailsNamesTheFileAndKeepsTheChanges) {
    const std::filesystem::path folder = OpenOneWaveFolderLibrary(std::filesystem::path(files.path()) / "lib");
    ASSERT_TRUE(sampler.diskLibrary);
    sampler.LoadAllDelayedSamples();
    Open();
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    vInstr* keys = form->GetCurrentInstr();
    ASSERT_NE(keys, nullptr);

    struct Case {
        bool body, waves;
        const char* named;  // how the named file's name ends
    };
    // The body goes first, so a body and waves save names the body file.
    for (const Case c : {Case{true, false, "\\body.qdi"}, Case{false, true, ".wav"}, Case{true, true, "\\body.qdi"}}) {
        SCOPED_TRACE(std::string(c.body ? "body " : "") + (c.waves ? "waves" : ""));
        form->SetInstrModified(c.body, c.waves);
        form->EditorIdle();
        ASSERT_TRUE(form->sbSaveChanges->Enabled());
        const auto before = FileSizes(folder);
        const size_t shown = boxes.Shown().size();
        {
            testing_support::FileSizeLimit full(16);
            form->sbSaveChangesClick(form->sbSaveChanges);
        }
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        const std::string text = boxes.Shown()[shown].text;
        EXPECT_EQ(boxes.Shown()[shown].caption, "Stop");
        EXPECT_TRUE(text.starts_with("Error saving :")) << text;
        EXPECT_NE(text.find("00.i\\"), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(std::string(c.named) + "\nThe system could not save it: File too large.")) << text;
        EXPECT_EQ(keys->bodyModified, c.body ? 1 : 0);
        EXPECT_EQ(keys->wavesModified, c.waves ? 1 : 0);
        EXPECT_EQ(FileSizes(folder), before);
        EXPECT_TRUE(form->sbSaveChanges->Enabled());
        boxes.PushAnswer(IDNO);
        form->AskSaveUnsaved();
        ASSERT_EQ(boxes.Shown().size(), shown + 2);
        EXPECT_EQ(boxes.Shown()[shown + 1].text, "You have 1 unsaved instruments, save ?");

        form->sbSaveChangesClick(form->sbSaveChanges);
        EXPECT_EQ(boxes.Shown().size(), shown + 2) << boxes.Shown().back().text;
        EXPECT_EQ(keys->bodyModified, 0);
        EXPECT_EQ(keys->wavesModified, 0);
        EXPECT_FALSE(form->sbSaveChanges->Enabled());
        EXPECT_EQ(form->UnsavedCount(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "body.qdi"));
}

// A folder's wave file keeps a wave's first zone only: "Save changes to library" of a wave with
// more zones asks first, in one box naming the instrument, the wave and the zones (No saves
// nothing), and the close question names them too.
TEST_F(FormTest, ASaveThatDropsZonesNamesThemFirst) {
    const std::filesystem::path root = std::filesystem::path(files.path()) / "lib";
    OpenOneWaveFolderLibrary(root);
    Open();
    vSample* wave = ShowOnlyWave(root);
    ASSERT_NE(wave, nullptr);
    for (const int first : {100, 300}) {
        form->WaveEd->ShowCursors(true);
        form->WaveEd->SetSelection(first, first + 50);
        form->WaveEd->miCreateZoneClick(form->WaveEd->miCreateZone);
    }
    vInstr* keys = At(0, 0);
    ASSERT_EQ(keys->wavesModified, 1);
    const std::string named =
        "'" + keys->GetName().str() + "', wave '" + wave->GetName().str() + "': zones 2, 3";

    boxes.PushAnswer(IDNO);
    form->sbSaveChangesClick(form->sbSaveChanges);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("keep only a wave's first zone"), std::string::npos);
    EXPECT_NE(boxes.Shown()[0].text.find(named), std::string::npos) << boxes.Shown()[0].text;
    EXPECT_EQ(keys->wavesModified, 1) << "No saved nothing";

    boxes.PushAnswer(IDNO);
    form->AskSaveUnsaved();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_NE(boxes.Shown()[1].text.find(named), std::string::npos);
    EXPECT_TRUE(boxes.Shown()[1].text.ends_with("\n\nYou have 1 unsaved instruments, save ?"));

    boxes.PushAnswer(IDYES);
    form->sbSaveChangesClick(form->sbSaveChanges);
    EXPECT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(keys->wavesModified, 0);
}

// The fixed path fields take a path with its terminating zero or refuse it whole.
TEST(PathFields, APathThatDoesNotFitIsRefusedAndTheFieldKeepsItsValue) {
    MessageBoxScript boxes;
    FormCfgRecord record;
    std::strcpy(record.listPath, "/kept.lst");
    EXPECT_FALSE(CopyPathField(record.listPath, AnsiString(std::string(300, 'p').c_str())));
    EXPECT_STREQ(record.listPath, "/kept.lst");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Stop");
    EXPECT_FALSE(CopyPathField(record.listPath, AnsiString(std::string(262, 'p').c_str())));
    const std::string fits(261, 'q');
    EXPECT_TRUE(CopyPathField(record.listPath, fits.c_str()));
    EXPECT_EQ(std::string(record.listPath), fits);
    EXPECT_EQ(record.listPath[261], '\0');
    EXPECT_TRUE(CopyPathField(record.listPath, "/a"));
    EXPECT_EQ(record.listPath[3], '\0') << "the rest is zero-filled";
}

TEST_F(EditorSettings, ALongListPathReachesTheRecordNeverHalf) {
    std::strcpy(sampler.formCfg.listPath, "/old.lst");
    const std::string part(100, 'l');
    std::filesystem::create_directories(files.path() / part / part);
    const std::string longName = files.file(part + "/" + part + "/" + part);
    browser_testing::WriteText(longName, "");
    form->ObjLib->OpenList(AnsiString(longName), true);
    ASSERT_GT(longName.size(), 300u);
    form->StoreGuiState(sampler.formCfg);
    EXPECT_STREQ(sampler.formCfg.listPath, "/old.lst");
}

}  // namespace
