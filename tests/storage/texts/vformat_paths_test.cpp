/*
 * Pins how paths are cut into folder, name and extension, for byte strings and for UTF-16 strings.
 * The byte-string half runs one table of paths through a single splitter, whose index picks the
 * part, and then checks the helpers that trim an ending. The wide half checks a folder and file
 * name pair built around the last delimiter. Windows and Linux delimiters are accepted in the same
 * path, whatever system the test runs on.
 */
#include "storage/texts/vformat.h"

#include <gtest/gtest.h>

namespace {

TEST(VformatPaths, PartsOfWindowsAndLinuxPaths) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"C:\\a\\b.txt", "C:\\a", "b", "txt"},
        {"C:\\dir\\sub\\f.txt", "C:\\dir\\sub", "f", "txt"},
        {"\\\\server\\share\\f.txt", "\\\\server\\share", "f", "txt"},
        {"f.txt", "", "f", "txt"},
        {"C:\\a\\readme", "C:\\a", "", ""},
        {"C:\\a\\archive.tar.gz", "C:\\a", "archive", "gz"},
        {"C:\\a\\.hidden", "C:\\a", "", "hidden"},
        {"C:\\v1.2\\file", "C:\\v1.2", "", ""},
        {"C:\\a\\", "C:\\a", "", ""},
        {"C:\\a\\name.", "C:\\a", "", ""},  // one piece before the dot: no name
        {"/home/user/song.wav", "/home/user", "song", "wav"},
        {"/song.wav", "/", "song", "wav"},
        {"\\body.qdi", "\\", "body", "qdi"},
        {"\\lib\\body.qdi", "\\lib", "body", "qdi"},
        {"lib/sub\\x.y", "lib/sub", "x", "y"},
        // Quotes and apostrophes are characters of names; only delimiters cut.
        {"It's Samples/x.wav", "It's Samples", "x", "wav"},
        {"C:\\It's\\Bob's kick.wav", "C:\\It's", "Bob's kick", "wav"},
        {"\"a/b\"/c.d", "\"a/b\"", "c", "d"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const AnsiString path(c.path);
        EXPECT_EQ(GetFilePathPart(path, 0).str(), c.folder) << c.path;
        EXPECT_EQ(GetFilePathPart(path, 1).str(), c.name) << c.path;
        EXPECT_EQ(GetFilePathPart(path, 2).str(), c.extension) << c.path;
    }
    // The parts are numbered 0 to 2; an index past them gives an empty text.
    EXPECT_EQ(GetFilePathPart(AnsiString("C:\\a\\b.txt"), 3).str(), "");
}

TEST(VformatPaths, RemoveExtensionAndTrailingDelimiters) {
    EXPECT_EQ(RemoveExtension(AnsiString("C:\\v1.2\\file")).str(), "C:\\v1");
    EXPECT_EQ(RemoveExtension(AnsiString("song.wav")).str(), "song");
    EXPECT_EQ(RemoveExtension(AnsiString("song")).str(), "song");
    // The whole run of delimiters at the end goes, so two backslashes vanish as one does, but a
    // path that is only "/" keeps it and still names the root.
    EXPECT_EQ(DeleteLastPathDelimiters(AnsiString("C:\\")).str(), "C:");
    EXPECT_EQ(DeleteLastPathDelimiters(AnsiString("C:\\a\\\\")).str(), "C:\\a");
    EXPECT_EQ(DeleteLastPathDelimiters(AnsiString("/home/u//")).str(), "/home/u");
    EXPECT_EQ(DeleteLastPathDelimiters(AnsiString("/")).str(), "/");
    EXPECT_EQ(DeleteLastPathDelimiters(AnsiString("abc")).str(), "abc");
}

TEST(VformatPaths, WidePaths) {
    // The wide folder keeps its closing delimiter, unlike part 0 of GetFilePathPart, so folder and
    // file name join back into the path.
    EXPECT_EQ(ExtractFilePathW(u"C:\\a\\b.txt").str(), u"C:\\a\\");
    EXPECT_EQ(ExtractFileNameW(u"C:\\a\\b.txt").str(), u"b.txt");
    EXPECT_EQ(ExtractFilePathW(u"b.txt").str(), u"");
    EXPECT_EQ(ExtractFileNameW(u"b.txt").str(), u"b.txt");
    // A colon ends the folder too: a drive without a backslash is split after "C:".
    EXPECT_EQ(ExtractFilePathW(u"C:b.txt").str(), u"C:");
    EXPECT_EQ(ExtractFilePathW(u"/home/\u0444.wav").str(), u"/home/");
    // The note sign takes two UTF-16 units, and both must stay in the name.
    EXPECT_EQ(ExtractFileNameW(u"/home/\U0001F3B5\u0444.wav").str(), u"\U0001F3B5\u0444.wav");
    EXPECT_EQ(ExtractFileNameW(u"\\x").str(), u"x");
    EXPECT_EQ(LastDelimiterW(u"\\", u"\\abc"), 0);  // the first character never counts
    // The result is a zero-based index: the colon is at 1, the backslash at 3, and the rightmost
    // wins whatever the order in the delimiter list.
    EXPECT_EQ(LastDelimiterW(u"\\:", u"a:b\\c"), 3);
}

}  // namespace
