/*
 * Checks a parser that turns text such as TYPE{key=value;} name; into a tree of readers, and a
 * separate function that replaces #include lines by the contents of files. Each block becomes a
 * child with its type, names and pairs, and the text between its braces is read by the same rules
 * one level down. A new parse replaces the earlier contents unless its third argument asks to
 * append; the second argument decides whether comments and blanks are removed first. The include
 * tests write real files to a temporary directory and can collect the names that were not found.
 */
#include "storage/texts/struct_txt_reader.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Next takes no position, so the list itself keeps the cursor. That is why the reader is not const
// here, and why a second walk over the same list must not start inside this one.
std::vector<std::string> NamesOf(StructTXTReader& reader) {
    std::vector<std::string> out;
    for (qx* n = reader.names.First(); n; n = reader.names.Next()) out.push_back(n->ToAnsiString().str());
    return out;
}

// GetValue returns the text without its quotes: type='INT32' reads as INT32. The stored pair still
// has them, so a test that cares about quotes looks at the pair itself.
std::string Value(StructTXTReader& reader, const char* key) { return reader.values.GetValue(key).str(); }

TEST(StructTxtReader, ReadsBlocksWithTypesNamesAndPairs) {
    StructTXTReader reader;
    EXPECT_EQ(reader.ParseText("PARAMETER{type='INT32';size=4;} U; FUNCTION{inputArgs='U';} f1,f2;", true, false, true), 0);
    // ASSERT and not EXPECT, because the lines below index the children and must not run if there
    // are fewer.
    ASSERT_EQ(reader.children.GetCount(), 2);
    StructTXTReader& u = *reader.children[0];
    // The type comes from the word before the brace. The pair named type inside the block is
    // ordinary data and does not replace it.
    EXPECT_EQ(u.type, "PARAMETER");
    EXPECT_EQ(u.name, "U");
    EXPECT_EQ(u.parent, &reader);
    EXPECT_EQ(Value(u, "type"), "INT32");
    EXPECT_EQ(Value(u, "size"), "4");
    StructTXTReader& f = *reader.children[1];
    EXPECT_EQ(f.type, "FUNCTION");
    EXPECT_EQ(f.name, "f1");
    EXPECT_EQ(NamesOf(f), (std::vector<std::string>{"f1", "f2"}));
    // A block with several names is one child, found under each of them; name holds just the
    // first.
    EXPECT_EQ(reader.FindObjectStruct("f2"), &f);
    EXPECT_EQ(reader.FindObjectStruct("U"), &u);
    EXPECT_EQ(reader.FindObjectStruct("x"), nullptr);
}

TEST(StructTxtReader, NestsBlocksAndKeepsLoosePairsAtTheirLevel) {
    StructTXTReader reader;
    // Pairs before and after a block both belong to the level they stand on, and the last one,
    // f=4, needs no closing semicolon.
    reader.ParseText("a=1; B{ c=2; D{e=3;} d; } b; f=4", true, false, true);
    EXPECT_EQ(Value(reader, "a"), "1");
    EXPECT_EQ(Value(reader, "f"), "4");
    ASSERT_EQ(reader.children.GetCount(), 1);
    StructTXTReader& b = *reader.children[0];
    EXPECT_EQ(b.name, "b");
    EXPECT_EQ(Value(b, "c"), "2");
    ASSERT_EQ(b.children.GetCount(), 1);
    StructTXTReader& d = *b.children[0];
    EXPECT_EQ(d.name, "d");
    EXPECT_EQ(Value(d, "e"), "3");
    EXPECT_EQ(d.parent, &b);
}

TEST(StructTxtReader, DropsMalformedBlocks) {
    // In turn: an empty body, no type, no name, and a name list with nothing but a comma. A block
    // needs a type, a name and contents to become a child.
    const char* texts[] = {"T{} t;", "{x=1;} t;", "T{x=1;};", "T{x=1;} ,;"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        StructTXTReader reader;
        reader.ParseText(text, true, false, true);
        EXPECT_EQ(reader.children.GetCount(), 0);
    }
}

TEST(StructTxtReader, QuotesProtectBracesAndSemicolons) {
    StructTXTReader reader;
    // Without respect for quotes the value would end at its semicolon and the block at the brace
    // behind it.
    reader.ParseText("T{ s='a;}b'; } t;", true, false, true);
    ASSERT_EQ(reader.children.GetCount(), 1);
    EXPECT_EQ(reader.children[0]->values.First()->value, "'a;}b'");
}

TEST(StructTxtReader, BlockWithoutClosingSemicolonStoresNothing) {
    StructTXTReader reader;
    reader.ParseText("old=1;", true, false, true);
    // The result 1 reports the unfinished block. The pair a=1 in front of it is not kept and old=1
    // from the previous call is gone too, so a failed parse leaves the reader empty, not
    // unchanged.
    EXPECT_EQ(reader.ParseText("a=1; T{ x=1; } t", true, false, true), 1);
    EXPECT_EQ(reader.children.GetCount(), 0);
    EXPECT_EQ(reader.values.GetCount(), 0);

    // No matching "}": the text is read as pairs.
    EXPECT_EQ(reader.ParseText("a=1;T{x=2;", true, false, true), 0);
    EXPECT_EQ(reader.children.GetCount(), 0);
    EXPECT_EQ(Value(reader, "a"), "1");
}

TEST(StructTxtReader, PreparationDecidesBlanksAndComments) {
    StructTXTReader raw;
    // Without preparation the blank after a semicolon stays part of the type or name that follows,
    // so a lookup for "t" would not match " t".
    raw.ParseText("a=1; T{x=1;} t;", false, false, true);
    ASSERT_EQ(raw.children.GetCount(), 1);
    EXPECT_EQ(raw.children[0]->type, " T");
    EXPECT_EQ(raw.children[0]->name, " t");

    StructTXTReader prepared;
    // A line comment ends at the line break, so c=3 survives, and the slashes inside quotes are
    // text.
    prepared.ParseText("a=1; // b=2\r\nc=3; d='//x'; /* e=5; */", true, false, true);
    EXPECT_EQ(prepared.values.GetAllAsText("=", ";"), "a=1;c=3;d='//x';");

    StructTXTReader self;
    // At the top level there is no word before a brace, so the pairs objectName and objectType
    // name the reader itself; the pair type does not count for this.
    self.ParseText("type='DOUBLE';objectName='p1';objectType='PARAMETER';", true, false, true);
    EXPECT_EQ(self.name, "p1");
    EXPECT_EQ(self.type, "PARAMETER");

    StructTXTReader leading;
    leading.ParseText(";T{x=1;} t;", true, false, true);
    ASSERT_EQ(leading.children.GetCount(), 1);
    EXPECT_EQ(leading.children[0]->type, ";T");
}

TEST(StructTxtReader, AppendAddsAndClearEmpties) {
    StructTXTReader reader;
    reader.ParseText("A{x=1;} a; k=1;", true, false, true);
    reader.ParseText("B{x=2;} b; k=2;", true, true, true);
    EXPECT_EQ(reader.children.GetCount(), 2);
    EXPECT_EQ(Value(reader, "k"), "2");
    reader.ParseText("C{x=3;} c;", true, false, true);
    EXPECT_EQ(reader.children.GetCount(), 1);
    EXPECT_EQ(reader.values.GetCount(), 0);
    // Empty text is a valid parse that returns 0, and without appending it still removes the old
    // contents.
    EXPECT_EQ(reader.ParseText("", true, false, true), 0);
    EXPECT_EQ(reader.children.GetCount(), 0);
    reader.ParseText("C{x=3;} c;", true, false, true);
    reader.Clear();
    EXPECT_EQ(reader.children.GetCount(), 0);
}

TEST(StructTxtReader, DeepNestingIsCutOffNotOverflowed) {
    std::string text;
    // The depth has to stay above kMaxDepth, otherwise the final comparison would measure the text
    // and not the limit.
    const int depth = 5000;
    for (int i = 0; i < depth; ++i) text += "T{";
    text += "x=1;";
    for (int i = 0; i < depth; ++i) text += "}n;";
    StructTXTReader reader;
    reader.ParseText(AnsiString(text), false, false, true);
    int levels = 0;
    // Each level has one block, so following the first child down counts the levels that were
    // built.
    for (StructTXTReader* r = &reader; r->children.GetCount() > 0; r = r->children[0]) ++levels;
    EXPECT_EQ(levels, StructTXTReader::kMaxDepth);
}

TEST(StructTxtReader, UnmatchedBracesCostOneWalk) {
    // Only the last opening brace has a partner. Searching for a match anew from each of the
    // 400000 braces would take about 80 billion steps, so a return to that method shows as a test
    // that hardly ends, not as a failed check.
    const std::string braces = "a=1;" + std::string(400000, '{') + "}x;";
    StructTXTReader reader;
    EXPECT_EQ(reader.ParseText(AnsiString(braces), false, false, true), 0);
    EXPECT_EQ(reader.children.GetCount(), 0);
    EXPECT_EQ(Value(reader, "a"), "1");

    StructTXTReader mixed;
    // The stray closing brace and the opening brace without a partner are passed over and do not
    // stick to the type, which is "T" and not "}{T". The block with y=2 has no type and is
    // dropped.
    mixed.ParseText("}{T{x=1;}a;{y=2;}b;", false, false, true);
    ASSERT_EQ(mixed.children.GetCount(), 1);
    EXPECT_EQ(mixed.children[0]->type, "T");
    EXPECT_EQ(Value(*mixed.children[0], "x"), "1");
}

TEST(StructTxtReader, ScansForSeparators) {
    int pos = 0;
    // The semicolon and brace at 2 and 3 stand in quotes, so the scan goes on to the brace at 5
    // and returns 2 for it. A semicolon gives 1, as in the next call, and reaching the end gives 0
    // with the position at the end.
    EXPECT_EQ(StructTXTReader::IsItVarDef("a';{'{", &pos), 2);
    EXPECT_EQ(pos, 5);
    pos = 0;
    EXPECT_EQ(StructTXTReader::IsItObjDef("ab;", &pos), 1);
    EXPECT_EQ(pos, 2);
    pos = 0;
    EXPECT_EQ(StructTXTReader::IsItVarDef("ab", &pos), 0);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(StructTXTReader::IsItVarDef(nullptr, &pos), 0);
}

class IncludeFiles : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& contents) {
        // Binary mode keeps CR LF as written; a text stream could change the line ends, which the
        // expected results spell out.
        std::ofstream(dir.file(name), std::ios::binary) << contents;
    }
    // The base is the path of the file the text is taken to come from. It supplies the directory
    // for relative names and need not exist.
    std::string Expand(const std::string& text, const std::string& base, std::vector<std::string>* missed = nullptr) {
        FOBJLIST<qx> missing;
        const qx result = ReplaceIncludesN(qx(text.c_str()), qx(base.c_str()), &missing);
        if (missed)
            for (qx* m = missing.First(); m; m = missing.Next()) missed->push_back(m->ToAnsiString().str());
        return result.ToAnsiString().str();
    }
    testing_support::TempDir dir;
};

// Stands before the path in a report of a missing file. Written as byte escapes, it does not
// depend on the encoding of this source.
const std::string kMissing = "\xCE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2 \xF4\xE0\xE9\xEB: ";

TEST_F(IncludeFiles, ExpandsRelativeNestedAndAbsoluteNames) {
    std::filesystem::create_directory(dir.path() / "sub");
    // Names may stand in single, double or no quotes, with a semicolon or blanks around them, and
    // a backslash works as a separator. A relative name is looked up beside the file that contains
    // it: sub/b.txt asks for c.txt and gets sub/c.txt.
    Write("a.txt", "A1\r\n#include 'sub\\b.txt';\r\nA2");
    Write("sub/b.txt", "B1\r\n#include \"c.txt\"");
    Write("sub/c.txt", "C1");
    const std::string base = dir.file("main.txt");
    EXPECT_EQ(Expand("x\r\n  #include 'a.txt'  \r\ny", base), "x\r\nA1\r\nB1\r\nC1\r\nA2\r\ny");
    EXPECT_EQ(Expand("#include " + dir.file("sub/c.txt"), "/nowhere/main.txt"), "C1");
    Write("empty.txt", "");
    // An empty file takes its whole line with it, so no blank line is left between a and b.
    EXPECT_EQ(Expand("a\r\n#include empty.txt\r\nb", base), "a\r\nb");
}

TEST_F(IncludeFiles, MissingFilesAreNamedAndDropped) {
    std::vector<std::string> missed;
    EXPECT_EQ(Expand("a\r\n#include 'none.txt'\r\nb", "C:\\defs\\main.txt", &missed), "a\r\nb");
    EXPECT_EQ(missed, std::vector<std::string>{kMissing + "C:\\defs\\none.txt"});
    missed.clear();
    Expand("#include 'x.txt'", "", &missed);
    // An empty base has no directory, so the reported path is just the separator and the name.
    EXPECT_EQ(missed, std::vector<std::string>{kMissing + "\\x.txt"});
    missed.clear();
    Expand("#include '\\\\server\\share\\x.txt'", "C:\\defs\\main.txt", &missed);
    // A name that starts with two backslashes is already complete and does not get the base
    // directory in front.
    EXPECT_EQ(missed, std::vector<std::string>{kMissing + "\\\\server\\share\\x.txt"});
    EXPECT_EQ(Expand("only LF\n#include 'none.txt'\nlost", "C:\\m.txt"), "");
}

TEST_F(IncludeFiles, SelfInclusionStops) {
    Write("self.txt", "S\r\n#include self.txt");
    Write("ring1.txt", "R1\r\n#include ring2.txt");
    Write("ring2.txt", "R2\r\n#include ring1.txt");
    Write("twice.txt", "#include self.txt\r\n#include self.txt");
    std::vector<std::string> missed;
    EXPECT_EQ(Expand("#include self.txt", dir.file("main.txt"), &missed), "S");
    // The refused second entry into self.txt is reported in the same list as a missing file.
    EXPECT_EQ(missed.size(), 1u);
    EXPECT_EQ(Expand("#include ring1.txt", dir.file("main.txt")), "R1\r\nR2");
    // Only a file that is still being expanded is refused. The first self.txt is finished when the
    // second line asks for it, so it is expanded again.
    EXPECT_EQ(Expand("#include twice.txt", dir.file("main.txt")), "S\r\nS");
    EXPECT_EQ(Expand("M\r\n#include main.txt", dir.file("main.txt")), "M");
}

}  // namespace
