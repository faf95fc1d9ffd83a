/*
 * Exercises a string list with a fixed number of slots, and the functions that cut text into such
 * a list, join it again or pick a single piece. Results are read back through the two Used
 * overloads, one per list type, so both kinds of list can be compared with the same expected
 * vector. Failures arrive as a thrown text, which ExpectCapacityError turns into an ordinary
 * check. The capacity given to each constructor matters, because a list does not grow when it is
 * full.
 */
#include "storage/texts/sstrings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Stops at used, not at capacity: the slots behind it exist as empty strings and are not part of
// the contents.
std::vector<std::string> Used(const SStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.used; ++i) out.push_back(list.catalog[i].str());
    return out;
}

std::vector<std::string> Used(const TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i).str());
    return out;
}

// The error is a bare const char*, not a std::exception, so it has to be caught by that type; a
// different exception passes through and fails the test. ADD_FAILURE does not end the test, so the
// caller's checks on what the list still holds run as well.
void ExpectCapacityError(const std::function<void()>& action) {
    try {
        action();
        ADD_FAILURE() << "no capacity error";
    } catch (const char* text) {
        EXPECT_STREQ(text, "SStrings capacity error");
    }
}

TEST(BreakList, CutsAtEverySeparator) {
    struct Case {
        const char* text;
        bool keepEmpty;
        bool stripQuotes;
        std::vector<std::string> pieces;
    };
    // A separator ends a piece, and the rest after the last one counts only if it has text: with
    // empties kept, "a;;" gives "a" and "", "" gives nothing and ";" gives one empty piece. Quotes
    // do not protect a separator. Stripping comes before the test for emptiness, so '' is dropped
    // unless empties are kept.
    const Case cases[] = {
        {"a;;b", false, false, {"a", "b"}},
        {"a;;b", true, false, {"a", "", "b"}},
        {"a;b;", true, false, {"a", "b"}},
        {"a;;", true, false, {"a", ""}},
        {";a", true, false, {"", "a"}},
        {";a", false, false, {"a"}},
        {"", true, false, {}},
        {";", true, false, {""}},
        {"'x;y'", false, true, {"x", "y"}},
        {"'x;y'", false, false, {"'x", "y'"}},
        {"\"q\";''", false, true, {"q"}},
        {"\"q\";''", true, true, {"q", ""}},
        {"a b ; c", false, false, {"a b ", " c"}},
        {"\xC0\xE1;\xE2", false, false, {"\xC0\xE1", "\xE2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SStrings list(10);
        BreakList(c.text, &list, ';', c.keepEmpty, c.stripQuotes);
        EXPECT_EQ(Used(list), c.pieces);
        TStringList strings;
        BreakList(c.text, &strings, ';', c.keepEmpty, c.stripQuotes);
        EXPECT_EQ(Used(strings), c.pieces) << "the string-list form cuts the same way";
    }
}

TEST(BreakList, TheStringListFormAlsoEndsAPieceAtAZeroByte) {
    TStringList strings;
    strings.Add("first");
    // The explicit length 5 is needed, since a string built from the bare literal would already
    // stop at the zero byte.
    BreakList(AnsiString(std::string("a\0b;c", 5)), &strings, ';', false, false);
    EXPECT_EQ(Used(strings), (std::vector<std::string>{"first", "a", "b", "c"}));
    SStrings list(5);
    BreakList(AnsiString(std::string("a\0b", 3)), &list, ';', false, false);
    EXPECT_EQ(Used(list), (std::vector<std::string>{std::string("a\0b", 3)})) << "the library's own list keeps it";
}

TEST(BreakList, AppendsToWhatTheListHolds) {
    SStrings list(5);
    list.Add("first");
    BreakList("a,b", &list, ',', false, false);
    EXPECT_EQ(Used(list), (std::vector<std::string>{"first", "a", "b"}));
}

TEST(SStrings, FullListThrowsAndKeepsWhatFitted) {
    SStrings list(2);
    // Pieces are stored as they are cut, so "c" throws when "a" and "b" are already in place, and
    // nothing is rolled back.
    ExpectCapacityError([&] { BreakList("a,b,c", &list, ',', false, false); });
    EXPECT_EQ(Used(list), (std::vector<std::string>{"a", "b"}));
    SStrings none(0);
    ExpectCapacityError([&] { none.Add("x"); });
    EXPECT_EQ(none.used, 0);
    ExpectCapacityError([] { SStrings fromText("1,2,3", ',', 2); });
}

TEST(SStrings, TextConstructorDropsEmptyPiecesAndQuotes) {
    // The text gives three pieces, of which the empty one takes no slot, so two of the three slots
    // are used.
    SStrings list("'a',,b", ',', 3);
    EXPECT_EQ(Used(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.capacity, 3);
}

TEST(SStrings, JoinsUsedStrings) {
    SStrings list(5);
    EXPECT_EQ(list.GetBodyAsText(",").str(), "");
    list.Add("");
    list.Add("a");
    // An empty string at the start brings no separator, so "" and "a" join to "a" and not ",a".
    // One that follows text keeps its place, as "a, , b" shows, so joining does not reverse every
    // cut.
    EXPECT_EQ(list.GetBodyAsText(",").str(), "a");
    list.Clear();
    list.Add("a");
    list.Add("");
    list.Add("b");
    EXPECT_EQ(list.GetBodyAsText(", ").str(), "a, , b");
}

TEST(SStrings, IndexingIsBoundedByTheCapacity) {
    SStrings list(3);
    list.Add("x");
    EXPECT_EQ(list[0].str(), "x");
    // An index past the end falls on the last slot and a negative one on the first: 5 with three
    // slots means slot 2. Writing this way does not raise used, so the text is in the catalog but
    // does not count as contents.
    list[5] = "last";
    EXPECT_EQ(list.catalog[2].str(), "last");
    EXPECT_EQ(list[1].str(), "");
    EXPECT_EQ(&list[-1], &list.catalog[0]);
    EXPECT_EQ(list.used, 1);
}

// Indexing has to return a reference even when there is no slot to refer to, so callers may write
// without testing the capacity. A negative capacity is taken as 0.
TEST(SStrings, ListWithoutSlotsIndexesNothing) {
    for (int capacity : {0, -4}) {
        SStrings list(capacity);
        EXPECT_EQ(list.capacity, 0);
        EXPECT_EQ(list.catalog, nullptr);
        list[0] = "written";
        EXPECT_EQ(list[-1].str(), "");  // nothing written stays behind
        EXPECT_EQ(list.used, 0);
    }
}

TEST(SStrings, EqualityIsExactAndIgnoresCapacity) {
    SStrings small(10), large(512);
    for (SStrings* list : {&small, &large}) {
        list->Add("one");
        list->Add("two");
    }
    EXPECT_TRUE(small.IsEqualTo(&large));
    large.catalog[1] = "Two";
    EXPECT_FALSE(small.IsEqualTo(&large));
    SStrings upper(1), lower(1), empty(1);
    upper.Add("A");
    lower.Add("a");
    EXPECT_FALSE(upper.IsEqualTo(&lower));
    EXPECT_FALSE(upper.IsEqualTo(&empty));
    EXPECT_FALSE(upper.IsEqualTo(nullptr));
}

TEST(SStrings, ClearKeepsCapacityIdAndName) {
    SStrings list(512);
    list.id = 7;
    list.name = "words";
    for (int round = 0; round < 2; ++round) {
        // The second round proves that Clear really frees the slots: if used stayed at 512, its
        // first Add would throw.
        for (int i = 0; i < 512; ++i) list.Add(std::to_string(i).c_str());
        EXPECT_EQ(list.used, 512);
        list.Clear();
        EXPECT_EQ(list.used, 0);
        EXPECT_EQ(list.catalog[511].str(), "");
    }
    EXPECT_EQ(list.id, 7);
    EXPECT_EQ(list.name.str(), "words");
}

TEST(SStrings, AssignCopiesUsedStringsUpToTheCapacity) {
    SStrings source(5);
    for (const char* s : {"a", "b", "c"}) source.Add(s);
    SStrings target(4);
    target.Add("old");
    target.Add("older");
    target.Assign(&source);
    EXPECT_EQ(Used(target), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(target.catalog[3].str(), "");
    // Assigning a list to itself must not empty it before copying, or the source would be lost.
    target.Assign(&target);
    EXPECT_EQ(Used(target), (std::vector<std::string>{"a", "b", "c"}));
    SStrings small(2);
    // A target that is too small keeps the strings that fitted, here two of three, so a caller
    // that catches the error holds a partial copy.
    ExpectCapacityError([&] { small.Assign(&source); });
    EXPECT_EQ(Used(small), (std::vector<std::string>{"a", "b"}));
    small.Assign(nullptr);
    EXPECT_EQ(small.used, 0);
}

TEST(SStrings, ReallocatingEmptiesTheList) {
    SStrings list(2);
    list.Add("a");
    list.AllocateCatalog(3);
    EXPECT_EQ(list.used, 0);
    EXPECT_EQ(list.capacity, 3);
    list.Add("a");
    list.DeleteCatalog();
    EXPECT_EQ(list.catalog, nullptr);
    EXPECT_EQ(list.used, 0);
    EXPECT_EQ(list.GetBodyAsText(",").str(), "");
    // With the catalog gone, Add reports the usual capacity error and does not write through the
    // null pointer.
    ExpectCapacityError([&] { list.Add("b"); });
}

TEST(GetOneBreaked, PicksOnePiece) {
    EXPECT_EQ(GetOneBreaked("x,y,z", 1, ',', false).str(), "y");
    EXPECT_EQ(GetOneBreaked("x,y,z", 3, ',', false).str(), "");
    EXPECT_EQ(GetOneBreaked("x,y,z", -1, ',', false).str(), "");
    EXPECT_EQ(GetOneBreaked("x,,'z'", 2, ',', true).str(), "z");
    // The index counts from 0 over the pieces that remain. With empties dropped "z" is piece 1;
    // with empties kept, as in the line above, it is piece 2.
    EXPECT_EQ(GetOneBreaked("x,,'z'", 1, ',', false).str(), "z");
    // Piece 0 is asked for, yet eleven pieces still throw: the whole text is cut into a limited
    // list before one is picked.
    ExpectCapacityError([] { GetOneBreaked("0,1,2,3,4,5,6,7,8,9,10", 0, ',', false); });
}

}  // namespace
