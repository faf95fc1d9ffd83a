// cellview's book editor without a display: the tabs follow the book and switch its sheet,
// and a save writes a file that loads back equal or, failing, leaves the file as it was.
#include "tools/cellview/book_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/windows/windows_model.h"
#include "storage/packed/fpack.h"
#include "support/file_size_limit.h"
#include "support/write_out_failure.h"
#include "cells/book/earlier_book.h"

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class BookWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        // One file per test: the tests may run at the same time.
        path = ::testing::TempDir() + "/book_window_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pack";
        std::remove(path.c_str());
        vBookEngine book;
        book.CreateSheet("Levels", false, false, false, false)->SetValue(1, 1, "101");
        book.CreateSheet("Other", false, false, false, false)->SetValue(2, 2, "x");
        FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
        book.SaveTo(pack, true);
    }
    void TearDown() override {
        HeadlessBackend::Instance().Reset();
        UseTestFont(false);
        std::remove(path.c_str());
    }
    bool Load(BookWindow& view) {
        FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
        return view.Load(pack);
    }
    // The middle of the strip's tab of that column, in the form's pixels.
    static POINT TabAt(BookWindow& view, int column) {
        vRect<int> r;
        view.tabs->GetActiveSheet()->Cell2Rect(column, 0, r);
        return POINT{(r.left + r.right) / 2, BookWindow::kHeight - BookWindow::kBar + (r.top + r.bottom) / 2};
    }
    std::string path;
};

TEST_F(BookWindowTest, ATabClickShowsItsSheetAndTheTabMenuAddsSheets) {
    BookWindow view;
    ASSERT_TRUE(Load(view));
    const HWND top = view.form.Handle();
    PumpWindowMessages();
    vCellEngine& strip = *view.tabs->GetActiveSheet();
    ASSERT_EQ(strip.ColCount(), 4);
    EXPECT_EQ(strip.StoredText(3, 0), qx("Other"));
    const POINT other = TabAt(view, 3);
    headless_input::Click(top, other.x, other.y);
    PumpWindowMessages();
    EXPECT_EQ(view.grid->Book()->activeName, "Other");
    EXPECT_EQ(view.grid->GetActiveSheet()->StoredText(2, 2), qx("x"));

    view.tabsMenu->Items()->Items(0)->Click();
    EXPECT_EQ(view.grid->Book()->SheetCount(), 3);
    EXPECT_EQ(strip.ColCount(), 5);
}

TEST_F(BookWindowTest, ASaveLoadsBackEqualAndAFailedOneKeepsTheFile) {
    BookWindow view;
    ASSERT_TRUE(Load(view));
    vCellEngine& sheet = *view.grid->GetActiveSheet();
    sheet.SetValue(3, 4, "changed");
    const std::string before = Bytes(path);
    {
        const testing_support::FileSizeLimit limit(before.size() / 2);
        EXPECT_FALSE(view.Save(path));
    }
    EXPECT_EQ(Bytes(path), before);
    EXPECT_NE(std::string(view.lastFault.c_str()).find("too large"), std::string::npos) << view.lastFault.c_str();

    ASSERT_TRUE(view.Save(path));
    BookWindow reopened;
    ASSERT_TRUE(Load(reopened));
    vBookEngine& book = *reopened.grid->Book();
    ASSERT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(book.GetSheet("Levels")->StoredText(3, 4), qx("changed"));
    EXPECT_EQ(book.GetSheet("Levels")->StoredText(1, 1), qx("101"));
    EXPECT_EQ(book.GetSheet("Other")->StoredText(2, 2), qx("x"));
}

// A disk that fails the write-out of the save's temporary file (a write, the commit, the
// close): the save says why and the file and its folder stay as they were.
TEST_F(BookWindowTest, ASaveWhoseWriteOutFailsKeepsTheFile) {
    BookWindow view;
    ASSERT_TRUE(Load(view));
    view.grid->GetActiveSheet()->SetValue(3, 4, "changed");
    const std::string before = Bytes(path);
    const std::filesystem::path file(path);
    const auto besideIt = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with(file.filename().string()))
                names.push_back(entry.path().filename().string());
        return names;
    };
    for (const vWriteOut call : {vWriteOut::kWrite, vWriteOut::kSync, vWriteOut::kClose}) {
        SCOPED_TRACE(static_cast<int>(call));
        const testing_support::WriteOutFailure failing(call);
        EXPECT_FALSE(view.Save(path));
        EXPECT_EQ(failing.Hits(), 1);
        EXPECT_EQ(Bytes(path), before);
        EXPECT_EQ(besideIt(), std::vector<std::string>{file.filename().string()}) << "no temporary file left";
        EXPECT_EQ(std::string(view.lastFault.c_str()), "Input/output error");
    }
}

TEST_F(BookWindowTest, ABookIsSavedUnderTheNameOfItsFileAsGiven) {
    BookWindow view;
    ASSERT_TRUE(Load(view));
    view.grid->GetActiveSheet()->SetValue(3, 4, "edited");
    // Names in UTF-8, one of them with a letter Windows-1251 has not.
    for (const std::string name : {"Книга.pack", "bück.pk"}) {
        SCOPED_TRACE(name);
        const std::string folder = path + ".d";
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        ASSERT_TRUE(view.Save(folder + "/" + name)) << view.lastFault.c_str();
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
        EXPECT_EQ(files, std::vector<std::string>{name}) << "the file of that name and no other";
        const std::string image = Bytes(folder + "/" + name);
        FPACK pack(FPACK::kMemoryMode);
        pack.memoryFile.Assign("saved");
        pack.memoryFile.Write(image.data(), static_cast<uint32_t>(image.size()), 1);
        ASSERT_TRUE(pack.Open("saved", nullptr, FPACK::kDefaultMaxObjects, true));
        vBookEngine saved;
        ASSERT_TRUE(saved.LoadFrom(pack, true)) << "the file holds the book";
        EXPECT_EQ(saved.SheetCount(), 2);
        EXPECT_EQ(saved.GetSheet("Levels")->StoredText(3, 4), qx("edited"));
        std::filesystem::remove_all(folder);
    }
    // A name that cannot be written is refused with the reason.
    EXPECT_FALSE(view.Save(path + ".missing/bück.pk"));
    EXPECT_EQ(std::string(view.lastFault.c_str()), "No such file or directory");
}

// Closing asks only about a book that changed since it was loaded or saved: the box offers to
// save it, to discard the changes or to keep the window, and each answer does that.
TEST_F(BookWindowTest, ClosingAsksOnlyAboutChangesAndEachAnswerDoesWhatItSays) {
    BookWindow view;
    ASSERT_TRUE(Load(view));
    const std::string original = Bytes(path);
    MessageBoxScript boxes;
    // Shown, painted and clicked, but not edited: nothing to ask.
    view.form.Handle();
    view.grid->SetFocus();
    InvalidateRect(view.form.Handle(), nullptr, TRUE);
    PumpWindowMessages();
    headless_input::Click(view.form.Handle(), 100, 60);
    PumpWindowMessages();
    EXPECT_EQ(view.AskBeforeClosing(path), BookWindow::Closing::Unedited);
    EXPECT_TRUE(boxes.Shown().empty());

    // An edit still open counts.
    const int col = view.grid->GetActiveSheet()->xPos, row = view.grid->GetActiveSheet()->yPos;
    headless_input::Press(view.form.Handle(), 'Q', "q");
    ASSERT_NE(view.grid->GetActiveSheet()->inplaceEdit, nullptr);
    boxes.PushAnswer(IDCANCEL);
    EXPECT_EQ(view.AskBeforeClosing(path), BookWindow::Closing::Kept);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].flags & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_NE(boxes.Shown()[0].text.find("not saved"), std::string::npos) << boxes.Shown()[0].text;
    boxes.PushAnswer(IDNO);
    EXPECT_EQ(view.AskBeforeClosing(path), BookWindow::Closing::Discarded);
    EXPECT_EQ(Bytes(path), original) << "neither answer writes the file";

    // A save that fails keeps the window, with the reason; one that works closes it.
    {
        const testing_support::FileSizeLimit limit(original.size() / 2);
        boxes.PushAnswer(IDYES);
        EXPECT_EQ(view.AskBeforeClosing(path), BookWindow::Closing::NotSaved);
    }
    EXPECT_NE(std::string(view.lastFault.c_str()).find("too large"), std::string::npos) << view.lastFault.c_str();
    EXPECT_EQ(Bytes(path), original);
    boxes.PushAnswer(IDYES);
    EXPECT_EQ(view.AskBeforeClosing(path), BookWindow::Closing::Saved);
    EXPECT_NE(Bytes(path), original);
    EXPECT_EQ(boxes.Shown().size(), 4u);
    // Saved, it is as the file holds it again.
    EXPECT_EQ(view.AskBeforeClosing(path), BookWindow::Closing::Unedited);
    EXPECT_EQ(boxes.Shown().size(), 4u);
    BookWindow reopened;
    ASSERT_TRUE(Load(reopened));
    EXPECT_EQ(std::string(reopened.grid->Book()->GetActiveSheet()->StoredText(col, row).c_str()), "q");
}

// The question names the file as the system's texts spell its UTF-8 name: a Cyrillic name
// whole, a letter Windows-1251 has not as "?".
TEST_F(BookWindowTest, TheQuestionNamesTheFileInTheSystemsCodePage) {
    BookWindow view;
    ASSERT_TRUE(Load(view));
    view.grid->SetFocus();
    headless_input::Press(view.form.Handle(), 'Q', "q");
    MessageBoxScript boxes;
    const std::pair<std::string, std::string> names[] = {
        {"\xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0.pk", "The book \xEA\xED\xE8\xE3\xE0.pk has changes"},  // книга
        {"b\xC3\xBC" "ck.pk", "The book b?ck.pk has changes"},                                               // bück
    };
    for (const auto& [name, says] : names) {
        boxes.PushAnswer(IDCANCEL);
        EXPECT_EQ(view.AskBeforeClosing(::testing::TempDir() + "/" + name), BookWindow::Closing::Kept);
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_EQ(boxes.Shown().back().text.find(says), 0u) << boxes.Shown().back().text;
    }
}

// A book as an earlier version wrote it is not taken for an edited one.
TEST_F(BookWindowTest, ABookOfAnEarlierVersionIsNotEditedByBeingShown) {
    std::remove(path.c_str());
    {
        FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
        earlier_book::Write(pack);
    }
    BookWindow view;
    ASSERT_TRUE(Load(view));
    InvalidateRect(view.form.Handle(), nullptr, TRUE);
    PumpWindowMessages();
    MessageBoxScript boxes;
    EXPECT_EQ(view.AskBeforeClosing(path), BookWindow::Closing::Unedited);
    EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
