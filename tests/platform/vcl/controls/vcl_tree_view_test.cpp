/*
 * Builds a small node tree on a form and checks how it answers to node calls, window messages and
 * painting. Each fixture starts with its nodes closed, so a test opens what it needs before it
 * asks about rows. The visible rows decide the rest: scroll position, the node a click hits and
 * the place of the highlight all follow from which nodes are open. The last test uses a tree of
 * its own, without owner or parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/controls/tree_view.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

// a (a1 (a1x), a2), b
struct TreeFixture {
    // Owns the tree and frees it when the fixture ends, so the raw pointers below must not be used
    // after that.
    TWinControl form{nullptr};
    TTreeView* tree;
    TTreeNode *a, *a1, *a1x, *a2, *b;
    TreeFixture() {
        form.SetBounds(0, 0, 200, 100);
        tree = new TTreeView(&form);
        tree->SetParent(&form);
        // The 4 is a 2 pixel edge above and below the rows. The TopItem checks depend on exactly
        // three rows fitting.
        tree->SetBounds(0, 0, 150, 4 + 3 * TTreeView::kRowHeight);  // three whole rows
        TTreeNodes& n = *tree->Items();
        a = n.AddChild(nullptr, "a");
        a1 = n.AddChild(a, "a1");
        a1x = n.AddChild(a1, "a1x");
        // Add puts the new node beside the one given, while AddChild puts it beneath, so a2
        // becomes a child of a.
        a2 = n.Add(a1, "a2");
        b = n.Add(a, "b");
    }
    // Lists the rows of all open branches, including those scrolled out of view. Each text is
    // followed by a space, so expected strings end in one too.
    std::string Rows() const {
        std::string s;
        for (TTreeNode* node : tree->VisibleNodes()) s += node->Text().str() + " ";
        return s;
    }
};

TEST(VclTreeView, NodesKnowTheirPlaceInTheTree) {
    TreeFixture f;
    EXPECT_EQ(f.tree->Items()->Count(), 5);
    EXPECT_EQ(f.tree->Items()->Item(2), f.a1x) << "tree order, children first";
    EXPECT_EQ(f.tree->Items()->Item(5), nullptr);
    EXPECT_EQ(f.a2->Parent(), f.a);
    EXPECT_EQ(f.a2->Index(), 1);
    EXPECT_EQ(f.a1x->Level(), 2);
    EXPECT_EQ(f.a1->getNextSibling(), f.a2);
    EXPECT_EQ(f.a2->getNextSibling(), nullptr);
    EXPECT_EQ(f.b->getPrevSibling(), f.a);
    EXPECT_EQ(f.a->getPrevSibling(), nullptr);
    EXPECT_EQ(f.a1x->GetNext(), f.a2) << "up to the parent's next sibling";
    EXPECT_EQ(f.b->GetNext(), nullptr);
    EXPECT_FALSE(f.a2->Expanded()) << "a node without children is never expanded";
    f.a2->Expand(false);
    f.tree->Items()->AddChild(f.a2, "later");
    EXPECT_FALSE(f.a2->Expanded()) << "nor does it open when children come later";
}

TEST(VclTreeView, ExpandingAndCollapsingChangeTheRowsShown) {
    TreeFixture f;
    EXPECT_EQ(f.Rows(), "a b ");
    f.a->Expand(false);
    EXPECT_EQ(f.Rows(), "a a1 a2 b ");
    // Closing a first lets Expand(true) start from a closed node; it opens a1 as well, which
    // brings a1x into the rows.
    f.a->Collapse(false);
    f.a->Expand(true);
    EXPECT_EQ(f.Rows(), "a a1 a1x a2 b ");
    EXPECT_TRUE(f.a1x->IsVisible());
    f.a1x->SetSelected(true);
    f.a->Collapse(false);
    EXPECT_EQ(f.tree->Selected(), f.a) << "a hidden selection moves up to the closed node";
    EXPECT_TRUE(f.a->Focused());
    EXPECT_TRUE(f.a1->Expanded()) << "collapsing without recursion leaves the children open";
    f.tree->FullCollapse();
    EXPECT_FALSE(f.a1->Expanded());
    f.tree->FullExpand();
    EXPECT_EQ(f.Rows(), "a a1 a1x a2 b ");
}

TEST(VclTreeView, SelectFocusAndMakeVisible) {
    TreeFixture f;
    f.a2->SetFocused(true);
    EXPECT_TRUE(f.a2->Focused());
    EXPECT_EQ(f.tree->Selected(), nullptr) << "focus alone selects nothing";
    f.b->SetSelected(true);
    EXPECT_TRUE(f.b->Selected());
    EXPECT_TRUE(f.b->Focused()) << "selecting moves the focus mark";
    EXPECT_FALSE(f.a2->Focused());
    f.b->SetSelected(false);
    EXPECT_EQ(f.tree->Selected(), nullptr);

    f.a1x->MakeVisible();
    EXPECT_TRUE(f.a->Expanded());
    EXPECT_TRUE(f.a1->Expanded());
    EXPECT_EQ(f.tree->TopItem(), f.a) << "rows a a1 a1x a2 b, three shown";
    // b is row 4 counting from 0 and three rows fit, so the view scrolls just far enough to put
    // row 2, a1x, at the top.
    f.b->MakeVisible();
    EXPECT_EQ(f.tree->TopItem(), f.a1x) << "b the last row shown";
    f.a->MakeVisible();
    EXPECT_EQ(f.tree->TopItem(), f.a);
    f.tree->Items()->Clear();
    EXPECT_EQ(f.tree->Selected(), nullptr);
    EXPECT_EQ(f.tree->TopItem(), nullptr);
}

TEST(VclTreeView, ThePressOnTheBoxOpensThePressOnTheTextSelects) {
    TreeFixture f;
    HWND h = f.tree->Handle();
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(2 + 9, 2 + 8));
    SendMessageA(h, WM_LBUTTONUP, 0, At(2 + 9, 2 + 8));
    EXPECT_TRUE(f.a->Expanded());
    EXPECT_EQ(f.tree->Selected(), nullptr);
    // The first press has opened a, so y 26 falls in row (26 - 2) / 16 = 1, which is a1. Further
    // down, y 35 gives row 2, and because a1 is still closed that is a2.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(60, 2 + 16 + 8));
    SendMessageA(h, WM_LBUTTONUP, 0, At(60, 2 + 16 + 8));
    EXPECT_EQ(f.tree->Selected(), f.a1);
    EXPECT_EQ(f.tree->GetNodeAt(60, 2 + 32 + 1), f.a2);
    EXPECT_EQ(f.tree->GetNodeAt(60, 1), nullptr) << "the edge";
}

TEST(VclTreeView, RowsAreDrawnIndentedByLevel) {
    TreeFixture f;
    f.a->Expand(false);
    f.a1->SetSelected(true);
    // Asking for the handle and then pumping messages gets the tree painted before the pixels are
    // read.
    f.tree->Handle();
    PumpWindowMessages();
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(f.form.Handle(), &p));
    // The stride counts bytes and a pixel takes four, hence the division. The tree sits at 0, 0 on
    // the form, so its coordinates also serve for the form's surface.
    auto at = [&](int x, int y) { return p.data[y * p.strideBytes / 4 + x]; };
    auto firstHighlight = [&](int y) {
        for (int x = 0; x < 150; ++x)
            if (at(x, y) == 0x000080u) return x;
        return -1;
    };
    // y 19 is just inside the second row, which starts at 2 + 16. The expected x is the edge, one
    // indent for the box column and one for the level.
    EXPECT_EQ(firstHighlight(2 + 16 + 1), 2 + 2 * TTreeView::kIndent) << "the selected child's text, one level in";
    EXPECT_EQ(firstHighlight(2 + 1), -1) << "nothing else highlighted";
}

TEST(VclTreeView, ADoubleClickFiresOnDblClick) {
    TTreeView tree(nullptr);
    int doubles = 0;
    tree.OnDblClick = [&](TObject*) { ++doubles; };
    // Windows sends a double click as its own message in place of the second press, so the event
    // has to come from here and not from WM_LBUTTONDOWN.
    SendMessageA(tree.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(tree.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(tree.ClassName(), "TTreeView");
}

}  // namespace
