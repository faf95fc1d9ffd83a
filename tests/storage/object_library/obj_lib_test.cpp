/*
 * Tests a library of named groups of file entries that is kept as a text file. The text tests pin
 * the format and how leniently it is read; the save tests pin the sequence of moving the old file
 * to a .bak name, writing, reading back and dropping the backup, with faults injected at different
 * steps. Other tests cover noticing that the file was written elsewhere, storing entry paths
 * relative to the list's folder, and inserting, selecting and filtering. The path tests set the
 * list's file name before adding entries, because AddFile shortens a path against the folder known
 * at that moment.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/paths.h"
#include "storage/files/read_fault.h"
#include "storage/object_library/obj_lib.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are on disk. A file that cannot be opened yields an empty
// string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the next step looks at it. Existing content is replaced.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every group as "name: entry|entry", each entry its six fields joined by ",".
std::vector<std::string> Shape(vObjLib& lib) {
    // Selection state, file name and the Modified flag are left out, so two libraries with equal
    // shapes may still differ in those.
    std::vector<std::string> groups;
    for (auto* g = lib.Groups.head; g; g = g->next) {
        std::string text = g->item->name.str() + ":";
        for (auto* e = g->item->Items.head; e; e = e->next) {
            const vLibObjRec& r = *e->item;
            text += " " + r.name.str() + "," + r.Info.str() + "," + r.Path.str() + "," + r.Mark.str() + "," +
                    r.Extra.str() + "," + std::to_string(r.Number);
        }
        groups.push_back(text);
    }
    return groups;
}

void Fill(vObjLib& lib) {
    // AddFile takes name, path, info and mark, while the text format puts the info before the
    // path. The first entry leaves Extra and Number untouched, so its saved line shows their
    // defaults, an empty text and 1.
    vObjGroup* drums = lib.AddGroup("Drums");
    drums->AddFile("kick.wav", "\\drums\\kick.wav", "12 Kb", "");
    drums->AddFile("don't.wav", "/abs/don't.wav", "1 Kb", "Melo");
    drums->At(1)->Extra = "x";
    drums->At(1)->Number = -7;
    lib.AddGroup("Empty");
    // These three fields are not part of the text. They are set here so that the round trip can
    // show them coming back as -1, -1 and empty.
    drums->SelRow = 3;
    drums->TopRow = 2;
    drums->SelPath = "\\drums\\kick.wav";
}

TEST(ObjLibText, WritesGroupsAndSixFieldsPerEntryAndReadsThemBack) {
    vObjLib lib;
    Fill(lib);
    // Fields are joined by stars, so an empty Mark and an empty Extra leave three stars in a row
    // before the number: "kick.wav***1".
    const std::string text = lib.SaveToText().str();
    EXPECT_EQ(text,
              "<GRP name=\"Drums\">\nkick.wav*12 Kb*\\drums\\kick.wav***1\n"
              "don't.wav*1 Kb*/abs/don't.wav*Melo*x*-7\n</GRP>\n<GRP name=\"Empty\">\n</GRP>\n");
    vObjLib back;
    ASSERT_TRUE(back.LoadFrom(AnsiString(text), false));
    EXPECT_EQ(Shape(back), Shape(lib));
    // Loading adds groups and entries, yet the result must not count as an unsaved change.
    EXPECT_FALSE(back.Modified);
    const vObjGroup* drums = back.Groups[0];
    EXPECT_EQ(drums->SelRow, -1);
    EXPECT_EQ(drums->TopRow, -1);
    EXPECT_TRUE(drums->SelPath.IsEmpty());
    EXPECT_EQ(back.Current, nullptr);
}

TEST(ObjLibText, ReadingRules) {
    struct Case {
        const char* text;
        std::vector<std::string> shape;
    };
    const std::vector<Case> cases = {
        // five fields dropped, seven keep six
        {"<GRP name=\"A\">\na*b*c*d*e\na*b*c*d*e*5*junk\n</GRP>\n", {"A: a,b,c,d,e,5"}},
        // the number: empty, letters, digits then a letter, blanks and a sign
        {"<GRP name=\"A\">\nn*i*p*m*x*\nn*i*p*m*x*abc\nn*i*p*m*x*12a\nn*i*p*m*x* -3\n</GRP>\n",
         {"A: n,i,p,m,x,1 n,i,p,m,x,0 n,i,p,m,x,12 n,i,p,m,x,-3"}},
        // a name of no characters makes no group, its entries are ignored up to its end line
        {"<GRP name=\"\">\nq*i*p*m*x*1\n</GRP>\n<GRP name=\"B\">\nb*i*p*m*x*1\n</GRP>\n", {"B: b,i,p,m,x,1"}},
        // A without its end line swallows the group line of B and B's entries
        {"<GRP name=\"A\">\na*i*p*m*x*1\n<GRP name=\"B\">\nb*i*p*m*x*2\n", {"A: a,i,p,m,x,1 b,i,p,m,x,2"}},
        // CR LF ends, and lines outside a group, and a group line without a blank after GRP
        {"junk\r\n<GRP name=\"A\">\r\na*i*p*m*x*4\r\n</GRP>\r\n<GRPname=\"C\">\n", {"A: a,i,p,m,x,4"}},
        // the first name=" counts, and the name runs to the next quote
        {"<GRP x name=\"A b\" name=\"C\">\n</GRP>garbage\n\n\n", {"A b:"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        vObjLib lib;
        // A group held beforehand shows that loading without append clears the library first, even
        // when the text is empty and brings no groups.
        lib.AddGroup("old");
        // Malformed lines are skipped or read in part and never turn the answer into false; the
        // difference shows only in the resulting shape.
        EXPECT_TRUE(lib.LoadFrom(AnsiString(c.text), false));
        EXPECT_EQ(Shape(lib), c.shape) << c.text;
    }
}

TEST(ObjLibText, AppendKeepsTheGroupsHeld) {
    vObjLib lib;
    lib.AddGroup("old");
    lib.LoadFrom("<GRP name=\"new\">\n</GRP>\n", true);
    EXPECT_EQ(Shape(lib), (std::vector<std::string>{"old:", "new:"}));
}

TEST(ObjLibSave, SafeSaveReplacesTheBackupAndLeavesNoneWhenTheFileReadsBack) {
    testing_support::TempDir temp;
    const std::string name = temp.file("songs.QDiList");
    WriteFile(name, "old list");
    // A backup from an earlier save must not block moving the current file to the same name.
    WriteFile(name + ".bak", "older backup");
    vObjLib lib;
    Fill(lib);
    lib.Modified = true;
    ASSERT_TRUE(lib.SaveTo(AnsiString(name)));
    EXPECT_FALSE(lib.Modified);
    EXPECT_EQ(ReadFile(name), lib.SaveToText().str());
    EXPECT_FALSE(fs::exists(name + ".bak"));
    EXPECT_EQ(lib.FileName.str(), name);
    // The folder keeps its closing separator, which the path tests below rely on too.
    EXPECT_EQ(lib.Folder.str(), temp.path().string() + "/");

    vObjLib read;
    read.LoadFromFile(AnsiString(name), false);
    EXPECT_EQ(Shape(read), Shape(lib));
    EXPECT_EQ(read.FileName.str(), name);
}

TEST(ObjLibSave, AnEmptyListIsAnEmptyFileBesideTheBackupOfTheOldOne) {
    testing_support::TempDir temp;
    const std::string name = temp.file("l.QDiList");
    WriteFile(name, "old list");
    vObjLib lib;
    lib.Clear();
    ASSERT_TRUE(lib.SaveTo(AnsiString(name)));
    // An empty library writes no bytes, so reading it back cannot confirm any group. The backup
    // therefore stays, in contrast to the test above.
    EXPECT_EQ(ReadFile(name), "");
    EXPECT_EQ(ReadFile(name + ".bak"), "old list");
}

TEST(ObjLibSave, AFailedWriteAnswersFalseKeepsModifiedAndTheOldFile) {
    testing_support::TempDir temp;
    vObjLib lib;
    Fill(lib);
    lib.Modified = true;
    // a folder that cannot hold files: a file stands where it should be
    WriteFile(temp.file("plain"), "");
    EXPECT_FALSE(lib.SaveTo(AnsiString(temp.file("plain") + "/x.QDiList")));
    EXPECT_TRUE(lib.Modified);
    // a disk that fills up in the middle of the write
    const std::string name = temp.file("full.QDiList");
    WriteFile(name, "old list");
    {
        // The first group line alone takes 19 bytes, so a limit of 16 breaks the write inside it.
        // The limit ends with the block, before the files are examined.
        testing_support::FileSizeLimit limit(16);
        EXPECT_FALSE(lib.SaveTo(AnsiString(name)));
    }
    EXPECT_TRUE(lib.Modified);
    // After the failure the old content is under its own name again and no backup is left behind,
    // so a failed write looks as if no save had been tried.
    EXPECT_EQ(ReadFile(name), "old list");
    EXPECT_FALSE(fs::exists(name + ".bak"));
}

// The old file cannot be moved aside (a folder holds its backup name; a read-only folder does
// that too, but not for root, who runs the tests) and the disk fills up in the middle of the
// write: the old list stays whole.
TEST(ObjLibSave, AFailedWriteLeavesTheOldFileWholeWhenItCannotBeMovedAside) {
    testing_support::TempDir temp;
    const std::string name = temp.file("songs.QDiList");
    vObjLib old;
    Fill(old);
    ASSERT_TRUE(old.SaveTo(AnsiString(name)));
    const std::string oldText = ReadFile(name);
    // Makes sure the old list is well above the limit of 40 set below. The text from Fill has 127
    // bytes, so writing straight over the file would visibly damage it.
    ASSERT_GT(oldText.size(), 100u);
    // The inner folder keeps the backup name occupied by a folder that is not empty, which can
    // neither be replaced by renaming a file onto it nor removed as an empty one.
    fs::create_directories(name + ".bak/held");

    vObjLib lib;
    Fill(lib);
    lib.AddGroup("More");
    lib.Modified = true;
    {
        testing_support::FileSizeLimit limit(40);
        EXPECT_FALSE(lib.SaveTo(AnsiString(name)));
    }
    EXPECT_TRUE(lib.Modified);
    EXPECT_EQ(ReadFile(name), oldText);
    EXPECT_TRUE(fs::is_directory(name + ".bak/held"));
    // The two entries are the list and the folder at its backup name; a temporary file left by the
    // failed save would make a third.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 2);  // no leftovers
    // once the disk has room the list is saved over it
    EXPECT_TRUE(lib.SaveTo(AnsiString(name)));
    // The folder held the backup name when this save began, so saving does not depend on being
    // able to set the old file aside.
    EXPECT_EQ(ReadFile(name), lib.SaveToText().str());
}

// Saves that fail once the old file is moved aside (its read-back fails) leave that file as the
// backup however often they are tried; the save that succeeds drops it, unless the file it
// replaced is one the list could not read.
TEST(ObjLibSave, FailedSavesKeepTheBackupOfTheLastFileUntilOneSucceeds) {
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "a file that could not be read" : "a file that was read");
        testing_support::TempDir temp;
        const std::string name = temp.file("big.QDiList");
        vObjLib old;
        vObjGroup* group = old.AddGroup("A");
        for (int i = 0; i < 1000; ++i) group->AddFile(AnsiString("e" + std::to_string(i)), "p", "", "");
        ASSERT_TRUE(old.SaveTo(AnsiString(name)));
        const std::string oldText = ReadFile(name);

        vObjLib lib;
        {
            std::optional<ReadFault> fault;
            // In the unreadable case the fault has to be in place before the load, so that the
            // list starts without the thousand entries of the file.
            if (unreadable) fault.emplace("big.QDiList", 0, EIO);
            lib.LoadFromFile(AnsiString(name), false);
            EXPECT_EQ(lib.FileUnread, unreadable);
            EXPECT_EQ(lib.Groups.count, unreadable ? 0 : 1);
            lib.AddGroup("B");
            // Replaces a fault set earlier, or sets the first one after a normal load. It applies
            // to the list's own name and not to the .bak name, which the loop still reads.
            fault.emplace("big.QDiList", 0, EIO);
            // On the second attempt the backup already holds the old list. Moving whatever now
            // stands under the list's name over it would lose the last good copy.
            for (int attempt = 1; attempt <= 2; ++attempt) {
                EXPECT_FALSE(lib.SaveTo(AnsiString(name))) << attempt;
                // The cause of the failed read has to survive whatever SaveTo does afterwards, so
                // that a caller can still report it.
                EXPECT_EQ(errno, EIO);
                EXPECT_EQ(ReadFile(name + ".bak"), oldText) << attempt;
            }
        }
        // The fault ended with the block, so this save can read its file back.
        ASSERT_TRUE(lib.SaveTo(AnsiString(name)));
        EXPECT_EQ(ReadFile(name), lib.SaveToText().str());
        EXPECT_FALSE(lib.FileUnread);
        // The new file holds only group B here, because the old entries never reached the library.
        // The backup is their last copy and outlives the successful save.
        if (unreadable) EXPECT_EQ(ReadFile(name + ".bak"), oldText);
        else EXPECT_FALSE(fs::exists(name + ".bak"));
    }
}

// Two lists on one file: each sees what the other wrote, never its own writes.
TEST(ObjLibFile, AListSeesItsFileWrittenElsewhere) {
    testing_support::TempDir temp;
    const std::string name = temp.file("a.QDiList");
    WriteFile(name, "<GRP name=\"A\">\n</GRP>\n");
    vObjLib one, other;
    one.LoadFromFile(AnsiString(name), false);
    other.LoadFromFile(AnsiString(name), false);
    one.AddGroup("B");
    ASSERT_TRUE(one.SaveTo(AnsiString(name)));
    // Saving also records the state of the file just written, so a list does not take its own
    // write for a foreign one.
    EXPECT_FALSE(one.FileLooksChanged());
    EXPECT_FALSE(one.FileChanged());
    EXPECT_TRUE(other.FileLooksChanged());
    EXPECT_TRUE(other.FileChanged());
    other.LoadFromFile(AnsiString(name), false);
    EXPECT_FALSE(other.FileChanged());

    // The same bytes written again are no change, and looked at once.
    const std::string same = ReadFile(name);
    fs::remove(name);
    WriteFile(name, same);
    // Moves the time on by a second, so the rewritten file differs in its timestamp even where the
    // clock is too coarse to separate the two writes.
    fs::last_write_time(name, fs::last_write_time(name) + std::chrono::seconds(1));
    // The order of these three checks matters. The quick look sees the new timestamp; FileChanged
    // compares the content, finds it equal and remembers the new state; only then does the quick
    // look answer false.
    EXPECT_TRUE(other.FileLooksChanged());
    EXPECT_FALSE(other.FileChanged());
    EXPECT_FALSE(other.FileLooksChanged());
    fs::remove(name);
    EXPECT_FALSE(other.FileChanged()) << "a missing file is written again by the next save";
}

TEST(ObjLibFile, AMissingFileOrAFolderChangesNothing) {
    testing_support::TempDir temp;
    fs::create_directory(temp.path() / "folder.QDiList");
    vObjLib lib;
    Fill(lib);
    lib.Modified = true;
    lib.LoadFromFile("/no/such/list.QDiList", false);
    lib.LoadFromFile(AnsiString(temp.file("folder.QDiList")), false);
    // Both groups from Fill are still there: a load that finds no readable file must not clear the
    // library first, although append is off.
    EXPECT_EQ(lib.Groups.count, 2);
    EXPECT_TRUE(lib.FileName.IsEmpty());
    EXPECT_TRUE(lib.Modified);
    // a folder in the list's place is neither moved aside nor replaced
    EXPECT_FALSE(lib.SaveTo(AnsiString(temp.file("folder.QDiList"))));
    EXPECT_TRUE(fs::is_directory(temp.path() / "folder.QDiList"));
    EXPECT_FALSE(fs::exists(temp.path() / "folder.QDiList.bak"));
    EXPECT_TRUE(lib.Modified);
}

TEST(ObjLibPaths, FilesUnderTheFolderAreStoredRelativeAndResolveAgainstIt) {
    vObjLib lib;
    lib.SetFileName("C:\\Lists\\songs.QDiList");
    EXPECT_EQ(lib.Folder.str(), "C:\\Lists\\");
    vObjGroup* group = lib.AddGroup("g");
    // The folder is cut off but its last separator stays, so a leading backslash marks a path
    // relative to the list. A file outside the folder keeps its full path.
    EXPECT_EQ(group->AddFile("k", "C:\\Lists\\Drums\\Kick.wav", "", "")->Path.str(), "\\Drums\\Kick.wav");
    EXPECT_EQ(group->AddFile("k", "D:\\Kick.wav", "", "")->Path.str(), "D:\\Kick.wav");
    // Folder and stored path both bring a separator, and the result has just one. A bare name
    // without a leading backslash is returned unchanged.
    EXPECT_EQ(group->ResolvePath("\\drums\\kick.wav").str(), "C:\\Lists\\drums\\kick.wav");
    EXPECT_EQ(group->ResolvePath("kick.wav").str(), "kick.wav");
    EXPECT_EQ(group->ResolvePath("").str(), "");

    lib.SetFileName("/home/u/Lists/a.QDiList");
    EXPECT_EQ(group->AddFile("k", "/home/u/Lists/Sub/K.wav", "", "")->Path.str(), "\\Sub\\K.wav");
    // The result may mix both kinds of separator. It is not meant for opening directly; the tests
    // below pass it through winpath::ForOpening first.
    EXPECT_EQ(group->ResolvePath("\\Sub\\K.wav").str(), "/home/u/Lists\\Sub\\K.wav");
}

// A folder whose name differs from the list's only in case is another folder: an entry of a
// file there opens that file.
TEST(ObjLibPaths, AFolderDifferingInCaseIsNotTheListsFolder) {
    testing_support::TempDir temp;
    for (const char* folder : {"lists", "Lists"}) {
        fs::create_directories(temp.path() / folder);
        // Each file contains the name of its folder, so the content read later tells which of the
        // two was opened. This needs a file system that distinguishes case.
        WriteFile(temp.file(std::string(folder) + "/k.wav"), folder);
    }
    vObjLib lib;
    lib.SetFileName(AnsiString(temp.file("lists/a.QDiList")));
    vObjGroup* group = lib.AddGroup("g");
    for (const char* folder : {"Lists", "lists"}) {
        const vLibObjRec* entry = group->AddFile("k", AnsiString(temp.file(std::string(folder) + "/k.wav")), "", "");
        EXPECT_EQ(ReadFile(winpath::ForOpening(group->ResolvePath(entry->Path).str())), folder);
    }
    // Index 1 is the entry from "lists", the list's own folder, which the second loop adds last.
    EXPECT_EQ(group->At(1)->Path.str(), "\\k.wav");
}

TEST(ObjLibPaths, AListSavedIntoAnotherFolderResolvesItsEntriesThere) {
    testing_support::TempDir temp;
    fs::create_directories(temp.path() / "one" / "Drums");
    fs::create_directories(temp.path() / "two" / "Drums");
    // Only the second folder contains the file, so opening it succeeds only if the entry resolves
    // against the place the list was saved to.
    WriteFile(temp.file("two/Drums/Kick.wav"), "k");
    vObjLib lib;
    lib.SetFileName(AnsiString(temp.file("one/a.QDiList")));
    vObjGroup* group = lib.AddGroup("g");
    group->AddFile("Kick.wav", AnsiString(temp.file("one/Drums/Kick.wav")), "", "");
    ASSERT_TRUE(lib.SaveTo(AnsiString(temp.file("two/a.QDiList"))));
    // The stored path is not rewritten by the save. It stays relative, and what changes is the
    // folder it is resolved against.
    EXPECT_EQ(group->At(0)->Path.str(), "\\Drums\\Kick.wav");
    std::ifstream opened(winpath::ForOpening(group->ResolvePath(group->At(0)->Path).str()));
    EXPECT_TRUE(opened.good());
}

TEST(ObjLibPaths, AColonInTheListsNameIsPartOfTheName) {
    testing_support::TempDir temp;
    fs::create_directories(temp.path() / "Drums");
    WriteFile(temp.file("Drums/Kick.wav"), "k");
    const std::string name = temp.file("songs:v2.QDiList");
    WriteFile(name, "<GRP name=\"A\">\nKick.wav*1 Kb*\\Drums\\Kick.wav***1\n</GRP>\n");
    vObjLib lib;
    lib.LoadFromFile(AnsiString(name), false);
    // The folder must end at the last slash. Cutting at the colon would make "songs:" part of the
    // folder and break the relative entry.
    EXPECT_EQ(lib.Folder.str(), temp.path().string() + "/");
    ASSERT_EQ(lib.Groups.count, 1);
    std::ifstream opened(winpath::ForOpening(lib.Groups[0]->ResolvePath(lib.Groups[0]->At(0)->Path).str()));
    EXPECT_TRUE(opened.good());
    // a drive still ends the folder
    lib.SetFileName("C:songs.QDiList");
    EXPECT_EQ(lib.Folder.str(), "C:");
}

TEST(ObjLibPaths, AListWrittenOnWindowsResolvesItsLowerCaseRelativePaths) {
    testing_support::TempDir temp;
    fs::create_directories(temp.path() / "Drums");
    WriteFile(temp.file("Drums/Kick.wav"), "k");
    const std::string name = temp.file("old.qdilist");
    WriteFile(name, "<GRP name=\"A\">\r\nkick.wav*1 Kb*\\drums\\kick.wav***1\r\n</GRP>\r\n");
    vObjLib lib;
    lib.LoadFromFile(AnsiString(name), false);
    ASSERT_EQ(lib.Groups.count, 1);
    vObjGroup* group = lib.Groups[0];
    ASSERT_EQ(group->Count(), 1);
    EXPECT_EQ(group->At(0)->Number, 1);
    // The entry says \drums\kick.wav while the disk has Drums/Kick.wav, so ForOpening has to find
    // the existing spelling. Where both spellings exist, the exact one is used, as the test with
    // "lists" and "Lists" shows.
    std::ifstream opened(winpath::ForOpening(group->ResolvePath(group->At(0)->Path).str()));
    EXPECT_TRUE(opened.good());
}

TEST(ObjLibEntries, AddFileInsertsAtTheBrowsersPosition) {
    struct Case {
        int pos;
        int held;
        std::string order;
    };
    // A new entry goes behind the row given: position 0 of three gives "0n12". With -1, or a
    // position that has no row, it goes to the end.
    for (const Case& c : std::vector<Case>{{-1, 3, "012n"}, {0, 3, "0n12"}, {0, 0, "n"}, {2, 3, "01n2"},
                                           {3, 3, "012n"}, {4, 3, "012n"}}) {
        vObjLib lib;
        vObjGroup* group = lib.AddGroup("g");
        for (int i = 0; i < c.held; ++i) group->AddFile(AnsiString(std::to_string(i)), "p", "", "");
        // Set after the loop, because the entries held must first arrive in plain order.
        lib.InsertPos = c.pos;
        group->AddFile("n", "p", "", "");
        std::string order;
        for (auto* e = group->Items.head; e; e = e->next) order += e->item->name.str();
        EXPECT_EQ(order, c.order) << c.pos;
        EXPECT_EQ(group->At(0)->Number, 1);
        EXPECT_EQ(group->IndexOf(group->At(group->Count() - 1)), group->Count() - 1);
    }
}

TEST(ObjLibGroups, NamesSelectionAndFilter) {
    vObjLib lib;
    lib.AddGroup("New 1");
    lib.AddGroup("New 3");
    // The lowest free number is taken, so the gap between 1 and 3 is filled.
    EXPECT_EQ(lib.MakeGroupName("New ").str(), "New 2");
    // A percent sign in the prefix has to come through literally and not act as a format
    // directive.
    EXPECT_EQ(lib.MakeGroupName("50% ").str(), "50% 1");
    EXPECT_EQ(lib.UniqueGroupName("%s").str(), "");
    vObjGroup* first = lib.AddGroup("Twin");
    lib.AddGroup("Twin");
    // Row 3 is the second "Twin", yet Current becomes the first one in row 2: groups that share a
    // name resolve to the first.
    EXPECT_TRUE(lib.SelectGroup(3));
    EXPECT_EQ(lib.Current, first);
    EXPECT_FALSE(lib.SelectGroup(4));
    EXPECT_EQ(lib.Current, first);
    EXPECT_FALSE(lib.SelectGroupByName("twin"));

    vLibObjRec entry;
    entry.name = "Piano Melody.WAV";
    entry.Mark = "Melo";
    entry.Info = "12 KB";
    struct Case {
        const char* search;
        const char* name;
        const char* mark;
        const char* info;
        bool passes;
    };
    // A search text switches the masks off, as "melody" passing beside the mask "zzz" shows. It is
    // looked up in the lower-cased name and in the mark as stored, but not in the info. Without
    // it, an empty mask accepts anything and a failing mask rejects the entry. Name and info are
    // lower-cased before matching and the masks are not, so "Piano*" cannot match.
    for (const Case& c : std::vector<Case>{{"", "", "", "", true},
                                           {"", "piano*", "", "", true},
                                           {"", "Piano*", "", "", false},
                                           {"", "", "*melo*", "", false},  // the mark keeps its capital
                                           {"", "", "?elo", "", true},
                                           {"", "", "", "*kb", true},
                                           {"", "*.wav", "?elo", "1?*", true},
                                           {"melody", "zzz", "", "", true},
                                           {"melo", "", "", "", true},
                                           {"Melo", "", "", "", true},  // found in the mark as stored
                                           {"kb", "", "", "", false}}) {
        lib.SearchText = c.search;
        lib.NameMask = c.name;
        lib.MarkMask = c.mark;
        lib.InfoMask = c.info;
        EXPECT_EQ(lib.Matches(entry), c.passes) << c.search << "|" << c.name << "|" << c.mark << "|" << c.info;
    }
}

}  // namespace
