/*
 * Checks folder listings and order files against real files in a temporary folder. Listings put
 * folders ahead of files and filter files by mask, and the resorter merges a stored order with
 * what is on disk and writes the result back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/folders/dir_resorter.h"
#include "listed_names.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(DirListing, FoldersFirstThenFilesMatchingAMask) {
    testing_support::TempDir temp;
    fs::create_directory(temp.path() / "B");
    fs::create_directory(temp.path() / "A");
    for (const char* name : {"a.txt", "c.bmp", "d.ini", "#e.txt", "F.TXT"}) std::ofstream(temp.file(name)) << "1234";
    const AnsiString folder(temp.path().string());
    FOBJLIST<vFileRec> list;
    FillArrayByDirContent(folder, "*.txt,*.ini", list, false, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B", "#e.txt", "a.txt", "d.ini"}));
    EXPECT_EQ(list[3]->Size, 4);
    EXPECT_EQ(list[3]->Attributes & 0x20, 0x20);
    EXPECT_EQ(list[0]->Attributes & 0x10, 0x10);
    EXPECT_GT(list[3]->Date, 0);
    // An empty mask matches no file, so just the folders remain, and the earlier entries are
    // replaced.
    FillArrayByDirContent(folder, "", list, false, true);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
    FillArrayByDirContent(folder, "*.*", list, true, true);
    // This call appends: the 2 folders already there, the same 2 again, and 4 files, as #e.txt is
    // left out. Index 4 is thus the first file.
    EXPECT_EQ(list.count, 8);
    EXPECT_EQ(list[4]->LowerName.str(), "f.txt");  // the folders went to the head again

    EXPECT_FALSE(IsValidFileName(qx("C:\\dir\\a:b.txt")));
    EXPECT_FALSE(IsValidFileName(qx("it's.txt")));
    EXPECT_TRUE(IsValidFileName(qx("C:\\dir\\with spaces.txt")));
}

TEST(DirResorter, OrderFileKeepsItsOrderDropsGoneNamesAndAddsNewOnes) {
    testing_support::TempDir temp;
    for (const char* name : {"y.p", "x.p", "z.p"}) std::ofstream(temp.file(name)) << "1";
    // X.p matches x.p despite the case and is rewritten as it is spelled on disk; z.p, not in the
    // file, goes to the end.
    std::ofstream(temp.file("order.lst"), std::ios::binary) << "X.p\r\ngone.p\r\ngone2.p\r\ny.p";
    vDirResorter resorter;
    ASSERT_TRUE(resorter.Resort(AnsiString(temp.file("order.lst")), true));
    EXPECT_EQ(Names(resorter.Order), (std::vector<std::string>{"x.p", "y.p", "z.p"}));
    EXPECT_EQ(resorter.Missing.count, 2);
    std::ifstream in(temp.file("order.lst"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "x.p\r\ny.p\r\nz.p");
}

}  // namespace
