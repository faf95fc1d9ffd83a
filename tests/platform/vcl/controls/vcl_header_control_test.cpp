/*
 * Checks how a header control keeps section widths in range, places sections in a row, finds the
 * edge under the pointer, resizes by dragging and draws the sections raised. A section's position
 * follows from the widths before it, so changing or deleting one moves those after it. Most tests
 * need just the control; the drag sends mouse messages to its window, and the drawing test places
 * it on a parent and reads the parent's pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/controls/header_control.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

TEST(VclHeaderControl, WidthsStayWithinTheirLimits) {
    THeaderControl header(nullptr);
    THeaderSection* s = header.Sections()->Add();
    EXPECT_EQ(s->Width(), 50);
    // The calls build on one another. A larger minimum lifts the width from 50 to 70, a maximum of
    // 60 is raised to that minimum, and a later maximum of 40 pulls the width down again.
    s->SetMinWidth(70);
    EXPECT_EQ(s->Width(), 70) << "the width follows a larger minimum";
    s->SetMaxWidth(60);
    EXPECT_EQ(s->MaxWidth(), 70) << "no maximum below the minimum";
    s->SetMaxWidth(20000);
    EXPECT_EQ(s->MaxWidth(), THeaderSection::kWidthLimit);
    s->SetMinWidth(-5);
    EXPECT_EQ(s->MinWidth(), 0);
    s->SetMaxWidth(40);
    EXPECT_EQ(s->Width(), 40) << "the width follows a smaller maximum";
    s->SetWidth(-3);
    EXPECT_EQ(s->Width(), 0);
}

TEST(VclHeaderControl, SectionsSitSideBySide) {
    THeaderControl header(nullptr);
    THeaderSections& sections = *header.Sections();
    for (int w : {30, 40, 50}) sections.Add()->SetWidth(w);
    // 30 + 40 = 70 is the left edge and 70 + 50 = 120 the right.
    EXPECT_EQ(sections.Items(2)->Left(), 70);
    EXPECT_EQ(sections.Items(2)->Right(), 120);
    EXPECT_EQ(sections.Items(1)->Index(), 1);
    sections.Delete(0);
    EXPECT_EQ(sections.Items(1)->Left(), 40);
    // Two sections are left, and an index past the end gives null.
    EXPECT_EQ(sections.Items(2), nullptr);
    // The grip distance itself still counts as on the edge; one pixel more does not.
    EXPECT_EQ(header.SectionEdgeAt(40 + THeaderControl::kGrip), sections.Items(0));
    EXPECT_EQ(header.SectionEdgeAt(40 + THeaderControl::kGrip + 1), nullptr);
    // At width 0 both right edges lie at 40, and the later section is the one found.
    sections.Items(1)->SetWidth(0);
    EXPECT_EQ(header.SectionEdgeAt(40), sections.Items(1)) << "the last of two edges in one place";
}

TEST(VclHeaderControl, DraggingAnEdgeResizesTheSectionWithinItsLimits) {
    THeaderControl header(nullptr);
    header.SetBounds(0, 0, 300, 17);
    THeaderSection* first = header.Sections()->Add();
    THeaderSection* second = header.Sections()->Add();
    first->SetMinWidth(20);
    first->SetMaxWidth(90);
    std::vector<int> resized;
    header.OnSectionResize = [&](THeaderControl* h, THeaderSection* s) {
        EXPECT_EQ(h, &header);
        // Packs section and width into one number; the first section has index 0 and so shows its
        // bare width.
        resized.push_back(s->Index() * 1000 + s->Width());
    };
    HWND h = header.Handle();
    // The pixel between the press and the edge at 50 is kept while dragging: x 69 gives width 70,
    // x 199 would give 200 and is held at 90, and x 5 would give 6 and is held at 20.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(49, 5));  // one pixel left of the edge
    for (int x : {69, 69, 199, 5}) SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(x, 5));
    SendMessageA(h, WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(resized, (std::vector<int>{70, 90, 20})) << "the same width twice fires once";
    EXPECT_EQ(first->Width(), 20);
    EXPECT_EQ(second->Left(), 20);
    SendMessageA(h, WM_MOUSEMOVE, 0, At(60, 5));
    EXPECT_EQ(first->Width(), 20) << "the drag ended with the button";

    // The second section now spans 20 to 70, so 45 is far from both edges.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(45, 5));  // inside the second section
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(100, 5));
    SendMessageA(h, WM_LBUTTONUP, 0, At(100, 5));
    EXPECT_EQ(second->Width(), 50) << "a press away from an edge drags nothing";
    EXPECT_EQ(resized.size(), 3u);
}

TEST(VclHeaderControl, EachSectionIsDrawnRaised) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 200, 40);
    auto* header = new THeaderControl(&form);
    header->SetParent(&form);
    header->SetBounds(0, 0, 200, 17);
    header->Sections()->Add()->SetWidth(40);
    // An empty section in the middle must leave no mark, so that the first and third meet at x 40.
    header->Sections()->Add()->SetWidth(0);
    header->Sections()->Add()->SetText("Name");
    header->Handle();
    PumpWindowMessages();
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(form.Handle(), &p));
    auto at = [&](int x, int y) { return p.data[y * p.strideBytes / 4 + x]; };
    EXPECT_EQ(at(39, 8), 0x808080u) << "the first section's right edge in clBtnShadow";
    EXPECT_EQ(at(40, 8), 0xFFFFFFu) << "the third's left edge in clBtnHighlight";
}

}  // namespace
