/*
 * Checks the state, click events and drawing of check boxes, speed buttons, labels, panels and
 * radio groups. A test builds a form, sends mouse messages through ClickAt or directly, and reads
 * the results from the controls or, after PumpWindowMessages, from the form's pixels through
 * PixelAt. Check boxes and radio groups get messages at their own Handle, in their own
 * coordinates; speed buttons get them through the form's window, in the form's coordinates.
 * Whether setting a value in code fires OnClick differs by control: a check box fires, a speed
 * button and a radio group do not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/controls/buttons.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/stdctrls.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/window_surface.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

// Press and release may lie apart, to test a button let go outside the control. SendMessageA
// returns after the message is handled, so the handlers have run when this returns.
void ClickAt(HWND window, int x, int y, int releaseX, int releaseY) {
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    SendMessageA(window, WM_LBUTTONUP, 0, At(releaseX, releaseY));
}
void ClickAt(HWND window, int x, int y) { ClickAt(window, x, y, x, y); }

// A pixel of a top-level window's surface.
uint32_t PixelAt(HWND window, int x, int y) {
    WindowPixels p{};
    // Equals none of the colours the tests expect, so a missing surface shows up as a failed
    // comparison and p.data is not touched.
    if (!GetWindowSurfacePixels(window, &p)) return 0xDEADBEEF;
    return p.data[y * p.strideBytes / 4 + x];
}

TEST(VclCheckBox, SettingCheckedFiresOnClickOnlyOnAChangeAndClicksAndSpaceToggle) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 100, 40);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };

    box->SetChecked(true);
    box->SetChecked(true);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 1) << "the same value again is no change";

    ClickAt(box->Handle(), 3, 3);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2) << "a click toggles and fires OnClick once";

    ClickAt(box->Handle(), 3, 3, 300, 3);
    EXPECT_FALSE(box->Checked()) << "released outside: nothing";

    SendMessageA(box->Handle(), WM_CHAR, ' ', 0);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 3);
}

TEST(VclCheckBox, TheMarkIsDrawnOnlyWhenChecked) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 100, 20);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    // The 13 pixel box is centred in the height of 17, which puts its top at (17 - 13) / 2 = 2.
    box->SetBounds(0, 0, 100, 17);
    HWND h = form.Handle();
    PumpWindowMessages();
    // Box at (0, 2), 13 square: 2 pixels of sunken edge round a white inside.
    EXPECT_EQ(PixelAt(h, 0, 2), 0x808080u);
    EXPECT_EQ(PixelAt(h, 5, 10), 0xFFFFFFu);
    box->SetChecked(true);
    PumpWindowMessages();
    EXPECT_EQ(PixelAt(h, 5, 10), 0x000000u) << "the tick crosses the middle of the box";
}

// Three buttons of group 1 and one of group 2 on a form, with one of group 1 on another parent.
struct SpeedGroupFixture {
    TWinControl form{nullptr};
    TWinControl other{nullptr};
    TSpeedButton* b[4];
    // Has the same group number as b[0] to b[2] but another parent, so it must not react to them.
    TSpeedButton* elsewhere;
    std::vector<std::string> clicks;
    SpeedGroupFixture() {
        form.SetBounds(0, 0, 200, 30);
        other.SetBounds(0, 0, 30, 30);
        for (int i = 0; i < 4; ++i) {
            b[i] = new TSpeedButton(&form);
            b[i]->SetParent(&form);
            b[i]->SetBounds(i * 30, 0, 25, 25);
            b[i]->SetGroupIndex(i < 3 ? 1 : 2);
            b[i]->OnClick = [this, i](TObject*) { clicks.push_back("b" + std::to_string(i)); };
        }
        elsewhere = new TSpeedButton(&other);
        elsewhere->SetParent(&other);
        elsewhere->SetGroupIndex(1);
    }
    // Gives five digits, b[0] to b[3] and then elsewhere: 01011 means b[1], b[3] and elsewhere are
    // down.
    std::string Downs() const {
        std::string s;
        for (auto* button : b) s += button->Down() ? '1' : '0';
        return s + (elsewhere->Down() ? '1' : '0');
    }
    // Buttons are 25 wide and start 30 apart, so this presses 5 pixels in from the left of button
    // i.
    void Click(int i) { ClickAt(form.Handle(), i * 30 + 5, 5); }
};

TEST(VclSpeedButton, OneDownPerGroupAndParentWithAndWithoutAllowAllUp) {
    SpeedGroupFixture f;
    // This button and b[3] stay down throughout, hence the 11 that ends each expected string:
    // group 1 on the form must touch neither.
    f.elsewhere->SetDown(true);
    f.b[3]->SetDown(true);
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* downs;
    } steps[] = {
        {"click b0", [&] { f.Click(0); }, "10011"},
        {"click b1 raises b0", [&] { f.Click(1); }, "01011"},
        {"click the down b1 again: it stays", [&] { f.Click(1); }, "01011"},
        {"code cannot raise it either", [&] { f.b[1]->SetDown(false); }, "01011"},
        {"code puts b2 down", [&] { f.b[2]->SetDown(true); }, "00111"},
        {"AllowAllUp on b0 reaches the group", [&] { f.b[0]->SetAllowAllUp(true); }, "00111"},
        {"now the down button comes up", [&] { f.Click(2); }, "00011"},
        {"released outside: no change", [&] { ClickAt(f.form.Handle(), 5, 5, 5, 29); }, "00011"},
    };
    // Steps run in order on one fixture, each starting from the last one's result. The release at
    // y = 29 in the final step is on the form but below the 25 pixel high button.
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(f.Downs(), s.downs) << s.what;
    }
    EXPECT_TRUE(f.b[1]->AllowAllUp() && f.b[2]->AllowAllUp());
    EXPECT_FALSE(f.b[3]->AllowAllUp()) << "another group keeps its own";
    // The click on b1 while it is already down still counts. Changes from code and the press
    // released outside add nothing.
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"b0", "b1", "b1", "b2"}));

    TSpeedButton alone(nullptr);
    alone.SetDown(true);
    EXPECT_FALSE(alone.Down()) << "outside a group a button never stays down";
}

// A quick second press comes as a double click; the button takes it as one more click.
TEST(VclSpeedButton, EveryPressOfAQuickSeriesClicks) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 60, 30);
    auto* plain = new TSpeedButton(&form);
    plain->SetParent(&form);
    auto* toggle = new TSpeedButton(&form);
    toggle->SetParent(&form);
    toggle->SetBounds(30, 0, 25, 25);
    toggle->SetGroupIndex(1);
    // Lets the second press raise the button; without it a lone down button in a group stays down.
    toggle->SetAllowAllUp(true);
    int clicks = 0;
    plain->OnClick = [&](TObject*) { ++clicks; };
    // Two rounds of a plain press and a double-click press make four presses, each with its
    // release.
    for (int pair = 0; pair < 2; ++pair)
        for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
            SendMessageA(form.Handle(), press, MK_LBUTTON, At(5, 5));
            SendMessageA(form.Handle(), WM_LBUTTONUP, 0, At(5, 5));
        }
    EXPECT_EQ(clicks, 4);
    SendMessageA(form.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(35, 5));
    SendMessageA(form.Handle(), WM_LBUTTONUP, 0, At(35, 5));
    SendMessageA(form.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(35, 5));
    SendMessageA(form.Handle(), WM_LBUTTONUP, 0, At(35, 5));
    EXPECT_FALSE(toggle->Down()) << "down and up again";
}

TEST(VclSpeedButton, PressedWhileHeldInsideAndDrawnSunken) {
    SpeedGroupFixture f;
    HWND h = f.form.Handle();
    PumpWindowMessages();
    EXPECT_EQ(PixelAt(h, 0, 0), 0xFFFFFFu) << "raised: highlight at the top left";
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_TRUE(f.b[0]->Pressed());
    // y = 28 is below the 25 pixel high button. Moving back to y = 6 must press it again, since
    // the mouse button is still held.
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(5, 28));
    EXPECT_FALSE(f.b[0]->Pressed()) << "dragged off";
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(5, 6));
    PumpWindowMessages();
    EXPECT_EQ(PixelAt(h, 0, 0), 0x808080u) << "sunken while held";
    SendMessageA(h, WM_LBUTTONUP, 0, At(5, 6));
    EXPECT_TRUE(f.b[0]->Down());
}

// A disabled button's picture is its shape in the shadow colour over the same shape in the
// highlight colour one pixel down and right; the transparent colour stays out of it.
TEST(VclSpeedButton, ADisabledButtonsPictureIsGreyed) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 40, 30);
    TBitmap glyph;
    glyph.SetSize(10, 10);
    glyph.Transparent = true;
    glyph.TransparentColor = TColor(0xFF00FF);
    // The whole 10 by 10 picture gets the transparent colour, then a red square covers 2 to 7 both
    // ways, leaving a transparent margin to test.
    glyph.Canvas()->Brush.Color = TColor(0xFF00FF);
    glyph.Canvas()->FillRect({0, 0, 10, 10});
    glyph.Canvas()->Brush.Color = clRed;
    glyph.Canvas()->FillRect({2, 2, 8, 8});
    auto* button = new TSpeedButton(&form);
    button->SetParent(&form);
    button->SetBounds(0, 0, 30, 30);  // the picture at (10, 10), its square at 12..17
    button->Glyph = &glyph;
    HWND h = form.Handle();
    PumpWindowMessages();
    EXPECT_EQ(PixelAt(h, 14, 14), 0xFF0000u);
    // Taken from the picture's transparent margin while the button is enabled, as the reference
    // for the disabled drawing.
    const uint32_t face = PixelAt(h, 11, 11);
    button->SetEnabled(false);
    PumpWindowMessages();
    EXPECT_EQ(PixelAt(h, 12, 12), 0x808080u) << "the shape in the shadow colour";
    EXPECT_EQ(PixelAt(h, 17, 17), 0x808080u);
    // The shape ends at 17, so its colour at 18 can only come from the copy shifted by one.
    EXPECT_EQ(PixelAt(h, 18, 18), 0xFFFFFFu) << "its highlight one pixel down and right";
    EXPECT_EQ(PixelAt(h, 11, 11), face) << "no transparent pixel drawn";
}

TEST(VclLabel, AutoSizeFollowsTheCaptionAndTheFaceIsFilledUnlessTransparent) {
    UseTestFont(true);
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 200, 40);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 200, 40);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clRed);
    auto* label = new TLabel(&form);
    label->SetParent(panel);
    label->SetBounds(10, 5, 80, 20);
    label->SetCaption("Wide caption");
    const int wide = label->Width();
    label->SetCaption("Ab");
    EXPECT_LT(label->Width(), wide);
    EXPECT_GT(label->Width(), 0);
    EXPECT_EQ(label->Left(), 10);

    label->SetAlignment(taRightJustify);
    // Read with the short caption in place, so the longer one below has to grow to the left.
    const int right = label->BoundsRect().Right;
    label->SetCaption("Wide caption");
    EXPECT_EQ(label->BoundsRect().Right, right) << "a right-justified label keeps its right edge";

    label->SetAutoSize(false);
    label->SetBounds(10, 5, 150, 20);
    label->SetCaption("x");
    EXPECT_EQ(label->Width(), 150);

    HWND h = form.Handle();
    EXPECT_EQ(label->Color(), clRed) << "a label takes its parent's colour";
    // Stops the label from following the red panel, so its own white can be told apart.
    label->ParentColor = false;
    label->SetColor(clWhite);
    PumpWindowMessages();
    // Inside the label, which spans columns 10 to 159, but well left of its right-justified
    // caption.
    EXPECT_EQ(PixelAt(h, 12, 20), 0xFFFFFFu);
    label->SetTransparent(true);
    PumpWindowMessages();
    EXPECT_EQ(PixelAt(h, 12, 20), 0xFF0000u) << "the parent's face shows through";
    UseTestFont(false);
}

TEST(VclLabel, AutoSizeFollowsTheFont) {
    UseTestFont(true);
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 300, 60);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetCaption("Caption");
    const int width = label->Width(), height = label->Height();
    // No setter of the label is called here: it has to notice a change made inside its font
    // object.
    label->Font()->Size = 2 * label->Font()->Size;
    EXPECT_GT(label->Width(), width) << "a change through Font()";
    EXPECT_GT(label->Height(), height);
    TFont small;
    small.Size = 6;
    label->SetFont(small);
    EXPECT_LT(label->Width(), width) << "a new font";
    label->SetAutoSize(false);
    // The width is still the one fitted to size 6; a refit to size 30 would widen the label.
    label->Font()->Size = 30;
    EXPECT_LT(label->Width(), width) << "without AutoSize the size stays";
    UseTestFont(false);
}

TEST(VclPanel, TheCaptionIsDrawnInThePanelsFont) {
    UseTestFont(true);
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 120, 40);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 120, 40);
    panel->SetBevelOuter(bvNone);
    panel->Caption = "WWWW";
    panel->Font()->Color = clRed;
    HWND h = form.Handle();
    PumpWindowMessages();
    int red = 0;
    // Nothing else on the form is given red, so a single red pixel shows that the caption used the
    // panel's font. The mask drops the top byte, which is no part of the colour.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) red += (PixelAt(h, x, y) & 0xFFFFFF) == 0xFF0000u ? 1 : 0;
    EXPECT_GT(red, 0) << "the caption's ink is the panel's font colour";
    UseTestFont(false);
}

TEST(VclRadioGroup, AClickOnARowChoosesItAndCodeFiresNothing) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 200, 120);
    auto* group = new TRadioGroup(&form);
    group->SetParent(&form);
    group->SetBounds(0, 0, 180, 100);
    group->Items()->Add("One");
    group->Items()->Add("Two");
    group->Items()->Add("Three");
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    group->SetItemIndex(2);
    EXPECT_EQ(clicks, 0);
    // Asked from the group, so the click follows its row layout and needs no fixed coordinates.
    const TRect row = group->ItemRect(1);
    ClickAt(group->Handle(), row.Left + 3, row.Top + 3);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    ClickAt(group->Handle(), 170, 95);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1) << "a click beside the rows chooses nothing";
    // An index past the three rows clears the choice instead of being clamped to the last row.
    group->SetItemIndex(7);
    EXPECT_EQ(group->ItemIndex(), -1);
    group->SetItemIndex(2);
    group->Items()->Delete(2);
    EXPECT_EQ(group->ItemIndex(), -1) << "the chosen row went away";
    EXPECT_TRUE(group->InheritsFrom<TGroupBox>());
}

}  // namespace
