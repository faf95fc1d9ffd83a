/*
 * Checks the text, caption, buttons and icon of the message box helpers and how they turn answers
 * into results. A script object takes the place of the user: answers are pushed before the call
 * that will ask, and the boxes shown are read back in order afterwards. With no answer pushed, a
 * question gets No or Cancel. The later tests follow these answers into folder creation,
 * overwriting of files and closing of documents. Russian texts are compared as single-byte
 * strings.
 */
#include "storage/system/message_boxes.h"

#include "platform/win/windows/message_box.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// "Сообщение"
const char kNotRealizedCaption[] = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5";

// An empty or null caption is replaced by a default that depends on the helper: WarnMessage falls
// back to "Warning", but AskYesNoWarn to "Stop". ConfirmSave keeps its caption empty.
TEST(MessageBoxes, CaptionsFallBackAndFlagsAreFixed) {
    struct Case {
        const char* what;
        std::function<void()> show;
        const char* caption;
        UINT flags;
    };
    AnsiString text("x");
    char emptyCaption[] = "";
    // The table holds calls, not results, so each box appears while its own script is active. The
    // cast on the null caption picks the overload taking a character pointer.
    const Case cases[] = {
        {"StopMessage", [] { StopMessage("x", ""); }, "Stop", MB_ICONERROR | MB_OK},
        {"StopMessage given", [] { StopMessage("x", "Mine"); }, "Mine", MB_ICONERROR | MB_OK},
        {"WarnMessage", [] { WarnMessage("x", ""); }, "Warning", MB_ICONWARNING | MB_OK},
        {"MBox null", [&] { MBox(text, nullptr); }, "Stop", MB_ICONERROR | MB_OK},
        {"MBox empty", [&] { MBox(text, emptyCaption); }, "Stop", MB_ICONERROR | MB_OK},
        {"AskYesNo", [] { AskYesNo("x", AnsiString()); }, "Stop", MB_ICONQUESTION | MB_YESNO},
        {"AskYesNo null", [] { AskYesNo("x", static_cast<const char*>(nullptr)); }, "Stop", MB_ICONQUESTION | MB_YESNO},
        {"AskYesNo given", [] { AskYesNo("x", "Ask"); }, "Ask", MB_ICONQUESTION | MB_YESNO},
        {"AskYesNoRed", [] { AskYesNoRed("x", ""); }, "Stop", MB_ICONERROR | MB_YESNO},
        {"AskYesNoWarn", [] { AskYesNoWarn("x", ""); }, "Stop", MB_ICONWARNING | MB_YESNO},
        {"ConfirmSave", [] { ConfirmSave("x"); }, "", MB_ICONQUESTION | MB_YESNOCANCEL},
    };
    for (const Case& c : cases) {
        // A new script for each case starts with an empty record, so exactly one box is expected.
        MessageBoxScript script;
        c.show();
        const auto shown = script.Shown();
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].text, "x") << c.what;
        EXPECT_EQ(shown[0].caption, c.caption) << c.what;
        EXPECT_EQ(shown[0].flags, c.flags) << c.what;
    }

    MessageBoxScript script;
    NotRealized();
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].text,
              "\xDD\xF2\xE0 \xF4\xF3\xED\xEA\xF6\xE8\xFF \xE5\xF9\xE5 \xED\xE5 "
              "\xF0\xE5\xE0\xEB\xE8\xE7\xEE\xE2\xE0\xED\xE0");
    EXPECT_EQ(script.Shown()[0].caption, kNotRealizedCaption);
    EXPECT_EQ(script.Shown()[0].flags, MB_ICONINFORMATION | MB_OK);
}

TEST(MessageBoxes, QuestionsReportTheAnswer) {
    struct Case {
        int answer;
        bool yes;
        bool cancelled;
    };
    for (const Case& c : {Case{IDYES, true, false}, Case{IDNO, false, false}, Case{IDCANCEL, false, true}}) {
        MessageBoxScript script;
        script.PushAnswer(c.answer);
        // Starts as the opposite of the expected value, so the call has to write the flag whether
        // it ends up true or false.
        bool cancelled = !c.cancelled;
        EXPECT_EQ(AskYesNoCancel("x", cancelled, ""), c.yes) << c.answer;
        EXPECT_EQ(cancelled, c.cancelled) << c.answer;
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Shown()[0].flags, MB_ICONQUESTION | MB_YESNOCANCEL);
    }
    MessageBoxScript script;
    script.PushAnswer(IDNO);
    // This helper returns the button's own number, so the caller can tell No from Cancel.
    EXPECT_EQ(ConfirmSave("Save?"), IDNO);
    script.PushAnswer(IDYES);
    EXPECT_TRUE(AskYesNoRed("x", ""));
    EXPECT_FALSE(AskYesNoWarn("x", ""));  // headless: No
}

TEST(MessageBoxes, MissingFoldersAreCreatedOnlyWhenAllowed) {
    testing_support::TempDir dir;
    const std::string file = dir.file("file.txt");
    std::ofstream(file) << "data";

    MessageBoxScript script;
    AnsiString existing(file.c_str());
    // The second argument 1 asks before creating a folder, and 0 creates it without asking.
    QxDirExists(existing, 1);
    EXPECT_TRUE(script.Shown().empty()) << "an existing file counts as present";
    EXPECT_TRUE(fs::is_regular_file(file));

    AnsiString quiet(dir.file("quiet").c_str());
    QxDirExists(quiet, 0);
    EXPECT_TRUE(fs::is_directory(dir.file("quiet")));
    EXPECT_TRUE(script.Shown().empty());

    AnsiString asked(dir.file("asked").c_str());
    script.PushAnswer(IDCANCEL);
    QxDirExists(asked, 1);
    EXPECT_FALSE(fs::exists(dir.file("asked")));
    script.PushAnswer(IDOK);
    QxDirExists(asked, 1);
    EXPECT_TRUE(fs::is_directory(dir.file("asked")));
    auto shown = script.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, std::string("\xCF\xE0\xEF\xEA\xE0 ") + dir.file("asked") +
                                 " \xEE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2, \xF1\xEE\xE7\xE4\xE0\xF2\xFC?");
    EXPECT_EQ(shown[0].caption, "Message");
    EXPECT_EQ(shown[0].flags, MB_ICONQUESTION | MB_OKCANCEL);

    // The parent is missing as well. Just the last level is ever created, so this fails, and the
    // failure is shown even though asking is off.
    AnsiString deep(dir.file("no/such").c_str());
    QxDirExists(deep, 0);
    EXPECT_FALSE(fs::exists(dir.file("no")));
    // The earlier list is a copy, so it is read again; the two questions are still in the record,
    // which puts the error at index 2.
    shown = script.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].text, std::string("\xCE\xF8\xE8\xE1\xEA\xE0 \xF1\xEE\xE7\xE4\xE0\xED\xE8\xFF ") +
                                 dir.file("no/such"));
    EXPECT_EQ(shown[2].caption, "Error");
    EXPECT_EQ(shown[2].flags, MB_ICONERROR | MB_OK);
}

// True means the caller may write to the name: either no file is there, or the user agreed to
// replace it.
TEST(MessageBoxes, AnExistingFileIsOverwrittenOnlyAfterOk) {
    testing_support::TempDir dir;
    const std::string file = dir.file("take.wav");
    MessageBoxScript script;
    EXPECT_TRUE(QxFileExists(file.c_str()));
    EXPECT_TRUE(script.Shown().empty());

    std::ofstream(file) << "data";
    script.PushAnswer(IDOK);
    EXPECT_TRUE(QxFileExists(file.c_str()));
    EXPECT_FALSE(QxFileExists(file.c_str()));  // headless: Cancel
    const auto shown = script.Shown();
    // Three calls but two boxes, because the first found no file to ask about.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "\xD4\xE0\xE9\xEB " + file +
                                 " \xF3\xE6\xE5 \xF1\xF3\xF9\xE5\xF1\xF2\xE2\xF3\xE5\xF2 , "
                                 "\xEF\xE5\xF0\xE5\xE7\xE0\xEF\xE8\xF1\xE0\xF2\xFC?");
    EXPECT_EQ(shown[0].flags, MB_ICONQUESTION | MB_OKCANCEL);
}

TEST(MessageBoxes, ClosingAsksOnlyForUnsavedDocuments) {
    MessageBoxScript script;
    TSaveDocControl doc;
    doc.closeAnswer = true;
    doc.saved = true;
    EXPECT_TRUE(doc.CloseDoc());
    EXPECT_TRUE(script.Shown().empty());

    doc.saved = false;
    doc.question = "Save changes?";
    script.PushAnswer(IDYES);
    EXPECT_FALSE(doc.CloseDoc()) << "Yes without a save routine leaves it unsaved";
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].text, "Save changes?");
    EXPECT_EQ(script.Shown()[0].caption, "");

    int saves = 0;
    // Fails on the first call, 1 > 1, and succeeds on the second, 2 > 1.
    doc.OnSave = [&] { return ++saves > 1; };
    script.PushAnswer(IDYES);
    EXPECT_FALSE(doc.CloseDoc()) << "the first save fails";
    // No closes the document without calling the save routine and leaves it marked unsaved, so the
    // next calls ask again.
    script.PushAnswer(IDNO);
    EXPECT_TRUE(doc.CloseDoc());
    EXPECT_EQ(saves, 1) << "No closes without saving";
    script.PushAnswer(IDCANCEL);
    EXPECT_FALSE(doc.CloseDoc());
    script.PushAnswer(IDYES);
    EXPECT_TRUE(doc.CloseDoc());
    // The save routine only returns true; CloseDoc itself marks the document as saved.
    EXPECT_TRUE(doc.saved);
    EXPECT_EQ(saves, 2);
}

}  // namespace
