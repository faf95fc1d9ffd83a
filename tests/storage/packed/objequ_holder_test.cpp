/*
 * Checks the holder of name=value settings, from splitting a text into entries to reading them as
 * typed values and writing them out again. AddBreaked and Add fill the holder with values as
 * written, quotes and escapes included; the getters interpret them only on reading. Lookups also
 * move the holder's current entry, which is null after a failed one. Some getters take a key with
 * its default after a comma, and the Load getters can add missing settings to the holder.
 */
#include "storage/packed/objequ_holder.h"

#include "storage/texts/vformat.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Lists the entries in the holder's order, walking it with First and Next, so the walk moves the
// holder's own position.
Entries EntriesOf(OBJEQU_HOLDER& holder) {
    Entries out;
    for (OBJEQ* e = holder.First(); e; e = holder.Next()) out.emplace_back(e->name.str(), e->value.str());
    return out;
}

TEST(ObjEquHolder, ReadsPairsKeepingValuesAsWritten) {
    struct Case {
        const char* text;
        Entries entries;
    };
    // A separator inside quotes does not split. A repeated name keeps its last value and moves to
    // the end. A piece without exactly one name and one value, such as "x", "y=" or "a=b=c",
    // leaves an entry with an empty name, which a later nameless piece replaces.
    const Case cases[] = {
        {"a=1;b='x;y';c='p=q'", {{"a", "1"}, {"b", "'x;y'"}, {"c", "'p=q'"}}},
        {"b=\"x;y\";c=\"p=q\";", {{"b", "\"x;y\""}, {"c", "\"p=q\""}}},
        {"a=1;a=2", {{"a", "2"}}},
        {"a=1;b=2;a=3", {{"b", "2"}, {"a", "3"}}},
        {"x;y=;=z;p=q", {{"", "z"}, {"p", "q"}}},
        {"a=b=c;;d=4", {{"", ""}, {"d", "4"}}},
        {" a = 1 ", {{" a ", " 1 "}}},
        {"'n'=v", {{"'n'", "v"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OBJEQU_HOLDER holder;
        holder.AddBreaked(c.text);
        EXPECT_EQ(EntriesOf(holder), c.entries);
    }
}

TEST(ObjEquHolder, AddTakesPairsUnchangedOrWhole) {
    OBJEQU_HOLDER holder;
    EXPECT_EQ(holder.Add("", "v"), nullptr);
    EXPECT_EQ(holder.GetCount(), 0);
    OBJEQ* plain = holder.Add("k", "a;b=c");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(holder.current, plain);
    EXPECT_EQ(plain->value, "a;b=c");
    // kWholePair makes the first argument the whole pair to split; "k" has no equals sign, so the
    // nameless entry results and the earlier "k" stays.
    OBJEQ* whole = holder.Add("k", OBJEQU_HOLDER::kWholePair);
    EXPECT_EQ(EntriesOf(holder), (Entries{{"k", "a;b=c"}, {"", ""}}));
    EXPECT_EQ(holder.current, whole);

    holder.extEntries = true;
    EXPECT_NE(dynamic_cast<OBJEQ_EXT*>(holder.Add("e", "1")), nullptr);
}

TEST(ObjEquHolder, GetValueUnquotesAndDecodesEscapes) {
    // Quotes count only when the value starts with one; the closing one may be of the other kind,
    // what follows it is dropped, and without it the result is empty. A decoded character is
    // scanned again: \x5c gives a backslash, which with x41 then gives A. A decoded zero ends the
    // text.
    const std::pair<const char*, const char*> cases[] = {
        {"'abc'", "abc"},       {"'ab'c", "ab"},    {"'abc", ""},          {"'", "'"},
        {"\"a'", "a"},          {"x'y'", "x'y'"},   {"'A\\x41'", "AA"},    {"\\x5cx41", "A"},
        {"ab\\x00cd", "ab"},    {"\\x4z!", "\x04!"}, {"\\xzz", ""},         {"a\\x4", "a\x04"},
    };
    for (const auto& [stored, read] : cases) {
        SCOPED_TRACE(stored);
        OBJEQU_HOLDER holder;
        holder.Add("v", stored);
        EXPECT_EQ(holder.GetValue("v").str(), read);
    }
    OBJEQU_HOLDER holder;
    EXPECT_EQ(holder.GetValue("missing"), "");
    EXPECT_EQ(holder.current, nullptr);
}

TEST(ObjEquHolder, GetNameByValueComparesUnquotedValues) {
    OBJEQU_HOLDER holder;
    // Values are compared without quotes, even when text precedes them as in x'1', but with
    // escapes left undecoded.
    holder.AddBreaked("a=x'1';b='2';c=3\\x41");
    EXPECT_EQ(holder.GetNameByValue("1"), "a");
    EXPECT_EQ(holder.GetNameByValue("2"), "b");
    EXPECT_EQ(holder.GetNameByValue("3\\x41"), "c");
    EXPECT_EQ(holder.GetNameByValue("9"), "");
    EXPECT_EQ(holder.current, nullptr);
}

TEST(ObjEquHolder, TypedGettersWithDefaultsInTheKey) {
    OBJEQU_HOLDER holder;
    holder.AddBreaked("n=  -42x;t=True;one=1;f=7.9;g=-7.9;h=0x10;c=0xFF00;cn=clRed;e=");
    EXPECT_EQ(holder.GetAsInt("n"), -42);
    EXPECT_EQ(holder.GetAsInt("f"), 7);
    EXPECT_EQ(holder.GetAsInt("missing"), 0);
    EXPECT_TRUE(holder.GetAsBool("t"));
    EXPECT_FALSE(holder.GetAsBool("one"));

    EXPECT_EQ(holder.GetAsIntE("f"), 7);
    EXPECT_EQ(holder.GetAsIntE("g"), -7);
    EXPECT_EQ(holder.GetAsIntE("h"), 16);
    // The default after the comma serves only when the name is missing; a second comma makes the
    // key invalid and gives 0.
    EXPECT_EQ(holder.GetAsIntE("w,12"), 12);
    EXPECT_EQ(holder.GetAsIntE("w"), 0);
    EXPECT_EQ(holder.GetAsIntE("w,12,13"), 0);
    EXPECT_EQ(holder.GetAsIntE(",,"), 0);

    EXPECT_EQ(holder.GetAsColorE("c"), 65280);
    EXPECT_EQ(holder.GetAsColorE("x,clRed"), GetNamedColor("clRed"));
    EXPECT_EQ(holder.GetAsColorE("cn"), GetNamedColor("clRed"));
    EXPECT_EQ(holder.GetAsColorE("x"), 255);
    EXPECT_EQ(holder.GetAsColorE("x,0xFF000000"), static_cast<int>(0xFF000000u));

    EXPECT_TRUE(holder.GetAsBoolE("x,1"));
    // The stored "1" is found, so the default is ignored, and a stored "1" does not count as true.
    // As a default, 1 does.
    EXPECT_FALSE(holder.GetAsBoolE("one,true"));
    EXPECT_TRUE(holder.GetAsBoolE("t,false"));
    EXPECT_FALSE(holder.GetAsBoolE("x,true,x"));
    // "e=" left no entry named e, so the default applies.
    EXPECT_TRUE(holder.GetAsBoolE("e,True"));
}

TEST(ObjEquHolder, LoadGettersRecordMissingSettings) {
    OBJEQU_HOLDER holder;
    holder.storeMissing = true;
    EXPECT_EQ(holder.LoadAsInt("rect.left", 5), 5);
    EXPECT_TRUE(holder.LoadAsBool("likeButton", true));
    EXPECT_DOUBLE_EQ(holder.LoadAsFloat("ratio", 0.25), 0.25);
    // A default in the key wins over the argument, and such a setting is not recorded: the list
    // below holds only the first three.
    EXPECT_EQ(holder.LoadAsInt("fixXCount,0", 9), 0);
    EXPECT_TRUE(holder.LoadAsBool("flag,1", false));
    EXPECT_EQ(EntriesOf(holder), (Entries{{"rect.left", "5"}, {"likeButton", "true"}, {"ratio", ".25"}}));

    holder.AddBreaked("n=2;d=-2.5;b=1");
    EXPECT_EQ(holder.LoadAsInt("n,4", 9), 2);
    EXPECT_DOUBLE_EQ(holder.LoadAsFloat("d", 1), -2.5);
    EXPECT_FALSE(holder.LoadAsBool("b", true));
}

TEST(ObjEquHolder, GetAllAsTextWritesTheReadableForm) {
    OBJEQU_HOLDER holder;
    EXPECT_EQ(holder.GetAllAsText("=", ";"), "");
    holder.AddBreaked("a=1;b='x;y';c=3;a=4;x;");
    const AnsiString text = holder.GetAllAsText("=", ";");
    // The nameless entry left by "x" is not written, and a=4 comes last because its repetition
    // moved it.
    EXPECT_EQ(text, "b='x;y';c=3;a=4;");
    OBJEQU_HOLDER again;
    again.AddBreaked(text);
    EXPECT_EQ(EntriesOf(again), (Entries{{"b", "'x;y'"}, {"c", "3"}, {"a", "4"}}));
}

TEST(ObjEquHolder, IsContain) {
    EXPECT_FALSE(IsContain("abc", ""));
    EXPECT_TRUE(IsContain("abc", "bc"));
    EXPECT_FALSE(IsContain("abc", "C"));
}

}  // namespace
