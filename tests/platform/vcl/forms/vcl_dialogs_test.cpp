/*
 * Runs the open and save dialogs with a FileDialogScript answering for the user: each Execute
 * takes the next queued choice or cancel, and the request it was given is kept for checking.
 * Execute passes the dialog's properties on, completes the chosen names with the default
 * extension, applies the options and stores the result in FileName and Files. When it returns
 * false, FileName keeps its former value. A MessageBoxScript answers the overwrite question in the
 * same way.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/vcl/forms/dialogs.h"
#include "platform/win/windows/message_box.h"

namespace {

TEST(FileDialogs, TheFilterSplitsIntoDescriptionsAndMasks) {
    // The text is read in pairs of description and masks, with several masks parted by semicolons.
    // "Orphan" has no partner, so it still gives an entry, but one without masks.
    const std::vector<FileFilterEntry> entries = ParseFileFilter("Waves|*.wav;*.aif|All files|*.*|Orphan");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].description, "Waves");
    ASSERT_EQ(entries[0].masks.size(), 2u);
    EXPECT_EQ(entries[0].masks[1], "*.aif");
    EXPECT_EQ(entries[1].masks, std::vector<AnsiString>{"*.*"});
    EXPECT_EQ(entries[2].description, "Orphan");
    EXPECT_TRUE(entries[2].masks.empty());
    EXPECT_TRUE(ParseFileFilter("").empty());
}

TEST(FileDialogs, ExecuteHandsOverTheSettingsAndTakesBackTheChoice) {
    FileDialogScript script;
    script.PushChoice({"c:\\lib\\piano"}, 2);
    script.PushCancel();
    TOpenDialog dialog(nullptr);
    dialog.Filter = "Instruments|*.ins|All|*.*";
    dialog.DefaultExt = "ins";
    dialog.InitialDir = "c:\\lib";
    dialog.FileName = "old.ins";

    ASSERT_TRUE(dialog.Execute());
    // The missing ending comes from DefaultExt, not from the filter picked, which is the second
    // one, "*.*".
    EXPECT_EQ(dialog.FileName, "c:\\lib\\piano.ins");
    EXPECT_EQ(dialog.FilterIndex, 2);
    ASSERT_EQ(dialog.Files()->Count(), 1);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "c:\\lib\\piano.ins");  // a cancel keeps the last choice

    const std::vector<FileDialogRequest> shown = script.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0].save);
    EXPECT_EQ(shown[0].title, "Open");
    EXPECT_EQ(shown[0].filter, "Instruments|*.ins|All|*.*");
    EXPECT_EQ(shown[0].initialDir, "c:\\lib");
    // Each request is a snapshot: the first keeps the old name although FileName has changed
    // since, and the second starts from the earlier choice.
    EXPECT_EQ(shown[0].fileName, "old.ins");
    EXPECT_EQ(shown[1].fileName, "c:\\lib\\piano.ins");
}

TEST(FileDialogs, ANameWithAnExtensionOrADottedFolderKeepsItsOwnEnding) {
    FileDialogScript script;
    // Only a dot in the last part counts as an extension. In "dir.v2\b" it belongs to the folder,
    // so ".ins" is added, while "a.wav" keeps its ending.
    script.PushChoice({"a.wav", "dir.v2\\b", "c"});
    TOpenDialog dialog(nullptr);
    dialog.DefaultExt = "ins";
    dialog.Options |= ofAllowMultiSelect;
    ASSERT_TRUE(dialog.Execute());
    ASSERT_EQ(dialog.Files()->Count(), 3);
    EXPECT_EQ(dialog.Files()->Strings(0), "a.wav");
    EXPECT_EQ(dialog.Files()->Strings(1), "dir.v2\\b.ins");
    EXPECT_EQ(dialog.Files()->Strings(2), "c.ins");
    EXPECT_EQ(dialog.FileName, "a.wav");
}

TEST(FileDialogs, WithoutMultiSelectOnlyTheFirstNameCounts) {
    FileDialogScript script;
    script.PushChoice({"a", "b"});
    TOpenDialog dialog(nullptr);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files()->Count(), 1);
    EXPECT_EQ(dialog.FileName, "a");
}

TEST(FileDialogs, SavingOverAnExistingFileIsAskedAndARefusalCancels) {
    // mkstemp writes the final name into this array and creates the file. The descriptor is closed
    // at once, because only the file's existence matters.
    char path[] = "/tmp/dialogs_test_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);

    FileDialogScript script;
    MessageBoxScript boxes;
    TSaveDialog dialog(nullptr);
    dialog.Options |= ofOverwritePrompt;
    // The name is cleared before each round, so what is read afterwards can only come from that
    // round: empty after a refusal, the path after a yes.
    for (const int answer : {IDNO, IDYES}) {
        script.PushChoice({path});
        boxes.PushAnswer(answer);
        dialog.FileName = "";
        EXPECT_EQ(dialog.Execute(), answer == IDYES);
        EXPECT_EQ(dialog.FileName, answer == IDYES ? path : "");
    }
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Save As");
    EXPECT_EQ(boxes.Shown()[0].flags, MB_YESNO | MB_ICONWARNING);

    // No answer is queued for this round; the count of boxes staying at 2 shows that no question
    // was asked.
    script.PushChoice({"/tmp/dialogs_test_no_such_file"});
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(boxes.Shown().size(), 2u);  // a new file is not asked about
    std::remove(path);
}

TEST(FileDialogs, WhenTheFileMustExistAMissingOneCancels) {
    char path[] = "/tmp/dialogs_test_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    FileDialogScript script;
    script.PushChoice({"/tmp/dialogs_test_no_such_file"});
    // The choices are used in order: the missing file makes the first Execute fail and leaves
    // FileName empty, then the real file is accepted.
    script.PushChoice({path});
    TOpenDialog dialog(nullptr);
    dialog.Options |= ofFileMustExist;
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "");
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, path);
    std::remove(path);
}

TEST(FileDialogs, WithNoScriptTheDialogEndsAsCancelled) {
    TOpenDialog dialog(nullptr);
    EXPECT_FALSE(dialog.Execute());
}

}  // namespace
