/*
 * Checks building a path from a tree node, walking a path without touching the selection, and
 * opening a path by expanding and selecting along it. The tests share the shape of PathTree, where
 * "B" occurs under both A and X, so a result shows which branch was taken. Nodes are compared by
 * pointer, not by text.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/forms/tree_paths.h"

namespace {

// A (B (C (D)), "\xC4\xE5\xF0\xE5\xE2\xEE" (Cyrillic, mixed case)), X (B), 'p\q'
struct PathTree {
    TTreeView tree{nullptr};
    // The tree owns these nodes; the pointers are valid as long as it lives.
    TTreeNode *A, *B, *C, *D, *cyr, *X, *XB, *quoted;
    PathTree() {
        TTreeNodes& n = *tree.Items();
        A = n.AddChild(nullptr, "A");
        B = n.AddChild(A, "B");
        C = n.AddChild(B, "C");
        D = n.AddChild(C, "D");
        cyr = n.AddChild(A, "\xC4\xE5\xF0\xE5\xE2\xEE");
        X = n.AddChild(nullptr, "X");
        XB = n.AddChild(X, "B");
        quoted = n.AddChild(nullptr, "'p\\q'");
    }
};

TEST(TreePaths, ThePathOfANodeJoinsTheTextsFromTheTop) {
    PathTree t;
    EXPECT_EQ(GetBreakedTreeViewPath(t.X).str(), "X");
    EXPECT_EQ(GetBreakedTreeViewPath(t.D).str(), "A\\B\\C\\D");
    EXPECT_EQ(GetBreakedTreeViewPath(nullptr).str(), "");
    t.B->SetText("\"B 'x'\"");
    EXPECT_EQ(GetBreakedTreeViewPath(t.C).str(), "A\\B x\\C") << "quotes dropped";
}

TEST(TreePaths, AFiveHundredAndThirteenLevelNodeIsRefused) {
    TTreeView tree(nullptr);
    TTreeNode* node = nullptr;
    for (int level = 0; level < 513; ++level) node = tree.Items()->AddChild(node, "n");
    // The error is thrown as a plain string, not as an Exception, so a caller must catch const
    // char*.
    EXPECT_THROW(GetBreakedTreeViewPath(node), const char*);
    // The parent is on level 512, the deepest one accepted: 512 one-letter names and 511
    // separators make 1023 characters.
    EXPECT_EQ(GetBreakedTreeViewPath(node->Parent()).Length(), 512 * 2 - 1);
}

TEST(TreePaths, WalkingAPathWithNavigationWords) {
    PathTree t;
    // An empty piece steps to the first child, or stays on a node without children. So "" leads
    // from B to C but leaves D in place, and "\\" holds two empty pieces and leads from A over B
    // to C. "#dn" and "#up" move between siblings, and ".." goes to the parent. Any other piece is
    // first compared with the start node itself, then with the siblings after it, which is how
    // "'p\\q'" is found from A.
    struct Case {
        const char* path;
        TTreeNode* start;
        bool caseSensitive;
        TTreeNode* expected;
    } cases[] = {
        {"#root\\A\\B", nullptr, false, t.B},
        {"#root\\a\\b", nullptr, false, t.B},
        {"#root\\a\\b", nullptr, true, nullptr},
        {"#root\\A\\B", t.X, true, t.B},
        {"#root\\A\\\xE4\xC5\xD0\xC5\xC2\xCE", nullptr, false, t.cyr},  // Cyrillic, case swapped
        {"#root\\A\\\xE4\xC5\xD0\xC5\xC2\xCE", nullptr, true, nullptr},
        {"#root\\A\\\xC4\xB8\xF0\xE5\xE2\xEE", nullptr, false, nullptr},  // a different letter
        {"#root\\A\\B ", nullptr, false, nullptr},                      // lengths differ
        {"#root\\X\\B", nullptr, false, t.XB},                          // the next top-level node
        {"A\\B", nullptr, false, t.B},                                  // no start: the first node
        {"..", t.C, false, t.B},
        {"..\\..\\..", t.C, false, nullptr},  // past the top
        {"", t.B, false, t.C},
        {"", t.D, false, t.D},
        {"\\", t.A, false, t.C},
        {"#dn", t.B, false, t.cyr},
        {"#dn", t.cyr, false, nullptr},
        {"#up", t.cyr, false, t.B},
        {"#up", t.B, false, nullptr},
        {"#root\\#dn\\#up", nullptr, false, t.A},
        {"C\\D", t.C, false, t.D},
        {"Q", t.A, false, nullptr},
        {"'p\\q'", t.A, false, t.quoted},  // a "\" between quotes does not split
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrySelectTreePath(c.path, &t.tree, c.start, c.caseSensitive), c.expected)
            << c.path << (c.caseSensitive ? " (case)" : "");
    EXPECT_EQ(t.tree.Selected(), nullptr) << "walking selects nothing";
    EXPECT_EQ(TrySelectTreePath("#root", nullptr, nullptr, false), nullptr);
}

TEST(TreePaths, OpeningAPathExpandsAndSelectsAlongIt) {
    PathTree t;
    // Opened beforehand so that the collapse asked for by the last argument of TryOpenTreePath can
    // be seen.
    t.X->Expand(false);
    EXPECT_EQ(TryOpenTreePath("A\\B\\C", &t.tree, true), t.C);
    EXPECT_TRUE(t.A->Expanded());
    EXPECT_TRUE(t.B->Expanded());
    EXPECT_TRUE(t.C->Expanded());
    EXPECT_FALSE(t.X->Expanded()) << "collapsed first";
    EXPECT_TRUE(t.C->Selected());
    EXPECT_TRUE(t.C->Focused());

    PathTree one;
    EXPECT_EQ(TryOpenTreePath("A", &one.tree, false), one.A);
    EXPECT_TRUE(one.A->Expanded());
    EXPECT_EQ(one.tree.Selected(), nullptr) << "a top-level node is not selected";

    PathTree kept;
    kept.X->Expand(false);
    EXPECT_EQ(TryOpenTreePath("\\X\\B\\", &kept.tree, false), kept.XB) << "empty pieces left out";
    EXPECT_TRUE(kept.X->Expanded()) << "not collapsed";
    // Unlike TrySelectTreePath, this call has no switch for case, so "a" does not find "A".
    EXPECT_EQ(TryOpenTreePath("a", &kept.tree, false), nullptr) << "exact comparison";
    EXPECT_EQ(TryOpenTreePath("", &kept.tree, false), nullptr);
    EXPECT_EQ(TryOpenTreePath("A", nullptr, false), nullptr);
}

TEST(TreePaths, ThePieceReachedUnderAFailedTopLevelNodeCarriesOn) {
    // A matches "A" and nothing below it matches "X"; the next top-level node X is then
    // compared with "X", and its child with "B".
    PathTree t;
    EXPECT_EQ(TryOpenTreePath("A\\X\\B", &t.tree, false), t.XB);
    // X matches, but neither its child nor the top-level node after it is called "Q".
    EXPECT_EQ(TryOpenTreePath("X\\Q", &t.tree, false), nullptr);
}

}  // namespace
