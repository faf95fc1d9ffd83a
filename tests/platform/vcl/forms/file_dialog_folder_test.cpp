/*
 * Drives the folder model of the file dialog without a window: what it lists, how masks match, how
 * it moves between folders and what typed text leads to. The fixture builds real folders and
 * files, and a FileDialogRequest made from them starts each FileDialogFolder. The model remembers
 * its current folder, so the calls of a test build on one another. Take answers with an Outcome
 * and puts full paths into the vector it is given.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/codepage.h"
#include "platform/x11/file_dialog_folder.h"
#include "support/temp_dir.h"

namespace {

using Outcome = FileDialogFolder::Outcome;

// A folder with two subfolders and files of several kinds, some of which the dialog hides.
class FileDialogFolderTest : public ::testing::Test {
protected:
    // The tests compare paths as text, so the root is resolved first in case the temporary folder
    // is reached through a link. The folders are made before the files because Drums/tom.wav needs
    // its parent to exist.
    void SetUp() override {
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(temp_.path().c_str(), resolved), nullptr);
        root_ = resolved;
        std::filesystem::create_directory(root_ + "/Drums");
        std::filesystem::create_directory(root_ + "/bass");
        for (const char* name : {"snare.wav", "Kick.WAV", "notes.txt", ".hidden.wav", "Drums/tom.wav",
                                 "\xd0\xb7\xd0\xb2\xd1\x83\xd0\xba.wav",    // "звук", Cyrillic
                                 "\xe6\x97\xa5.wav"})                     // no Windows-1251 spelling
            std::ofstream(root_ + "/" + name) << "x";
    }
    // The filter index counts from 1, so the requests start on "Waves". The default extension is
    // given without its dot.
    FileDialogRequest Request(const std::string& initialDir, TOpenOptions options = 0) const {
        return FileDialogRequest{false, "Open", "Waves|*.wav|Everything|*.*", 1, "", AnsiString(initialDir), "wav",
                                 options};
    }
    // A folder gets a slash at the end, so a folder and a file of the same name would not compare
    // equal.
    static std::vector<std::string> Names(const FileDialogFolder& folder) {
        std::vector<std::string> names;
        for (const FileDialogEntry& e : folder.Entries()) names.push_back(e.name.str() + (e.folder ? "/" : ""));
        return names;
    }

    testing_support::TempDir temp_;
    std::string root_;
};

TEST_F(FileDialogFolderTest, ListsFoldersFirstThenTheFilesOfTheFilterInNameOrder) {
    FileDialogFolder folder(Request(root_));
    EXPECT_EQ(folder.Folder(), root_);
    // The disk holds UTF-8, but entries carry Windows-1251 text, so the expected name is
    // converted. The name with no such spelling is left out under both filters.
    const std::string zvuk = cp1251::FromUtf8("\xd0\xb7\xd0\xb2\xd1\x83\xd0\xba.wav");
    // The order ignores case: by byte value "Drums" would come before "bass". Folders stay listed
    // whatever the filter says, and the hidden file does not appear.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"../", "bass/", "Drums/", "Kick.WAV", "snare.wav", zvuk}));
    folder.SetFilterIndex(2);
    EXPECT_EQ(folder.FilterIndex(), 2);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"../", "bass/", "Drums/", "Kick.WAV", "notes.txt", "snare.wav", zvuk}));
    folder.SetFilterIndex(3);
    EXPECT_EQ(folder.FilterIndex(), 2) << "an index past the filters changes nothing";
}

TEST(FileDialogMask, MatchesAsTheWildcardsSay) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // "*.*" takes a name without a dot, and "?" stands for exactly one character, so "kit10.prf"
    // fails against "kit?.prf". In Windows-1251 the bytes c0 c1 are the capitals of e0 e1, so
    // folding only ASCII letters would miss that case.
    const Case cases[] = {
        {"kick.wav", "*.wav", true},  {"KICK.WAV", "*.wav", true},   {"kick.wave", "*.wav", false},
        {"kick", "*.*", true},        {"a.b.c", "*.c", true},        {"kit1.prf", "kit?.prf", true},
        {"kit10.prf", "kit?.prf", false}, {"", "*", true},           {"abc", "a*b*c", true},
        {"abd", "a*b*c", false},      {"\xc0\xc1.txt", "\xe0\xe1.*", true},  // Cyrillic letters, either case
    };
    for (const Case& c : cases) EXPECT_EQ(FileNameMatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

TEST_F(FileDialogFolderTest, MovesIntoFoldersAndUpAndStaysWhereAFolderCannotBeOpened) {
    FileDialogFolder folder(Request(root_));
    ASSERT_TRUE(folder.Open("Drums"));
    EXPECT_EQ(folder.Folder(), root_ + "/Drums");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"../", "tom.wav"}));
    ASSERT_TRUE(folder.Open(".."));
    EXPECT_EQ(folder.Folder(), root_);
    // A failed Open must leave the current folder as it was, whether the name is missing or
    // belongs to a file.
    EXPECT_FALSE(folder.Open("missing"));
    EXPECT_FALSE(folder.Open("snare.wav"));
    EXPECT_EQ(folder.Folder(), root_);
    ASSERT_TRUE(folder.Open("/"));
    EXPECT_EQ(folder.Folder(), "/");
    EXPECT_NE(Names(folder).front(), "../") << "the top has nothing above it";
}

TEST_F(FileDialogFolderTest, StartsInTheFolderOfTheFileNameWhenInitialDirIsNoFolder) {
    // The initial folder does not exist, so the path in fileName supplies the folder and its last
    // part becomes the proposed name.
    FileDialogRequest request = Request(root_ + "/missing");
    request.fileName = AnsiString(root_ + "/Drums/tom.wav");
    FileDialogFolder folder(request);
    EXPECT_EQ(folder.Folder(), root_ + "/Drums");
    EXPECT_EQ(folder.StartName(), "tom.wav");
}

TEST_F(FileDialogFolderTest, TypedTextOpensAFolderOrNamesTheFilesChosen) {
    // The order of these calls matters: "bass" comes last because it moves the current folder,
    // against which the short names before it are resolved.
    FileDialogFolder single(Request(root_, ofFileMustExist));
    std::vector<AnsiString> chosen;
    EXPECT_EQ(single.Take("  ", chosen), Outcome::Nothing);
    EXPECT_EQ(single.Take("snare.wav", chosen), Outcome::Chosen);
    EXPECT_EQ(chosen, std::vector<AnsiString>{AnsiString(root_ + "/snare.wav")});
    EXPECT_EQ(single.Take("snare", chosen), Outcome::Chosen) << "counted with the default extension";
    EXPECT_EQ(single.Take("ghost", chosen), Outcome::Missing);
    // On Missing, the vector holds the path as typed, without the default extension that was also
    // tried.
    EXPECT_EQ(chosen, std::vector<AnsiString>{AnsiString(root_ + "/ghost")});
    EXPECT_EQ(single.Take(root_ + "/Drums/tom.wav", chosen), Outcome::Chosen);
    EXPECT_EQ(chosen, std::vector<AnsiString>{AnsiString(root_ + "/Drums/tom.wav")});
    EXPECT_EQ(single.Take("bass", chosen), Outcome::Opened);
    EXPECT_EQ(single.Folder(), root_ + "/bass");

    FileDialogFolder multi(Request(root_, ofAllowMultiSelect | ofFileMustExist));
    // TypedFor and Take must agree on the quoting: each name is quoted, so names with blanks can
    // be told apart when the text is split again.
    const std::string typed = FileDialogFolder::TypedFor({"snare.wav", "Kick.WAV"});
    EXPECT_EQ(typed, "\"snare.wav\" \"Kick.WAV\"");
    EXPECT_EQ(multi.Take(typed, chosen), Outcome::Chosen);
    EXPECT_EQ(chosen, (std::vector<AnsiString>{AnsiString(root_ + "/snare.wav"), AnsiString(root_ + "/Kick.WAV")}));
    // One missing name spoils the whole choice, and only that name is reported, not the file that
    // exists.
    EXPECT_EQ(multi.Take("\"snare.wav\" \"gone.wav\"", chosen), Outcome::Missing);
    EXPECT_EQ(chosen, std::vector<AnsiString>{AnsiString(root_ + "/gone.wav")});

    FileDialogFolder save(Request(root_));
    // The blank does not split the text here: "new take" stays one name, and no extension is added
    // to it.
    EXPECT_EQ(save.Take("new take", chosen), Outcome::Chosen) << "a name of no file is fine without ofFileMustExist";
    EXPECT_EQ(chosen, std::vector<AnsiString>{AnsiString(root_ + "/new take")});
}

}  // namespace
