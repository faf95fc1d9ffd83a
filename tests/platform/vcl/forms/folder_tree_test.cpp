/*
 * Checks that FolderTree reads the disk only where it is needed. Reveal walks down from the top
 * node, loading and expanding the folders it passes, and returns the node where the path ends;
 * Load lists a single node on request. The nodes link both ways, through children and parent, and
 * the tests use the returned pointers only while the tree is alive.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/x11/folder_tree.h"
#include "support/temp_dir.h"

namespace {

class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(temp_.path().c_str(), resolved), nullptr);
        root_ = resolved;
        // Parents come before their children because create_directory makes just one level. The
        // last folder inside Lib has a name that Windows-1251 cannot spell.
        for (const char* folder : {"Lib", "Lib/drums", "Lib/Bass", "Lib/.cache", "Lib/\xe6\x97\xa5", "empty"})
            std::filesystem::create_directory(root_ + "/" + folder);
        std::ofstream(root_ + "/Lib/readme.txt") << "x";
    }
    static std::vector<std::string> Names(const FolderTree::Node* node) {
        std::vector<std::string> names;
        for (const auto& child : node->children) names.push_back(child->name);
        return names;
    }
    testing_support::TempDir temp_;
    std::string root_;
};

TEST_F(FolderTreeTest, RevealingAPathListsAndOpensOnlyTheFoldersOnTheWay) {
    FolderTree tree;
    FolderTree::Node* drums = tree.Reveal(root_ + "/Lib/drums");
    ASSERT_NE(drums, nullptr);
    EXPECT_EQ(drums->path, root_ + "/Lib/drums");
    // The folder asked for is found but not listed itself; only those above it are loaded and
    // expanded.
    EXPECT_FALSE(drums->loaded);
    EXPECT_FALSE(drums->expanded);
    const FolderTree::Node* lib = drums->parent;
    EXPECT_TRUE(lib->loaded && lib->expanded);
    EXPECT_EQ(Names(lib), (std::vector<std::string>{"Bass", "drums"})) << "no files, hidden or unspellable folders";
    for (const FolderTree::Node* up = lib; up; up = up->parent) EXPECT_TRUE(up->expanded) << up->path;
    // Folders beside the way are known by name, but their contents have not been read.
    for (const auto& sibling : lib->parent->children)
        EXPECT_TRUE(sibling.get() == lib || !sibling->loaded) << sibling->path;
    EXPECT_EQ(tree.Top()->path, "/");
}

TEST_F(FolderTreeTest, APathIsFoundIgnoringCaseUpToTheLastFolderThatExists) {
    FolderTree tree;
    struct Case {
        std::string path;
        std::string found;
    };
    // For a root of "/tmp/x" this gives "\tmp/x\lib\BASS", so both kinds of slash occur in one
    // path.
    const std::string windowsStyle = "\\" + root_.substr(1) + "\\lib\\BASS";
    // "gone" does not exist, so the walk stops at Lib, while "." and ".." are folded away. The
    // hidden .cache can be reached when named outright, although listings leave it out.
    for (const Case& c : {Case{root_ + "/lib/DRUMS", root_ + "/Lib/drums"}, Case{windowsStyle, root_ + "/Lib/Bass"},
                          Case{root_ + "/Lib/gone/deeper", root_ + "/Lib"}, Case{root_ + "/Lib/../empty/.", root_ + "/empty"},
                          Case{"/", "/"}, Case{root_ + "/Lib/.cache", root_ + "/Lib/.cache"}}) {
        const FolderTree::Node* node = tree.Reveal(c.path);
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->path, c.found) << c.path;
    }
    // Without a leading slash there is no place to start from, so the result is null rather than
    // the top node.
    EXPECT_EQ(tree.Reveal("relative/path"), nullptr);
    EXPECT_EQ(tree.Reveal(""), nullptr);
}

TEST_F(FolderTreeTest, LoadingAFolderWithoutSubfoldersLeavesItEmptyAndTypedNamesResolveAgainstTheNode) {
    FolderTree tree;
    FolderTree::Node* empty = tree.Reveal(root_ + "/empty");
    FolderTree::Load(empty);
    // The loaded flag tells a folder without subfolders from one that was not read yet, as both
    // have no children.
    EXPECT_TRUE(empty->loaded);
    EXPECT_TRUE(empty->children.empty());
    EXPECT_EQ(FolderTree::Resolve(*empty, "new"), root_ + "/empty/new");
    EXPECT_EQ(FolderTree::Resolve(*empty, "/abs"), "/abs");
    // The top's path already ends in a slash, so joining must not add a second one.
    EXPECT_EQ(FolderTree::Resolve(*tree.Top(), "etc"), "/etc");
}

}  // namespace
