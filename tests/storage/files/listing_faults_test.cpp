// A folder whose listing fails, as a failing disk gives it: every walk, the directory search and
// the cleaning say so and act on none of its entries, while a folder that is not there stays a
// folder without entries.
#include "storage/files/file_system.h"

#include "file_bytes.h"
#include "listing_fault.h"
#include "platform/vcl/files_and_dates/find_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Contents(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out[fs::relative(e.path(), root).string()] = e.is_regular_file() ? ReadBytes(e.path().string()) : "/";
    return out;
}

struct ListingFaults : testing::Test {
    ListingFaults() {
        fs::create_directories(root / "sub" / "deep");
        for (const char* name : {"top.wav", "sub/a.wav", "sub/b.wav", "sub/c.wav", "sub/deep/d.wav"})
            WriteBytes((root / name).string(), name);
        masks.AddCopy(qx("*.wav"));
        wideMasks.AddCopy(WideString(u"*.wav"));
    }

    testing_support::TempDir dir;
    const fs::path root = dir.path() / "Root";
    const std::string sub = (root / "sub").string();
    FOBJLIST<qx> masks;
    FOBJLIST<WideString> wideMasks;
};

TEST_F(ListingFaults, AFolderThatCannotBeListedIsAFailureAndLosesNothing) {
    const struct {
        const char* what;
        int64_t after;
        int error;
    } cases[] = {
        {"the folder does not open", -1, EIO},
        {"it may not be read", -1, EACCES},
        {"its first read fails", 0, EIO},
        {"a read fails after two entries", 2, EIO},
    };
    const auto before = Contents(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ListingFault fault("SUB", c.after, c.error);
        std::vector<std::string> found;
        const auto onFile = [&](const AnsiString& path, TSearchRec*) { found.push_back(path.str()); };

        const vListFailure flat = ListDirContentNoDirs(sub.c_str(), masks, onFile, true);
        EXPECT_EQ(flat.error, c.error);
        EXPECT_EQ(flat.folder.str(), sub);
        EXPECT_TRUE(found.empty()) << "none of the folder's entries is reported";

        // A walk from above names the subfolder it could not list and reports none of its entries.
        const vListFailure deep = ListDirContent(root.string().c_str(), masks, onFile, {});
        EXPECT_EQ(deep.error, c.error);
        EXPECT_EQ(deep.folder.str(), sub);
        for (const std::string& path : found) EXPECT_EQ(path.find("sub"), std::string::npos) << path;

        found.clear();
        EXPECT_FALSE(ListDirContentExt(WideString(AnsiString(sub.c_str())), wideMasks,
                                       [&](const WideString& p, _wfinddata_t*) { found.push_back(p.ToAnsiString().str()); },
                                       false, nullptr));
        EXPECT_TRUE(found.empty());
        TSearchRec rec;
        EXPECT_EQ(FindFirst(AnsiString((sub + "\\*.*").c_str()), faAnyFile, rec), ERROR_READ_FAULT);

        EXPECT_EQ(DirectoryClean(AnsiString(sub.c_str()), "*.*", true), c.error) << "the cleaning says why";
        EXPECT_EQ(Contents(root), before) << "the cleaning deleted what it could not list";
        EXPECT_GT(fault.Hits(), 0);
    }
}

// The 8-bit walks go on past a folder they cannot list and, asked for what they skipped,
// past a name the code page cannot spell, and name each; without that list such a name is
// reported as it was spelled.
TEST_F(ListingFaults, TheEightBitWalksGoOnPastWhatTheySkip) {
    const std::string cjk = "\xe6\x97\xa5\xe6\x9c\xac";  // two CJK characters, UTF-8
    fs::create_directories(root / "later");
    fs::create_directories(root / cjk);
    for (const fs::path& name : {fs::path("later/e.wav"), fs::path(cjk) / "f.wav", fs::path(cjk + ".wav")})
        WriteBytes((root / name).string(), "x");
    const ListingFault fault("sub", -1, EACCES);
    std::vector<std::string> found;
    const auto onFile = [&](const AnsiString& path, TSearchRec*) { found.push_back(fs::path(path.str()).filename().string()); };
    const auto failures = [](const std::vector<vListFailure>& list) {
        std::map<std::string, int> out;
        for (const vListFailure& f : list) out[f.folder.str()] = f.error;
        return out;
    };

    std::vector<vListFailure> skipped;
    const vListFailure deep = ListDirContent(root.string().c_str(), masks, onFile, {}, &skipped);
    EXPECT_EQ(deep.error, EACCES);
    EXPECT_EQ(deep.folder.str(), sub);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"e.wav", "top.wav"}));
    EXPECT_EQ(failures(skipped), (std::map<std::string, int>{
                                     {sub, EACCES}, {(root / "??").string(), EILSEQ}, {(root / "??.wav").string(), EILSEQ}}));

    found.clear();
    skipped.clear();
    EXPECT_EQ(ListDirContentNoDirs(sub.c_str(), masks, onFile, false, &skipped).error, EACCES);
    EXPECT_EQ(failures(skipped), (std::map<std::string, int>{{sub, EACCES}}));

    // Without the list, as the library's own listings take it.
    ListDirContentNoDirs(root.string().c_str(), masks, onFile, false);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"??.wav", "top.wav"}));
}

TEST_F(ListingFaults, AMissingFolderListsEmptyWithoutAFailure) {
    std::vector<std::string> found;
    const auto onFile = [&](const AnsiString& path, TSearchRec*) { found.push_back(path.str()); };
    const std::string missing = (root / "gone").string();
    EXPECT_EQ(ListDirContentNoDirs(missing.c_str(), masks, onFile, true).error, 0);
    EXPECT_EQ(ListDirContent((root / "top.wav" / "x").string().c_str(), masks, onFile, {}).error, 0) << "a file in the way";
    EXPECT_TRUE(found.empty());
    TSearchRec rec;
    EXPECT_EQ(FindFirst(AnsiString((missing + "\\*.*").c_str()), faAnyFile, rec), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DirectoryClean(missing.c_str(), "*.*", false), 0) << "nothing there to delete";
    EXPECT_EQ(DirectoryClean((root / "top.wav" / "x").string().c_str(), "*.*", false), 0);

    // The folder lists whole once the fault is gone.
    const vListFailure whole = ListDirContent(root.string().c_str(), masks, onFile, {});
    EXPECT_EQ(whole.error, 0);
    EXPECT_EQ(found.size(), 5u);
}

}  // namespace
