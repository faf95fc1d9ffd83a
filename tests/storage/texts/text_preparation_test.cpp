/*
 * Checks two conversions that make text ready for a block parser: one strips comments, line breaks
 * and blanks outside quotes, the other rewrites form text with object and end lines as nested
 * TYPE{...}name; blocks. Both take a flag that chooses between compact output and output that
 * keeps some layout.
 */
#include "storage/texts/text_preparation.h"

#include "storage/memory/tmem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextPreparation, RemovesBreaksCommentsAndBlanksOutsideQuotes) {
    TMEM mem;
    AnsiString out;
    PrepareTextForParsing("a = 1; // x\r\nb = 'c d'", &mem, &out, true);
    EXPECT_EQ(out, "a=1;b='c d'");
    // The buffer also holds the closing zero, so its size is one more than the length, and 1 for
    // empty text.
    ASSERT_EQ(mem.size, out.Length() + 1);
    EXPECT_STREQ(mem.data, "a=1;b='c d'");

    // With the last argument false nothing is removed: comment and line break are overwritten by
    // blanks, so the 13 characters stay 13 and positions still match the source. The buffer may be
    // null.
    PrepareTextForParsing("a /* x */\tb\r\n", nullptr, &out, false);
    EXPECT_EQ(out, "a        \tb  ");
    PrepareTextForParsing(AnsiString("a b\0c d", 7), nullptr, &out, true);
    EXPECT_EQ(out, "ab");
    PrepareTextForParsing("", &mem, &out, true);
    EXPECT_EQ(out, "");
    EXPECT_EQ(mem.size, 1);
}

TEST(TextPreparation, ConvertsFormText) {
    const AnsiString form =
        "object Form1: TForm1\r\n  Left = 10\r\n  Caption = 'Hi'\r\n  object Button1: TButton\r\n"
        "    Left = 5\r\n  end\r\nend";
    // The name moves behind the closing brace, so it has to be remembered from the object line
    // until the matching end.
    EXPECT_EQ(ConvertFromDfm(form, false), "TForm1{Left=10;Caption='Hi';TButton{Left=5;}Button1;}Form1;");
    EXPECT_EQ(ConvertFromDfm(form, true),
              "TForm1{\r\n  Left=10;\r\n  Caption='Hi';\r\nTButton{\r\n    Left=5;\r\n}Button1;\r\n}Form1;\r\n");

    // #39 is the code of an apostrophe. It comes out as a backtick, since a real apostrophe would
    // end the quoted value early.
    EXPECT_EQ(ConvertFromDfm("object Form1: TForm1\r\n  Caption = 'It'#39's'\r\nend", false),
              "TForm1{Caption='It`s';}Form1;");
    EXPECT_EQ(ConvertFromDfm("object F: T\r\n  Hint = \"a b\"\r\n  Lines =\r\n 'x'\r\nend\r\nend\r\n", false),
              "T{Hint=`ab`;Lines='x';}F;");
}

TEST(TextPreparation, JoinsStringsContinuedOverLines) {
    const AnsiString form =
        "object F: T\r\n  Text = 'a=1' +\r\n    ' b c ' +\r\n    'd'\r\n  Left = 1\r\nend";
    // A plus at the line end joins the next string to the same pair of quotes, and the blanks
    // inside the pieces are kept.
    EXPECT_EQ(ConvertFromDfm(form, false), "T{Text='a=1 b c d';Left=1;}F;");
    EXPECT_EQ(ConvertFromDfm("object F: T\r\n  Text = 'a' +", false), "T{Text='a';");
}

TEST(TextPreparation, DeepFormsNestWithoutLimit) {
    std::string form;
    const int depth = 600;
    for (int i = 0; i < depth; ++i) form += "object O" + std::to_string(i) + ": T\r\n";
    for (int i = 0; i < depth; ++i) form += "end\r\n";
    const std::string result = ConvertFromDfm(AnsiString(form), false).str();
    // Ends close the innermost object first, so O599 comes out before O598 and O0 is last.
    EXPECT_EQ(result.substr(result.size() - 4), "}O0;");
    EXPECT_NE(result.find("}O599;}O598;"), std::string::npos);

    std::string tooLong;
    // 2001 lines go past the limit on lines and throw a plain text; the nested form above has 1200
    // and fits.
    for (int i = 0; i < 2001; ++i) tooLong += "A=1\r\n";
    EXPECT_THROW(ConvertFromDfm(AnsiString(tooLong), false), const char*);
}

}  // namespace
