// A save whose temporary file meets a disk that fails its write-out (a write, the commit or
// the close) leaves every file as it was, says so with the system's reason and keeps the
// change to be saved again.
#include <filesystem>
#include <functional>
#include <string>

#include "editor/form_fixture.h"
#include "editor/object_library/object_library_form.h"
#include "editor/object_library/list_texts.h"
#include "support/write_out_failure.h"

namespace {

namespace fs = std::filesystem;
using editor_testing::FilesUnder;
using editor_testing::FormTest;

TEST_F(FormTest, ASaveWhoseWriteOutFailsKeepsTheFilesAndSaysWhy) {
    const fs::path root = fs::path(files.path()) / "lib";
    OpenOneWaveFolderLibrary(root);
    Open();
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    vInstr* keys = form->GetCurrentInstr();
    ASSERT_NE(keys, nullptr);
    // The instrument file, its wave and a list, each saved once.
    form->SetInstrModified(true, true);
    form->sbSaveChangesClick(nullptr);
    ASSERT_EQ(keys->bodyModified + keys->wavesModified, 0);
    const std::string list = files.file("songs.QDiList");
    form->ObjLib->OpenList(AnsiString(browser_testing::ListText({"A"}, 1)), false);
    dialogs.PushChoice({AnsiString(list)});
    form->ObjLib->miSaveAsClick(nullptr);
    ASSERT_FALSE(form->ObjLib->Lib.Modified);
    ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown().back().text;

    const struct {
        const char* what;
        const char* file;  // the end of the file named
        std::function<void()> save;
        std::function<bool()> stillToSave;
    } targets[] = {
        {"instrument", "body.qdi",
         [&] {
             form->SetInstrModified(true, false);
             form->sbSaveChangesClick(nullptr);
         },
         [&] { return keys->bodyModified != 0; }},
        {"wave", ".wav",
         [&] {
             form->SetInstrModified(false, true);
             form->sbSaveChangesClick(nullptr);
         },
         [&] { return keys->wavesModified != 0; }},
        {"list", "songs.QDiList",
         [&] {
             form->ObjLib->miAddGroupClick(nullptr);
             form->ObjLib->ProcessPendingSave();
         },
         [&] { return form->ObjLib->Lib.Modified; }},
    };
    const struct {
        const char* name;
        vWriteOut call;
    } calls[] = {{"write", vWriteOut::kWrite}, {"fsync", vWriteOut::kSync}, {"close", vWriteOut::kClose}};
    for (const auto& target : targets) {
        for (const auto& call : calls) {
            SCOPED_TRACE(std::string(target.what) + ", " + call.name + " fails");
            const auto before = FilesUnder(files.path());
            const size_t shown = boxes.Shown().size();
            {
                const testing_support::WriteOutFailure failing(call.call);
                target.save();
                EXPECT_EQ(failing.Hits(), 1);
            }
            EXPECT_EQ(FilesUnder(files.path()), before) << "every file as it was, no temporary left";
            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            const std::string text = boxes.Shown().back().text;
            EXPECT_TRUE(text.starts_with("Error saving :")) << text;
            EXPECT_NE(text.find(std::string(target.file) + "\nThe system could not save it: Input/output error."),
                      std::string::npos)
                << text;
            EXPECT_TRUE(target.stillToSave());
        }
        // On a sound disk the same save goes through without a word.
        const size_t shown = boxes.Shown().size();
        target.save();
        EXPECT_EQ(boxes.Shown().size(), shown) << target.what;
        EXPECT_FALSE(target.stillToSave()) << target.what;
    }
}

}  // namespace
