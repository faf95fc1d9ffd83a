/*
 * Tests the folder helpers: listings, order files, name checks, the question whether to create a
 * folder, and the folder dialog. Listings get their entries from a fake search, so order and
 * attributes are under the test's control. Message boxes and dialogs are answered by script
 * objects, whose answers are queued before the call and whose records are examined after it. Real
 * temporary folders are used where files or folders must exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/folders/dir_resorter.h"
#include "controls/folders/folder_browser.h"
#include "listed_names.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/files_and_dates/search_rec.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/windows/windows_model.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Reports the entries it holds in its own order, whatever the path.
class FakeSearch : public vDirSearch {
public:
    // Installs itself as the current search and remembers the one before; the destructor puts that
    // back, so a local instance affects just its own test.
    FakeSearch() : previous_(SetDirSearch(this)) {}
    ~FakeSearch() override { SetDirSearch(previous_); }
    void Add(const char* name, int attributes) {
        TSearchRec found;
        found.Name = name;
        found.Attr = attributes;
        found.Size = 3;
        entries_.push_back(found);
    }
    void Search(const AnsiString& pathWithMask, int attributes,
                const std::function<void(const TSearchRec&)>& onFound) override {
        searched.push_back(pathWithMask.str() + " " + std::to_string(attributes));
        // Neither the mask nor the attributes are applied here, so whatever is missing from a
        // resulting list was filtered out by the code under test.
        for (const TSearchRec& found : entries_) onFound(found);
    }
    std::vector<std::string> searched;

private:
    std::vector<TSearchRec> entries_;
    vDirSearch* previous_;
};

TEST(FolderListing, FoldersStayInTheOrderFoundAheadOfTheFilesThatMatch) {
    FakeSearch search;
    for (auto [name, attributes] : std::vector<std::pair<const char*, int>>{
             {"B", 0x10}, {"a.txt", 0x20}, {"A", 0x10}, {"c.bmp", 0x20}, {"#d.ini", 0x20}, {"..", 0x10}})
        search.Add(name, attributes);
    FOBJLIST<vFileRec> list;
    FillArrayByDirContent("/f", "*.txt,*.ini", list, false, true);
    // B stays ahead of A because the order found is kept. The ".." entry is dropped, c.bmp fails
    // the mask, and #d.ini is left out because the last argument is true.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "A", "a.txt"}));
    // The search itself runs with *.*, and the file masks are applied to its results; otherwise
    // folders that do not match a mask would be lost.
    EXPECT_EQ(search.searched.back(), "/f\\*.* 63");
    FillArrayByDirContent("/f", "*.txt,*.ini", list, false, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "A", "a.txt", "#d.ini"}));
    FillArrayByDirContent("/f", "", list, false, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "A"}));
}

TEST(FolderListing, AttributeSetZeroTakesArchiveFilesWithOrWithoutReadOnly) {
    FakeSearch search;
    search.Add("plain", 0x20);
    search.Add("locked", 0x21);
    search.Add(".hidden", 0x22);
    search.Add("packed", 0x820);
    search.Add("#special", 0x20);
    FOBJLIST<vFileRec> list;
    FillArrayByDirAttr("/f/*.*", list, 0, true, false);
    // 0x20 is accepted with or without the read-only bit 0x01, while the hidden bit 0x02 or the
    // further bit in 0x820 rules an entry out. #special has the same attributes as plain and falls
    // out by its name.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"plain", "locked"}));
    EXPECT_EQ(search.searched.back(), "/f/*.* 32");
}

TEST(FolderListing, OrderFileKeepsItsOrderOverTheListing) {
    testing_support::TempDir temp;
    const std::string order = temp.file("list.lst");
    // Only this order file exists on disk; the other names come from the fake search. Two missing
    // names in a row check that removing one does not skip the next.
    std::ofstream(order, std::ios::binary) << "x.p\r\ngone.p\r\ngone2.p\r\ny.p";
    FakeSearch search;
    for (const char* name : {"y.p", "x.p", "list.lst", "z.p"}) search.Add(name, 0x20);
    vDirResorter resorter;
    ASSERT_TRUE(resorter.Resort(AnsiString(order), true));
    // list.lst is reported by the search but does not enter the order.
    EXPECT_EQ(Names(resorter.Order), (std::vector<std::string>{"x.p", "y.p", "z.p"}));
    EXPECT_EQ(Names(resorter.Missing), (std::vector<std::string>{"gone.p", "gone2.p"}));
    std::ifstream in(order, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Lines are joined by CR LF with none after the last, which is why the file is read in binary
    // mode.
    EXPECT_EQ(text.str(), "x.p\r\ny.p\r\nz.p");

    // without an order file the listing's order is written
    fs::remove(order);
    vDirResorter fresh;
    ASSERT_TRUE(fresh.Resort(AnsiString(order), true));
    // With no stored order to merge, the names keep the sequence of the search, and list.lst is
    // included this time.
    EXPECT_EQ(Names(fresh.Order), (std::vector<std::string>{"y.p", "x.p", "list.lst", "z.p"}));
}

TEST(FolderNames, ColonsAndQuotesAreRefusedBlanksAreNot) {
    // The colon after the drive letter is accepted, as the last case shows; the one within the
    // name is what fails.
    EXPECT_FALSE(IsValidFileName(qx("C:\\dir\\a:b.txt")));
    EXPECT_FALSE(IsValidFileName(qx("say \"hi\".txt")));
    EXPECT_TRUE(IsValidFileName(qx("C:\\dir\\with spaces.txt")));
}

TEST(AskCreateFolder, ExistingFolderNoAndYes) {
    testing_support::TempDir temp;
    MessageBoxScript boxes;
    // The folder of the given file already exists, so the result is true without a question.
    EXPECT_TRUE(AskCreateFolder(qx(temp.file("x.txt").c_str())));
    EXPECT_TRUE(boxes.Shown().empty());
    boxes.PushAnswer(IDNO);
    // Answering No also returns true although nothing is created, so a true result does not prove
    // that the folder exists.
    EXPECT_TRUE(AskCreateFolder(qx(temp.file("new/x.txt").c_str())));
    EXPECT_FALSE(fs::exists(temp.path() / "new"));
    boxes.PushAnswer(IDYES);
    // Yes creates the missing parent folders along with the last one.
    EXPECT_TRUE(AskCreateFolder(qx(temp.file("new/deeper/x.txt").c_str())));
    EXPECT_TRUE(fs::is_directory(temp.path() / "new" / "deeper"));
    std::ofstream(temp.file("file")) << "";
    boxes.PushAnswer(IDYES);
    // A regular file stands where a parent folder is needed, so creation fails. That makes four
    // boxes: three questions and the final "Stop" message.
    EXPECT_FALSE(AskCreateFolder(qx(temp.file("file/sub/x.txt").c_str())));
    ASSERT_EQ(boxes.Shown().size(), 4u);
    EXPECT_EQ(boxes.Shown()[3].caption, "Stop");
}

TEST(FolderBrowser, StartsOnTheProgramsFolderAndLeavesTheCurrentFolderAlone) {
    testing_support::TempDir temp;
    const fs::path before = fs::current_path();
    FolderBrowserScript script;
    script.PushChoice(temp.path().string());
    EXPECT_EQ(BrowseForDirectory("Pick", "", nullptr, false).str(), temp.path().string());
    ASSERT_EQ(script.Shown().size(), 1u);
    // An empty start path selects the folder of the running program.
    EXPECT_EQ(script.Shown()[0].selection, fs::path(Application->ExeName().str()).parent_path().string());
    EXPECT_EQ(script.Shown()[0].flags, 0x8054u);
    EXPECT_EQ(fs::current_path(), before);
    script.PushChoice(temp.file("gone"));
    // A chosen folder that does not exist gives an empty result, the same as cancelling.
    EXPECT_TRUE(BrowseForDirectory("Pick", temp.path().string().c_str(), nullptr, false).IsEmpty());
    script.PushCancel();
    EXPECT_TRUE(BrowseForDirectory("Pick", "", nullptr, false).IsEmpty());
}

TEST(FolderBrowser, HostsThePanelUnderTheTreeAtTheMouseAndHandsItBack) {
    testing_support::TempDir temp;
    TPanel owner(nullptr);
    owner.SetBounds(0, 0, 200, 100);
    auto* panel = new TPanel(&owner);
    panel->SetParent(&owner);
    panel->SetBounds(0, 0, 111, 33);
    panel->SetVisible(false);
    SetCursorPos(40, 50);
    FolderBrowserScript script;
    script.PushChoice(temp.path().string());
    RECT dialogRect{}, treeRect{}, panelRect{};
    HWND host = nullptr;
    // Runs while the dialog is open, the only time its window, the tree and the hosted panel can
    // be measured together.
    const auto hosting = [&](HWND dialog) {
        GetWindowRect(dialog, &dialogRect);
        GetWindowRect(FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr), &treeRect);
        GetWindowRect(panel->Handle(), &panelRect);
        host = GetParent(panel->Handle());
        EXPECT_TRUE(panel->Visible());
        // The panel has no parent control while it is hosted, yet its window does have a parent,
        // which is kept in host.
        EXPECT_EQ(panel->Parent(), nullptr);
    };
    BRSTRUCT args;
    args.Title = "Add";
    // With -1 the dialog opens at the mouse, placed at 40, 50 above.
    args.X = -1;
    // Queues the second of two choices, one for each of the two dialogs opened below.
    script.PushChoice(temp.path().string());
    script.WhileShown = [&](HWND dialog) { GetWindowRect(dialog, &dialogRect); };
    // The first run has no panel and serves to measure the plain height of the dialog.
    BrowseForDirectoryExt(&args);
    const int plainHeight = dialogRect.bottom - dialogRect.top;
    script.WhileShown = hosting;
    args.Panel = panel;
    EXPECT_EQ(BrowseForDirectoryExt(&args).str(), temp.path().string());
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[1].flags, 0x0004u);
    EXPECT_EQ(script.Shown()[1].title, "Add");
    // The dialog grows by the panel's height of 33 plus a margin of 5, and that margin stays free
    // below the panel.
    EXPECT_EQ(dialogRect.bottom - dialogRect.top, plainHeight + 33 + 5);
    EXPECT_NE(host, nullptr);
    EXPECT_EQ(dialogRect.left, 40);
    EXPECT_EQ(dialogRect.top, 50);
    EXPECT_EQ(panelRect.left, treeRect.left);
    // The panel takes on the width of the tree in place of its own 111.
    EXPECT_EQ(panelRect.right - panelRect.left, treeRect.right - treeRect.left);
    EXPECT_EQ(panelRect.bottom, dialogRect.bottom - 5);
    EXPECT_GE(panelRect.top, treeRect.bottom);
    // After the dialog closes, the panel is back under its former parent and hidden as it was
    // before.
    EXPECT_EQ(panel->Parent(), &owner);
    EXPECT_FALSE(panel->Visible());
}

}  // namespace
