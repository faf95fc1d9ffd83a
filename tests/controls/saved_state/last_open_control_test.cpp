/*
 * Checks the list of recently used names, its text form in a packed file, and the store that keeps
 * it on disk. A name travels from Add into the linked list, from there into a string with an
 * asterisk after each name, and back through LoadFrom. Each packed file is closed by leaving its
 * scope, or written by a save call, before it is opened again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controls/saved_state/vcl_mru.h"
#include "storage/packed/fpack.h"
#include "support/temp_dir.h"

namespace {

// Writes the list from head to tail as "name(count) ", so one comparison covers the order, the
// spelling and the counts.
std::string Listed(LastOpenControl& list) {
    std::string text;
    for (auto* node = list.Links.head; node; node = node->next)
        text += node->item->Name.str() + "(" + std::to_string(node->item->Count) + ") ";
    return text;
}

TEST(RecentItems, NewNamesGoFirstAndSortingKeepsEqualCountsInOrder) {
    LastOpenControl list;
    // Add tells whether the name was already listed: false for a new one, true when it finds it
    // and raises its count.
    EXPECT_FALSE(list.Add("a", false));
    EXPECT_FALSE(list.Add("b", false));
    EXPECT_FALSE(list.Add("c", false));
    EXPECT_EQ(Listed(list), "c(1) b(1) a(1) ");
    EXPECT_TRUE(list.Add("a", false));
    list.Sort();
    EXPECT_EQ(Listed(list), "a(2) c(1) b(1) ");
    // An empty name is refused, so the count of nodes stays at 3.
    EXPECT_FALSE(list.Add("", false));
    EXPECT_EQ(list.Links.GetCount(), 3);
}

TEST(RecentItems, NamesCompareWithoutLetterCaseAndRemoveOnlyWhatIsListed) {
    LastOpenControl list;
    list.Add("C:\\Songs\\\xd4\xe0\xe9\xeb.qdi", false);  // a Cyrillic capital in the name
    // The Cyrillic bytes differ in case too: 0xD4 is the capital of 0xF4 in Windows-1251.
    EXPECT_TRUE(list.Add("c:\\songs\\\xf4\xe0\xe9\xeb.QDI", false));
    EXPECT_EQ(Listed(list), "C:\\Songs\\\xd4\xe0\xe9\xeb.qdi(2) ") << "the first spelling stays";

    // With true as the second argument Add removes. A name that is not listed gives false and is
    // not inserted.
    EXPECT_FALSE(list.Add("other", true));
    EXPECT_EQ(list.Links.GetCount(), 1);
    EXPECT_TRUE(list.Add("C:\\SONGS\\\xd4\xc0\xc9\xcb.qdi", true));
    EXPECT_EQ(list.Links.GetCount(), 0);
}

TEST(RecentItems, TheTextFormHoldsTheMostUsedNamesAndLoadsBackInTheirOrder) {
    testing_support::TempDir dir;
    const AnsiString path(dir.file("recent.pak").c_str());
    {
        FPACK file(path, nullptr, FPACK::kDiskMode);
        LastOpenControl list;
        list.Add("b", false);
        list.Add("a", false);
        list.SaveTo(file, "recent", 7);
        // The list still holds both names, b now used twice and a once. A limit of 1 leaves room
        // for b alone in the saved text.
        list.MaxCount = 1;
        list.Add("b", false);
        list.SaveTo(file, "top", 0);
        file.UpdateVarByTextValue("typed", "'x'**y*", QX::STRING, false, false);
    }
    FPACK file(path, nullptr, FPACK::kDiskMode);
    EXPECT_EQ(file.GetStringValue("recent", nullptr, false).ToAnsiString().str(), "a*b*");
    ASSERT_NE(file.GetObjectRecByName("recent"), nullptr);
    EXPECT_EQ(file.GetObjectRecByName("recent")->attribute, 7) << "the attribute byte is written with the catalog";
    EXPECT_EQ(file.GetStringValue("top", nullptr, false).ToAnsiString().str(), "b*");

    LastOpenControl loaded;
    // Loading replaces what was there, so this name must be gone afterwards.
    loaded.Add("old", false);
    loaded.LoadFrom(file, "recent");
    EXPECT_EQ(Listed(loaded), "a(1) b(1) ") << "b is added first, so a ends at the head";
    loaded.LoadFrom(file, "typed");
    EXPECT_EQ(Listed(loaded), "x(1) y(1) ") << "quotes and empty names dropped";
    // A name the file does not hold empties the list.
    loaded.LoadFrom(file, "missing");
    EXPECT_EQ(loaded.Links.GetCount(), 0);
}

TEST(RecentItems, TheMruStoreMakesItsFoldersAndDoesNothingWithoutAName) {
    testing_support::TempDir dir;
    const std::string path = dir.file("deep/er/recent.pak");
    VCLMRU unnamed;
    unnamed.LastOpens.Add("a", false);
    unnamed.SaveLastOpens(AnsiString(path.c_str()));
    // Without a StoreName the save stops before it creates the folders.
    EXPECT_FALSE(std::filesystem::exists(dir.file("deep")));

    VCLMRU mru;
    mru.StoreName = "files";
    // SaveFlag ends up as the attribute of the stored object, read back below.
    mru.SaveFlag = 3;
    mru.LastOpens.Add("one", false);
    mru.LastOpens.Add("two", false);
    mru.SaveLastOpens(AnsiString(path.c_str()));
    ASSERT_TRUE(std::filesystem::exists(path));

    VCLMRU again;
    again.StoreName = "files";
    again.LoadLastOpens(AnsiString(path.c_str()));
    EXPECT_EQ(Listed(again.LastOpens), "two(1) one(1) ");
    FPACK file(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
    EXPECT_EQ(file.GetObjectRecByName("files")->attribute, 3);
}

}  // namespace
