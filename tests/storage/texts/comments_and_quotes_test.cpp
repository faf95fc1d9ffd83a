/*
 * Checks functions that blank out comments and line ends and one that takes the quotes off a text.
 * The removers overwrite characters with blanks and keep the length, so positions in the text stay
 * valid. Their int results are positions in the buffer.
 */
#include "storage/texts/comments_and_quotes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs an in-place function over a copy of text and returns the buffer.
template <class F>
std::string InPlace(const std::string& text, F function, int* result = nullptr) {
    std::string buffer = text;
    const int r = function(buffer.data());
    if (result) *result = r;
    return buffer;
}

TEST(CommentsAndQuotes, CommentTests) {
    EXPECT_EQ(TypeOfCommentBegCharacters("/*x"), 2);
    EXPECT_EQ(TypeOfCommentBegCharacters("//x"), 1);
    EXPECT_EQ(TypeOfCommentBegCharacters("/x"), 0);
    EXPECT_EQ(TypeOfCommentEndCharacters("*/"), 2);
    EXPECT_EQ(TypeOfCommentEndCharacters("\n"), 1);
    EXPECT_EQ(TypeOfCommentEndCharacters("\r"), 1);
    EXPECT_EQ(TypeOfCommentEndCharacters("x"), 0);

    int r = 0;
    EXPECT_EQ(InPlace("/*x*/y", RemoveComplexComment, &r), "     y");
    EXPECT_EQ(r, 4);
    EXPECT_EQ(InPlace("/*/x", RemoveComplexComment, &r), "    ");
    EXPECT_EQ(r, 4);
    EXPECT_EQ(InPlace("//ab\ncd", RemoveOneLineComment, &r), "    \ncd");
    // The newline at index 4 ends the comment and is kept.
    EXPECT_EQ(r, 4);
    EXPECT_EQ(InPlace("//ab", RemoveOneLineComment, &r), "    ");
    EXPECT_EQ(r, 4);
}

TEST(CommentsAndQuotes, RemoveReturnsAndComments) {
    struct Case {
        const char* text;
        const char* quoted;    // RemoveReturnsAndComments2
        const char* unquoted;  // RemoveReturnsAndComments
    };
    // The first function leaves quoted text alone, line ends included; the second ignores quotes,
    // so a // inside them blanks the rest of the line.
    const Case cases[] = {
        {"a=\"//x\";//y\nb", "a=\"//x\";    b", "a=\"         b"},
        {"a\r\nb", "a  b", "a  b"},
        {"a/*x\ny*/b", "a       b", "a       b"},
        {"a/*open", "a      ", "a      "},
        {"a*/b", "a*/b", "a*/b"},
        {"'x\ny'\tz", "'x\ny'\tz", "'x y'\tz"},
        {"'/*'c//d", "'/*'c   ", "'       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int r = 0;
        EXPECT_EQ(InPlace(c.text, RemoveReturnsAndComments2, &r), c.quoted);
        EXPECT_EQ(r, static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(InPlace(c.text, RemoveReturnsAndComments), c.unquoted);
    }
}

TEST(CommentsAndQuotes, QuotedTexts) {
    // Quotes come off the ends, even if the closing one is missing, while doubled quotes inside
    // and an ending quote of the other kind stay.
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "abc"}, {"", ""},         {"'abc'", "abc"}, {"''x''", "x"},     {"'a''b'", "a''b"},
        {"'''", ""},    {"'abc", "abc"},  {"'abc\"", "abc\""}, {"\"q\"", "q"},
    };
    for (const auto& [text, result] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(GetStringText(text).str(), result);
    }
    EXPECT_EQ(IsString("'a"), 1);
    EXPECT_EQ(IsString(""), 0);
}

}  // namespace
