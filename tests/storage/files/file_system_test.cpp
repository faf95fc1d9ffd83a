/*
 * Checks the functions that work on whole folders: creating paths, cleaning by mask, deleting a
 * group of files together, walking a tree, testing paths and asking for a file name. Most tests
 * build a small tree in a temporary folder, make one call and compare the complete set of names
 * left or reported, so an extra entry fails as surely as a missing one. Faults and dialog answers
 * are set up before the call they act on. The walking functions differ in how they treat case,
 * hidden files and the flag of the folder callback, and the expected sets record these
 * differences.
 */
#include "storage/files/file_system.h"

#include "delete_fault.h"
#include "file_bytes.h"
#include "listing_fault.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/win/windows/message_box.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Lists everything below root by relative path, folders with a trailing slash. A link to a folder
// gets no slash, since is_directory alone would follow it.
std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.insert(fs::relative(e.path(), root).string() + (e.is_directory() && !e.is_symlink() ? "/" : ""));
    return out;
}

// A small library tree: files of several kinds at two levels.
void MakeTree(const fs::path& root) {
    // The folders come first because WriteBytes cannot create them. The folder other.wav looks
    // like a wave file to a mask, and Sound.WAV and .hidden.wav test case and hidden names.
    fs::create_directories(root / "sub" / "deep");
    fs::create_directories(root / "other.wav");
    for (const char* name : {"a.wav", "b.txt", "Sound.WAV", "sub/c.wav", "sub/d.txt", "sub/deep/e.wav", "other.wav/f.txt",
                             ".hidden.wav"})
        WriteBytes((root / name).string(), "x");
}

TEST(ForceDirs, CreatesEveryMissingLevel) {
    TempDir dir;
    const std::string target = (dir.path() / "a" / "b").string() + "\\";
    EXPECT_TRUE(ForceDirs(qx(target.c_str())));
    EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b"));
    // A path that already exists is a success, so callers need not check first.
    EXPECT_TRUE(ForceDirs(qx(target.c_str())));
    // Backslashes separate too, and a folder differing in case is the same folder.
    EXPECT_TRUE(ForceDirs(qx((dir.path().string() + "\\A\\b\\c").c_str())));
    // The folder c must appear below the existing a/b and not in a new folder A.
    EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b" / "c"));
    EXPECT_TRUE(ForceDirsW(WideString(AnsiString((dir.path() / "w" / "x").string().c_str()))));
    EXPECT_TRUE(fs::is_directory(dir.path() / "w" / "x"));

    // An empty path is refused, while a bare drive has nothing to create and succeeds.
    EXPECT_FALSE(ForceDirs(qx("")));
    EXPECT_FALSE(ForceDirsW(WideString()));
    EXPECT_TRUE(ForceDirs(qx("C:")));
    EXPECT_TRUE(ForceDirs(qx("C:\\")));
}

TEST(ForceDirs, AFileInTheWayFails) {
    TempDir dir;
    WriteBytes(dir.file("file"), "x");
    // A file blocks the path both as its last part and as a parent.
    EXPECT_FALSE(ForceDirs(qx(dir.file("file").c_str())));
    EXPECT_FALSE(ForceDirs(qx((dir.file("file") + "/below").c_str())));
    EXPECT_FALSE(ForceDirsW(WideString(AnsiString(dir.file("file").c_str()))));
}

TEST(ForceDirs, LeadingBackslashesMakeThePathRelative) {
    TempDir dir;
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    // The leading backslashes are dropped, so the folders appear below the current one. EXPECT and
    // not ASSERT lets the test go on and restore the current folder even when this fails.
    EXPECT_TRUE(ForceDirs(qx("\\\\rel\\x")));
    fs::current_path(old);
    EXPECT_TRUE(fs::is_directory(dir.path() / "rel" / "x"));
}

TEST(DirectoryClean, MaskSelectsFilesAndFolders) {
    TempDir dir;
    MakeTree(dir.path());
    // The mask also decides which folders are entered: sub does not match, so sub/c.wav stays,
    // while the hidden wave in the top folder goes.
    EXPECT_EQ(DirectoryClean(dir.path().string().c_str(), "*.wav", false), 0);
    // Matching files go, case ignored; other.wav is entered, but its content does not match: it
    // stays, and that is no failure.
    EXPECT_EQ(Tree(dir.path()),
              (std::set<std::string>{"b.txt", "sub/", "sub/c.wav", "sub/d.txt", "sub/deep/", "sub/deep/e.wav",
                                     "other.wav/", "other.wav/f.txt"}));

    // Here *.* matches names without a dot too, such as sub, and with true the emptied folder
    // itself is deleted.
    DirectoryClean((dir.path().string() + "\\").c_str(), "*.*", true);
    EXPECT_FALSE(fs::exists(dir.path()));
    // Puts the folder back, since the TempDir object still stands for it.
    fs::create_directories(dir.path());
}

TEST(DirectoryClean, NothingMatchingLeavesTheFolder) {
    TempDir dir;
    fs::create_directories(dir.path() / "empty");
    // Even with true the folder stays when it held nothing that matched.
    DirectoryClean((dir.path() / "empty").string().c_str(), "*.*", true);
    EXPECT_TRUE(fs::is_directory(dir.path() / "empty"));
}

TEST(DirectoryClean, SymbolicLinksAreDeletedNotFollowed) {
    TempDir dir;
    fs::create_directories(dir.path() / "outside");
    WriteBytes(dir.file("outside/keep.wav"), "x");
    fs::create_directories(dir.path() / "clean");
    fs::create_directory_symlink(dir.path() / "outside", dir.path() / "clean" / "link");
    fs::create_symlink(dir.path() / "outside" / "keep.wav", dir.path() / "clean" / "file.wav");
    // One link leads to a folder and one to a file. Both go along with the cleaned folder, but
    // what they point to must survive.
    DirectoryClean((dir.path() / "clean").string().c_str(), "*.*", true);
    EXPECT_FALSE(fs::exists(dir.path() / "clean"));
    EXPECT_TRUE(fs::exists(dir.path() / "outside" / "keep.wav"));
    // A mask cannot reach out of the folder either.
    fs::create_directories(dir.path() / "clean2");
    DirectoryClean((dir.path() / "clean2").string().c_str(), "../outside/*", false);
    EXPECT_TRUE(fs::exists(dir.path() / "outside" / "keep.wav"));
}

// An instrument's folder deleted all or none: a file the system will not move aside (one it
// may not change, a folder that does not list) leaves every file as it was; one it will not
// delete once all are aside stays there, in the hidden folder it names, and the rest go.
TEST(DeleteFilesTogether, DeletesEveryMatchingFileOrNone) {
    const std::map<std::string, std::string> group = {
        {"Keys.WAV", "keys"}, {"pad.wav", "pad"}, {"body.qdi", "body"}, {"notes.txt", "notes"}};
    // In the last case error and removed are both set: the group is gone from its folder, yet one
    // file could not be deleted. A caller must therefore not read an error as nothing having
    // happened.
    const struct {
        const char* what;
        // A function and not an object, because a DeleteFault installs its hook when built and
        // only one may live at a time. Each fault is thus created when its case runs, and
        // std::in_place builds it directly in the optional, as it cannot be copied.
        std::optional<DeleteFault> (*fault)();
        bool listingFails;
        int error;
        bool removed;
        std::set<std::string> left;  // of the group, in the folder
        const char* aside;           // the file kept aside, if any
    } cases[] = {
        {"every file goes", [] { return std::optional<DeleteFault>(); }, false, 0, true, {"notes.txt"}, nullptr},
        {"the instrument file may not be moved",
         [] { return std::optional<DeleteFault>(std::in_place, "body.qdi", DeleteFault::kAside, EPERM); }, false,
         EPERM, false, {"Keys.WAV", "pad.wav", "body.qdi", "notes.txt"}, nullptr},
        {"a wave may not be moved",
         [] { return std::optional<DeleteFault>(std::in_place, "pad.wav", DeleteFault::kAside, EACCES); }, false,
         EACCES, false, {"Keys.WAV", "pad.wav", "body.qdi", "notes.txt"}, nullptr},
        {"the folder does not list", [] { return std::optional<DeleteFault>(); }, true, EIO, false,
         {"Keys.WAV", "pad.wav", "body.qdi", "notes.txt"}, nullptr},
        {"a wave does not delete once aside",
         [] { return std::optional<DeleteFault>(std::in_place, "keys.wav", DeleteFault::kDelete, EIO); }, false, EIO,
         true, {"notes.txt"}, "Keys.WAV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path folder = dir.path() / "00.i";
        // A folder whose name matches *.wav, which must be left alone.
        fs::create_directories(folder / "kept.wav");
        for (const auto& [name, bytes] : group) WriteBytes((folder / name).string(), bytes);
        // Built after the files are written; it lives to the end of this round, so its hook is
        // gone before the next case.
        const std::optional<DeleteFault> fault = c.fault();
        std::optional<ListingFault> listing;
        // Makes the listing of the folder fail, so the call cannot know the whole group and must
        // delete nothing.
        if (c.listingFails) listing.emplace("00.i", 0, EIO);
        const vFilesDelete done = DeleteFilesTogether(folder.string().c_str(), {"*.wav", "*.qdi"});
        if (fault) {
            // Proves that the fault was really met; otherwise a wrong file name in the table would
            // let the case pass for no reason.
            EXPECT_GT(fault->Hits(), 0);
        }
        EXPECT_EQ(done.error, c.error);
        EXPECT_EQ(done.removed, c.removed);
        EXPECT_EQ(done.folder.str(), folder.string());
        for (const auto& [name, bytes] : group) {
            const bool left = c.left.count(name) != 0;
            EXPECT_EQ(fs::exists(folder / name), left) << name;
            if (left) {
                // A file moved aside and put back must hold its own bytes, not those of another
                // file in the group.
                EXPECT_EQ(ReadBytes((folder / name).string()), bytes) << name;
            }
        }
        EXPECT_TRUE(fs::is_directory(folder / "kept.wav")) << "a folder is no file of the group";
        std::set<std::string> hidden;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(".")) hidden.insert(entry.path().string());
        EXPECT_EQ(done.keptAside, c.aside ? 1 : 0);
        if (c.aside) {
            // The hidden folder that the result names must be the only one left. ASSERT stops
            // here, before a file is read from a wrong path.
            ASSERT_EQ(hidden, std::set<std::string>{done.asideFolder.str()});
            EXPECT_EQ(ReadBytes((fs::path(done.asideFolder.str()) / c.aside).string()), group.at(c.aside));
        } else {
            EXPECT_TRUE(hidden.empty()) << "no hidden folder stays";
        }
    }
    // A folder that does not exist has nothing to delete, which is no error.
    const vFilesDelete missing = DeleteFilesTogether((fs::temp_directory_path() / "no such folder").string().c_str(), {"*"});
    EXPECT_EQ(missing.error, 0);
}

struct Found {
    std::set<std::string> paths;
    std::string root;
    // Cuts the root and the separator after it: with root /t, the path /t/sub/c.wav becomes
    // sub/c.wav. The root must not end in a separator.
    void Add(const std::string& path) { paths.insert(path.substr(root.size() + 1)); }
};

TEST(ListDirContent, EightBitWalks) {
    TempDir dir;
    MakeTree(dir.path());
    const std::string root = dir.path().string();
    FOBJLIST<qx> masks;
    masks.AddCopy(qx("*.wav"));
    masks.AddCopy(qx("*.txt"));
    Found found{{}, root};
    std::set<std::string> folders;
    // The first callback gets the matching files, the second each folder before its content is
    // listed, so that setting skip can leave that content out. Folders are announced whether or
    // not they match a mask.
    ListDirContent(root.c_str(), masks, [&](const AnsiString& p, TSearchRec* r) {
        EXPECT_EQ(r->Attr & faDirectory, 0);
        found.Add(p.str());
    }, [&](const AnsiString& p, bool& skip) {
        folders.insert(p.str());
        skip = p.str().ends_with("deep");
    });
    // Case matters; hidden files are found; the skipped folder reports nothing.
    EXPECT_EQ(found.paths, (std::set<std::string>{"a.wav", "b.txt", ".hidden.wav", "sub/c.wav", "sub/d.txt",
                                                  "other.wav/f.txt"}));
    // The tree holds three folders, sub, sub/deep and other.wav; the fourth is the starting folder
    // itself. The skipped folder is still announced.
    EXPECT_EQ(folders.size(), 4u);

    Found flat{{}, root};
    // The flat walk does not descend but reports the folders of the top level as entries, even
    // sub, which matches neither mask.
    ListDirContentNoDirs(root.c_str(), masks, [&](const AnsiString& p, TSearchRec*) { flat.Add(p.str()); }, true);
    EXPECT_EQ(flat.paths, (std::set<std::string>{"a.wav", "b.txt", ".hidden.wav", "sub", "other.wav"}));

    // An empty mask list matches nothing, not everything.
    FOBJLIST<qx> none;
    Found nothing{{}, root};
    ListDirContent(root.c_str(), none, [&](const AnsiString& p, TSearchRec*) { nothing.Add(p.str()); }, nullptr);
    EXPECT_TRUE(nothing.paths.empty());
    // A missing folder reports nothing and raises no error.
    ListDirContent((root + "/missing").c_str(), masks, [&](const AnsiString& p, TSearchRec*) { nothing.Add(p.str()); },
                   nullptr);
    EXPECT_TRUE(nothing.paths.empty());
}

std::string Narrow(const WideString& w) { return w.ToAnsiString().str(); }

TEST(ListDirContent, WideWalksIgnoreCaseOfNamesAndStop) {
    TempDir dir;
    MakeTree(dir.path());
    // A link back to the root: a walk that followed it would report files a second time under
    // sub/loop.
    fs::create_directory_symlink(dir.path(), dir.path() / "sub" / "loop");
    const std::string root = dir.path().string();
    const WideString wroot = WideString(AnsiString(root.c_str()));
    FOBJLIST<WideString> upper;
    // Not even Sound.WAV matches this mask, although *.wav finds it below. Case is ignored in the
    // file names only, so masks have to be given in lower case.
    upper.AddCopy(WideString(u"*.WAV"));
    Found none{{}, root};
    EXPECT_TRUE(ListDirContentExt(wroot, upper, [&](const WideString& p, _wfinddata_t*) { none.Add(Narrow(p)); }, false,
                                  nullptr));
    EXPECT_TRUE(none.paths.empty());

    FOBJLIST<WideString> masks;
    masks.AddCopy(WideString(u"*.wav"));
    Found flat{{}, root};
    EXPECT_TRUE(ListDirContentExt(wroot, masks, [&](const WideString& p, _wfinddata_t*) { flat.Add(Narrow(p)); }, true,
                                  nullptr));
    // The hidden wave is absent here, while the 64 variant below reports it.
    EXPECT_EQ(flat.paths, (std::set<std::string>{"a.wav", "Sound.WAV", "sub", "other.wav"}));

    Found deep{{}, root};
    EXPECT_TRUE(ListDirContentExt64(wroot, masks, [&](const WideString& p, WIN32_FIND_DATAW*) { deep.Add(Narrow(p)); },
                                    false, [](const WideString&, bool&) {}));
    EXPECT_EQ(deep.paths, (std::set<std::string>{"a.wav", "Sound.WAV", ".hidden.wav", "sub/c.wav", "sub/deep/e.wav"}));

    Found stopped{{}, root};
    // In these walks the flag ends the whole walk and makes the result false. In the 8-bit walk
    // above the same flag only skips one folder.
    EXPECT_FALSE(ListDirContentExt(wroot, masks, [&](const WideString& p, _wfinddata_t*) { stopped.Add(Narrow(p)); },
                                   false, [](const WideString& p, bool& stop) { stop = Narrow(p).ends_with("sub"); }));

    vSearInfoSet set;
    Found below{{}, root};
    set.onFile = [&](const WideString& p, _wfinddata_t*) { below.Add(Narrow(p)); };
    set.onDir = [](const WideString&, bool&) {};
    // Leaves out the files directly in the starting folder, here a.wav and Sound.WAV, but still
    // enters the folders below it.
    set.skipRootFiles = true;
    EXPECT_TRUE(ListDirContentExt2(wroot, masks, &set, true));
    EXPECT_EQ(below.paths, (std::set<std::string>{"sub/c.wav", "sub/deep/e.wav"}));
    vSearInfoSet64 set64;
    Found below64{{}, root};
    set64.onFile = [&](const WideString& p, WIN32_FIND_DATAW*) { below64.Add(Narrow(p)); };
    set64.onDir = [](const WideString&, bool&) {};
    set64.skipRootFiles = true;
    EXPECT_TRUE(ListDirContentExt64_2(wroot, masks, &set64, true));
    // The hidden wave is missing although this variant reports hidden files, because it lies in
    // the starting folder.
    EXPECT_EQ(below64.paths, (std::set<std::string>{"sub/c.wav", "sub/deep/e.wav"}));
}

TEST(PathTests, ExistenceAndTrailingSeparators) {
    TempDir dir;
    MakeTree(dir.path());
    // The folder on disk is sub, so the test for folders ignores case.
    EXPECT_TRUE(TolvS::DirExists(qx(dir.file("SUB").c_str())));
    EXPECT_FALSE(TolvS::DirExists(qx(dir.file("a.wav").c_str())));
    EXPECT_TRUE(DirExistsW(WideString(AnsiString(dir.file("sub").c_str()))));
    EXPECT_FALSE(DirExistsW(WideString()));
    EXPECT_TRUE(FileExistsW(WideString(AnsiString(dir.file("a.wav").c_str()))));
    EXPECT_FALSE(FileExistsW(WideString(AnsiString(dir.file("sub").c_str()))));
    // A hidden file counts as not existing here, as do a folder and an empty name.
    EXPECT_FALSE(FileExistsW(WideString(AnsiString(dir.file(".hidden.wav").c_str()))));
    EXPECT_FALSE(FileExistsW(WideString()));
    // Only one backslash is removed: the text ends in two and keeps one.
    EXPECT_TRUE(ExcludeTrailingBackslashW(WideString(u"a\\\\")) == WideString(u"a\\"));
    EXPECT_TRUE(ExcludeTrailingBackslashW(WideString()) == WideString());
}

TEST(PathTests, TemporaryAndSpecialFolders) {
    const char* oldTemp = std::getenv("TEMP");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = oldTemp ? oldTemp : "";
    setenv("TEMP", "/var/tmp/x", 1);
    EXPECT_EQ(GetTempDir().str(), "/var/tmp/x");
    setenv("TEMP", std::string(300, 'a').c_str(), 1);
    // A value of 300 characters is too long and is not returned. Which folder comes instead
    // depends on the machine, so only the length is compared.
    EXPECT_NE(GetTempDir().str().size(), 300u);
    if (oldTemp) setenv("TEMP", kept.c_str(), 1);
    else unsetenv("TEMP");

    // Starts with a text so that the check can show that a failed call empties it.
    WideString path(u"x");
    EXPECT_FALSE(GetSpecialFolderLocation(0x7FFF, path));
    EXPECT_TRUE(path.IsEmpty());
    // The personal folder is taken from HOME, so this part needs the variable to be set.
    if (std::getenv("HOME")) {
        EXPECT_TRUE(GetSpecialFolderLocation(CSIDL_PERSONAL, path));
        EXPECT_EQ(Narrow(path), std::getenv("HOME"));
    }
}

TEST(FileDlg, OpensTheDialogAskedForAndReturnsTheChoiceOrNothing) {
    TempDir dir;
    const std::string existing = (dir.path() / "kept.lst").string();
    WriteBytes(existing, "x");
    FileDialogScript script;
    MessageBoxScript boxes;
    // The answers are used in the order they are pushed, one for each dialog opened below.
    script.PushChoice({"piano"});
    script.PushCancel();
    script.PushChoice({existing.c_str()});

    // The chosen name has no extension, so the default one is added. A cancelled dialog gives an
    // empty string.
    EXPECT_EQ(FileDlg(true, "Pick", "ins", "Instruments|*.ins", "c:\\lib"), "piano.ins");
    EXPECT_EQ(FileDlg(true, "Pick", "ins", "Instruments|*.ins", "c:\\lib"), "");
    EXPECT_EQ(FileDlg(false, "Keep", "lst", "Lists|*.lst", ""), "");  // replacing refused by default
    EXPECT_EQ(ReadBytes(existing), "x");

    const std::vector<FileDialogRequest> shown = script.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_FALSE(shown[0].save);
    EXPECT_EQ(shown[0].title, "Pick");
    EXPECT_EQ(shown[0].defaultExt, "ins");
    EXPECT_EQ(shown[0].filter, "Instruments|*.ins");
    EXPECT_EQ(shown[0].initialDir, "c:\\lib");
    EXPECT_TRUE(shown[2].save);
    EXPECT_TRUE(shown[2].options & ofOverwritePrompt);
    // Only the save dialog asks, because its file exists. The refusal gives an empty result, so
    // callers see it as a cancel.
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

}  // namespace
