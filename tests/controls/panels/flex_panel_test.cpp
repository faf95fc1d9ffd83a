/*
 * Exercises a panel that is larger than the scroll box around it, and a tree view, without a real
 * display. The fixture paints the panel into an off-screen bitmap and compares single pixels. The
 * input tests send headless mouse events to the parent's window, or messages straight to the
 * control, and then read scroll positions, the drag anchor or event counters. The headless backend
 * is one shared instance, so each test ends by resetting it.
 */
#include <gtest/gtest.h>

#include "controls/boxes/v_tree_view.h"
#include "controls/panels/flex_panel.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/controls/scroll_box.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/windows/window_messages.h"

namespace {

constexpr TColor kPanelFill = 0x123456, kTile = 0x00FF00, kMark = 0x0000FF;

// Lets the tests call PaintWindow with a device context of their choice, here the bitmap's.
class PaintableFlex : public TFlexPanel {
public:
    using TFlexPanel::TFlexPanel;
    void PaintOn(HDC dc) { PaintWindow(dc); }
};

class FlexPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        box.SetBounds(0, 0, 50, 40);
        panel = new PaintableFlex(&box);
        panel->SetBounds(0, 0, 200, 200);
        panel->SetBevelOuter(bvNone);
        target.SetSize(200, 200);
        Clear();
    }
    // TearDown runs before the fixture's members are destroyed, so the box and its panel still
    // exist when the backend is reset.
    void TearDown() override { HeadlessBackend::Instance().Reset(); }
    // Fills the bitmap with a colour that no test draws with, so a pixel the panel leaves alone
    // can be told from a painted one.
    void Clear() {
        target.Canvas()->Brush.Color = kPanelFill;
        target.Canvas()->FillRect(TRect{0, 0, 200, 200});
    }
    TColor At(int x, int y) { return target.Canvas()->Pixel(x, y); }

    TScrollBox box{nullptr};
    PaintableFlex* panel = nullptr;
    TBitmap target;
};

TEST_F(FlexPanelTest, OnlyTheTilesTheScrollBoxShowsAreDrawn) {
    EXPECT_EQ(panel->Parent(), &box);
    TImage image(nullptr);
    TBitmap* bitmap = image.Picture()->Bitmap();
    bitmap->SetSize(10, 10);
    bitmap->Canvas()->Brush.Color = kTile;
    bitmap->Canvas()->FillRect(TRect{0, 0, 10, 10});
    bitmap->Canvas()->SetPixel(0, 0, kMark);
    panel->SetWallPaper(&image);
    // Scrolled to (25, 15), the 50 by 40 box shows panel pixels 25..74 by 15..54. The tiles are 10
    // pixels square, so those it touches cover 20..79 by 10..59, and they are drawn whole even
    // where just a part shows.
    box.HorzScrollBar()->SetPosition(25);
    box.VertScrollBar()->SetPosition(15);
    panel->PaintOn(target.Canvas()->Handle());
    // Tiles 2..7 across and 1..5 down.
    EXPECT_EQ(At(20, 10), kMark);
    EXPECT_EQ(At(25, 15), kTile);
    EXPECT_EQ(At(70, 50), kMark);
    EXPECT_EQ(At(79, 59), kTile);
    // One pixel beyond each side of the drawn block the fill must be intact.
    EXPECT_EQ(At(19, 30), kPanelFill);
    EXPECT_EQ(At(30, 9), kPanelFill);
    EXPECT_EQ(At(80, 30), kPanelFill);
    EXPECT_EQ(At(30, 60), kPanelFill);

    {
        // This image dies at the end of the block while it is still the wallpaper. The panel must
        // drop its pointer by then, or a later paint would use a destroyed object.
        TImage gone(nullptr);
        gone.Picture()->Bitmap()->SetSize(4, 4);
        panel->SetWallPaper(&gone);
    }
    EXPECT_EQ(panel->WallPaper(), nullptr);
}

TEST_F(FlexPanelTest, SelectionsAndFocusAreOutlined) {
    panel->SelectionPen()->Color = kMark;
    panel->FocusedPen()->Color = kTile;
    panel->Selections.Add(vRect<int>(10, 10, 20, 20));
    panel->SetNewFocusRect(vRect<int>(30, 30, 40, 40));
    panel->PaintOn(target.Canvas()->Handle());
    EXPECT_EQ(At(10, 10), kMark);
    // Right and bottom are exclusive: a rectangle from 10 to 20 has its last outlined pixel at 19.
    EXPECT_EQ(At(19, 19), kMark);
    EXPECT_NE(At(20, 20), kMark);
    EXPECT_EQ(At(39, 30), kTile);
    EXPECT_NE(At(35, 35), kTile);

    Clear();
    // kNoFocus as the left edge means that no focus is outlined. The bitmap is cleared first,
    // since green left by the previous paint would look like a new outline.
    panel->SetNewFocusRect(vRect<int>(TFlexPanel::kNoFocus, 30, 40, 40));
    panel->PaintOn(target.Canvas()->Handle());
    EXPECT_NE(At(39, 30), kTile);
}

TEST_F(FlexPanelTest, TheCaptionIsDrawnTwice) {
    panel->Caption = "MMMM";
    panel->Font()->Color = clBlack;
    panel->PaintOn(target.Canvas()->Handle());
    auto inked = [&](int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += At(x, y) == clBlack;
        return n;
    };
    EXPECT_GT(inked(120, 20, 200, 40), 0);   // centred in the box (0, 20, 320, 340), at its top
    EXPECT_GT(inked(60, 85, 140, 115), 0);   // the panel's own, in its middle
    // The empty band between the two texts shows that they are separate drawings.
    EXPECT_EQ(inked(0, 45, 200, 80), 0);
}

TEST_F(FlexPanelTest, DragScrollsTheBoxAndTheWheelToo) {
    HWND window = box.Handle();
    headless_input::MouseDown(window, 30, 20);
    EXPECT_NE(panel->DragAnchor.x, -1);
    // Going from (30, 20) to (20, 12) pulls the content left by 10 and up by 8, which raises the
    // scroll positions by the same amounts.
    headless_input::MouseMove(window, 20, 12);
    EXPECT_EQ(box.HorzScrollBar()->Position(), 10);
    EXPECT_EQ(box.VertScrollBar()->Position(), 8);
    headless_input::MouseUp(window, 20, 12);
    EXPECT_EQ(panel->DragAnchor.x, -1);
    // With the anchor back at -1 a move is no longer a drag, so the positions stay.
    headless_input::MouseMove(window, 10, 2);
    EXPECT_EQ(box.HorzScrollBar()->Position(), 10);

    // The wheel delta is the signed high word and is added to the position unscaled: 8 + 120 =
    // 128, then 128 - 40 = 88.
    panel->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(box.VertScrollBar()->Position(), 128);
    panel->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-40)), 0);
    EXPECT_EQ(box.VertScrollBar()->Position(), 88);
}

TEST(FlexPanel, OutsideAScrollBoxNothingScrolls) {
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 100, 100);
    auto* panel = new TFlexPanel(&parent);
    panel->SetBounds(0, 0, 300, 300);
    HWND window = parent.Handle();
    headless_input::MouseDown(window, 30, 20);
    // The press sets an anchor even here; it is the scrolling that needs a scroll box as parent.
    EXPECT_NE(panel->DragAnchor.x, -1);
    headless_input::MouseMove(window, 10, 10);
    EXPECT_EQ(panel->Left(), 0);
    EXPECT_EQ(panel->Top(), 0);
    headless_input::MouseUp(window, 10, 10);
    panel->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(panel->Top(), 0);
    HeadlessBackend::Instance().Reset();
}

TEST(VTreeView, DoubleClicksRaiseTheEventAndOpenNothing) {
    TPanel form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* tree = new TVTreeView(&form);
    tree->SetBounds(0, 0, 200, 200);
    TTreeNode* root = tree->Items()->Add(nullptr, "root");
    // Without a child the root would have nothing to open, and the checks on Expanded would prove
    // nothing.
    tree->Items()->AddChild(root, "child");
    int clicks = 0;
    tree->OnDblClick = [&](TObject*) { ++clicks; };
    int left = 0;
    tree->OnMouseLeave = [&](TObject*, TShiftState, int, int) { ++left; };
    HWND window = form.Handle();
    const TRect row = tree->NodeRect(root);
    const int x = row.Left + 40, y = (row.Top + row.Bottom) / 2;
    headless_input::DoubleClick(window, x, y, PointerButton::Right);
    headless_input::DoubleClick(window, x, y, PointerButton::Right);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(root->Expanded());
    // The result of the message follows ExpandOnDblClick, 1 while it is set and 0 once it is
    // cleared; the node stays closed either way.
    EXPECT_EQ(tree->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, y)), 1);
    tree->ExpandOnDblClick = false;
    EXPECT_EQ(tree->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, y)), 0);
    EXPECT_FALSE(root->Expanded());
    headless_input::MouseLeave(window);
    EXPECT_EQ(left, 1);
    HeadlessBackend::Instance().Reset();
}

}  // namespace
