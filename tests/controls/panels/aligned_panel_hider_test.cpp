/*
 * Tests showing and hiding aligned panels together with the splitters between them, cutting a
 * window to the shape of its controls, and measuring a toolbar. The hider works on the controls
 * listed in Panels, whose order the fixture fills from top to bottom, and must put a panel back
 * where it stood. The region tests read the result back from the window, both as rectangles and as
 * single points.
 */
#include <gtest/gtest.h>

#include "controls/images/imager.h"
#include "controls/panels/aligned_panel_hider.h"
#include "controls/panels/window_regions.h"
#include "platform/vcl/controls/extctrls.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/controls/panel.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_region.h"

namespace {

class PanelHiderTest : public ::testing::Test {
protected:
    // A bevel would take space from the area that aligned children fill, and the expected tops,
    // counted from 0, would shift.
    void SetUp() override { parent.SetBevelOuter(bvNone); }
    void TearDown() override { HeadlessBackend::Instance().Reset(); }

    // Call it in the order the controls stand in the parent, since the same call appends them to
    // the hider's list.
    template <typename T>
    T* Add(TAlign align, int top, int height) {
        auto* c = new T(&parent);
        c->SetAlign(align);
        c->SetParent(&parent);
        c->SetBounds(0, top, 100, height);
        hider.Panels.push_back(c);
        return c;
    }

    TPanel parent{nullptr};
    vAlignedPanelHider hider;
};

TEST_F(PanelHiderTest, SplitterFollowsThePanelsItSeparates) {
    parent.SetBounds(0, 0, 100, 300);
    auto* p1 = Add<TPanel>(alTop, 0, 50);
    auto* s = Add<TSplitter>(alTop, 50, 3);
    auto* p2 = Add<TPanel>(alTop, 53, 40);
    hider.HideSplitters = true;

    hider.Show(p2, false, false);
    EXPECT_FALSE(s->Visible());
    hider.Show(p2, true, false);
    EXPECT_TRUE(p2->Visible());
    EXPECT_TRUE(s->Visible());
    EXPECT_EQ(p1->Top(), 0);
    EXPECT_EQ(s->Top(), 50);
    EXPECT_EQ(p2->Top(), 53);

    // With p1 gone the splitter has nothing above it, so it hides too and p2 moves up to 0.
    // Showing p1 again must restore the order, not append it below p2.
    hider.Show(p1, false, false);
    EXPECT_FALSE(s->Visible());
    EXPECT_EQ(p2->Top(), 0);
    hider.Show(p1, true, false);
    EXPECT_EQ(p1->Top(), 0);
    EXPECT_EQ(s->Top(), 50);
    EXPECT_EQ(p2->Top(), 53);
}

TEST_F(PanelHiderTest, ASplitterNextToAnotherIsHidden) {
    parent.SetBounds(0, 0, 100, 300);
    Add<TPanel>(alTop, 0, 50);
    auto* s1 = Add<TSplitter>(alTop, 50, 3);
    auto* p2 = Add<TPanel>(alTop, 53, 40);
    auto* s2 = Add<TSplitter>(alTop, 93, 3);
    Add<TPanel>(alTop, 96, 40);
    hider.HideSplitters = true;
    // Hiding the middle panel brings the two splitters together. One is enough between the outer
    // panels, so the first stays and the second goes.
    hider.Show(p2, false, false);
    EXPECT_TRUE(s1->Visible());
    EXPECT_FALSE(s2->Visible());
}

TEST_F(PanelHiderTest, BottomSideAndUnlistedControls) {
    parent.SetBounds(0, 0, 100, 300);
    auto* p1 = Add<TPanel>(alBottom, 200, 50);
    auto* p2 = Add<TPanel>(alBottom, 250, 50);
    // p2 is the one at the bottom edge, so it stays at 250 when p1 above it goes. On return p1
    // takes 250 - 50 = 200.
    hider.Show(p1, false, false);
    EXPECT_EQ(p2->Top(), 250);
    hider.Show(p1, true, false);
    EXPECT_EQ(p1->Top(), 200);
    EXPECT_EQ(p2->Top(), 250);

    TPanel loose(&parent);
    loose.SetParent(&parent);
    loose.SetBounds(0, 120, 100, 20);
    loose.SetVisible(false);
    loose.SetAlign(alTop);
    hider.Side = alTop;
    // The control is not in Panels, so there is no listed neighbour to go by; it lands at the top
    // edge, not at its earlier 120.
    hider.Show(&loose, true, false);
    EXPECT_TRUE(loose.Visible());
    EXPECT_EQ(loose.Top(), 0);
}

TEST(WindowRegions, ControlsAndRectanglesCutTheWindow) {
    TPanel form(nullptr);
    form.SetBounds(0, 0, 100, 100);
    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->SetBounds(0, 0, 10, 10);
    auto* imager = new TImager(&form);
    imager->SetParent(&form);
    imager->SetBounds(20, 0, 20, 20);
    imager->SetBorderWidth(8);
    auto* hidden = new TPanel(&form);
    hidden->SetParent(&form);
    hidden->SetBounds(50, 50, 10, 10);
    hidden->SetVisible(false);

    EXPECT_EQ(MakeTransparentFormExcludeControls(&form, false), 1);
    HWND window = form.Handle();
    std::vector<RECT> rects;
    ASSERT_TRUE(WindowRegionRects(window, &rects));
    // Starts inside out, so the first rectangle replaces all four sides. The image and the imager
    // together span 0 to 40 across and 0 to 20 down.
    RECT box{1000, 1000, -1000, -1000};
    for (const RECT& r : rects) {
        box.left = std::min(box.left, r.left), box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right), box.bottom = std::max(box.bottom, r.bottom);
    }
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 40);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_TRUE(InWindowRegion(window, {0, 0}));
    EXPECT_TRUE(InWindowRegion(window, {9, 9}));
    EXPECT_FALSE(InWindowRegion(window, {15, 5}));
    EXPECT_FALSE(InWindowRegion(window, {20, 0}));  // the rounded corner
    EXPECT_FALSE(InWindowRegion(window, {39, 19}));
    EXPECT_TRUE(InWindowRegion(window, {30, 10}));
    // Four pixels along the top row the rounding has ended, while the corner itself at 20 is cut
    // off.
    EXPECT_TRUE(InWindowRegion(window, {24, 0}));
    EXPECT_FALSE(InWindowRegion(window, {55, 55}));

    vArray<TRect> some;
    // A new list replaces the region and does not add to it: 5,5 was inside the image's part and
    // is now out.
    some.Add(TRect{60, 60, 70, 70});
    MakeTransparentFormExcludeRects(&form, some, false);
    EXPECT_TRUE(InWindowRegion(window, {65, 65}));
    EXPECT_FALSE(InWindowRegion(window, {5, 5}));

    // An empty list removes the region, so the whole window counts as inside again and there are
    // no rectangles to read.
    vArray<TRect> none;
    MakeTransparentFormExcludeRects(&form, none, false);
    EXPECT_FALSE(WindowRegionRects(window, &rects));
    EXPECT_TRUE(InWindowRegion(window, {5, 5}));
    EXPECT_EQ(RefreshWindow(window), 1);
    HeadlessBackend::Instance().Reset();
}

TEST(WindowRegions, MenubarSizeCountsVisibleButtons) {
    TToolBar bar(nullptr);
    for (int w : {20, 30, 40}) {
        auto* b = new TToolButton(&bar);
        b->SetParent(&bar);
        b->SetWidth(w);
    }
    // Indexes start at 0, so this hides the button of width 30 and leaves 20 + 40 = 60.
    bar.Buttons(1)->SetVisible(false);
    EXPECT_EQ(GetMenubarSize(&bar), 60);
}

}  // namespace
