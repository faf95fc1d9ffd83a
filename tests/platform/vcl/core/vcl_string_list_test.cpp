/*
 * Checks a string list as text, as a lookup table with attached objects and in sorted form. Lookup
 * and sorting ignore case, and edits between BeginUpdate and EndUpdate raise a single OnChange.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/core/string_list.h"

namespace {

std::vector<std::string> All(const TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i).str());
    return out;
}

TEST(VclStringList, TextObjectsAndLookupWithoutCase) {
    TStringList list;
    TObject tag;
    // CR LF, LF and CR each end a line, and the last one adds no empty fourth string.
    list.SetText("one\r\ntwo\nthree\r");
    EXPECT_EQ(All(list), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(list.AddObject("\xC0\xC1", &tag), 3);
    EXPECT_EQ(list.IndexOf("\xE0\xE1"), 3) << "Cyrillic compares without case";
    EXPECT_EQ(list.Objects(3), &tag);
    EXPECT_EQ(list.IndexOf("four"), -1);
    EXPECT_THROW(list.Strings(4), ERangeError);

    TStringList copy;
    // Assign copies the object pointers along with the strings; the objects are shared, not
    // cloned.
    copy.Assign(&list);
    EXPECT_EQ(All(copy), All(list));
    EXPECT_EQ(copy.Objects(3), &tag);
}

TEST(VclStringList, SortedListsKeepTheirOrderAndChangesAnnounceOnceWhenBatched) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.BeginUpdate();
    list.Add("b");
    list.Add("C");
    list.Add("a");
    EXPECT_EQ(changes, 0);
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    list.SetSorted(true);
    EXPECT_EQ(All(list), (std::vector<std::string>{"a", "b", "C"}));
    // "B" equals the "b" at index 1 and so lands at 2. A sorted list chooses positions itself,
    // which is why Insert at a given index throws.
    EXPECT_EQ(list.Add("B"), 2) << "an equal string goes after the ones already there";
    EXPECT_THROW(list.Insert(0, "x"), Exception);
    list.Delete(0);
    EXPECT_EQ(All(list), (std::vector<std::string>{"b", "B", "C"}));
}

}  // namespace
