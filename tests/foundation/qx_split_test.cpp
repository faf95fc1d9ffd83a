/*
 * Checks the ways a qx is cut into pieces and a list of pieces is joined and searched. The
 * splitters append to the FOBJLIST or ObjArray they are given, and the list tests read the result
 * back through Contents as exact bytes, with separators gone and quotes kept. Split and
 * SplitByString must also leave searchPos as it was.
 */
#include "foundation/obj_array.h"
#include "foundation/obj_list.h"
#include "foundation/qx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

// Walks the list with its own cursor, so the cursor has moved afterwards. Each piece needs its
// terminator, because count - 1 is taken as the length; an empty piece has count 1 and gives "".
Pieces Contents(FOBJLIST<qx>& list) {
    Pieces out;
    for (qx* s = list.First(); s; s = list.Next()) out.push_back(std::string(s->data, s->count - 1));
    return out;
}

TEST(QxSplit, SplitAtACharacterOutsideQuotes) {
    struct Case {
        const char* text;
        bool keepEmpty;
        Pieces expected;
    };
    // With keepEmpty each side of a separator yields a piece, so ";" gives two empty pieces and ""
    // gives one. Without it "" gives no piece at all.
    const Case cases[] = {
        {"a;b;;c", false, {"a", "b", "c"}},
        {"a;b;;c", true, {"a", "b", "", "c"}},
        {"a;", true, {"a", ""}},
        {"a;", false, {"a"}},
        {";a", true, {"", "a"}},
        {";", true, {"", ""}},
        {"", true, {""}},
        {"", false, {}},
        {"'x;y';z", false, {"'x;y'", "z"}},
        // One in-quote state for both kinds: the apostrophe ends the passage, the
        // double quote opens another.
        {"\"x;'y\";z", false, {"\"x;'y\";z"}},
        {"'x;y", false, {"'x;y"}},
        {"a;'b;'", true, {"a", "'b;'"}},
    };
    for (const Case& c : cases) {
        FOBJLIST<qx> list;
        qx(c.text).Split(list, ';', c.keepEmpty);
        EXPECT_EQ(Contents(list), c.expected) << c.text << " keepEmpty " << c.keepEmpty;
    }
}

TEST(QxSplit, SplitGivesBackTheQuotedBytesExactly) {
    // A byte 1 inside quotes is text, not a stand-in for the separator.
    qx s("'a\x01;b';c");
    // A value other than 0, so that a reset by Split would show in the check below.
    s.searchPos = 3;
    FOBJLIST<qx> list;
    s.Split(list, ';', false);
    EXPECT_EQ(Contents(list), (Pieces{"'a\x01;b'", "c"}));
    EXPECT_STREQ(s.c_str(), "'a\x01;b';c");
    EXPECT_EQ(s.searchPos, 3);

    FOBJLIST<qx> appended;
    appended.AddCopy(qx("first"));
    qx("x").Split(appended, ';', false);
    EXPECT_EQ(Contents(appended), (Pieces{"first", "x"}));  // the list is not cleared
}

TEST(QxSplit, SplitByString) {
    struct Case {
        const char* text;
        const char* sep;
        bool keepEmpty, skipQuoted;
        Pieces expected;
    };
    const Case cases[] = {
        {"a, 'b, c', d", ", ", false, true, {"a", "'b, c'", "d"}},
        {"a, 'b, c', d", ", ", false, false, {"a", "'b", "c'", "d"}},
        {"a, 'b, c", ", ", false, true, {"a", "'b, c"}},
        {"a, 'b, c'", ", ", false, true, {"a", "'b, c'"}},  // the last piece ends in quotes
        {"a::b::::c", "::", false, false, {"a", "b", "c"}},
        {"a::b::::c", "::", true, false, {"a", "b", "", "c"}},
        {"a::", "::", true, false, {"a", ""}},
        {"::a", "::", true, false, {"", "a"}},
        {"", "::", true, false, {""}},
        {"abc", "", false, false, {"abc"}},  // an empty separator splits nothing
    };
    for (const Case& c : cases) {
        FOBJLIST<qx> list;
        qx s(c.text);
        // Set for every case, because the search for separators must not leave its own position
        // behind.
        s.searchPos = 1;
        s.SplitByString(list, c.sep, c.keepEmpty, c.skipQuoted);
        EXPECT_EQ(Contents(list), c.expected) << c.text;
        EXPECT_EQ(s.searchPos, 1);
    }
}

TEST(QxSplit, SplitToArrayAppends) {
    ObjArray<qx> array;
    array.Add(qx("kept"));
    // The three pieces go in after "kept", which makes four elements; the quoted ", " does not
    // split.
    qx("x, 'y, z', w").SplitToArray(array, ", ", false, true);
    ASSERT_EQ(array.count, 4);
    EXPECT_TRUE(array[0] == "kept");
    EXPECT_TRUE(array[1] == "x");
    EXPECT_TRUE(array[2] == "'y, z'");
    EXPECT_TRUE(array[3] == "w");
}

TEST(QxSplit, SplitAtCharIgnoresQuotesAndEmptyPieces) {
    FOBJLIST<qx> list;
    qx(",a,,b,").SplitAtChar(list, ',');
    EXPECT_EQ(Contents(list), (Pieces{"a", "b"}));
    FOBJLIST<qx> quoted;
    // Unlike Split, this one cuts inside quotes, so each half keeps one apostrophe.
    qx("'a,b'").SplitAtChar(quoted, ',');
    EXPECT_EQ(Contents(quoted), (Pieces{"'a", "b'"}));
}

TEST(QxSplit, JoinAndFindTextKeepTheCursor) {
    FOBJLIST<qx> list;
    EXPECT_EQ(FindText(list, "a"), nullptr);
    EXPECT_TRUE(Join(list, ",").IsEmpty());
    list.AddCopy(qx("a"));
    list.AddCopy(qx("B"));
    list.AddCopy(qx("c"));
    // Puts the cursor on the first item. Join walks the whole list and must bring it back there.
    list.First();
    EXPECT_EQ(Join(list, ", "), AnsiString("a, B, c"));
    EXPECT_EQ(list.Current(), list.head->item);

    EXPECT_EQ(FindText(list, "b"), nullptr);  // exact and case-sensitive
    EXPECT_EQ(list.Current(), list.head->item);
    qx* found = FindText(list, "B");
    ASSERT_NE(found, nullptr);
    // Only a hit moves the cursor, and it moves to the item found; the failed search above left it
    // at the head.
    EXPECT_EQ(list.Current(), found);
    EXPECT_EQ(FindText(list, "B "), nullptr);
}

}  // namespace
