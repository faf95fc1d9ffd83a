// A form with one of each standard control, compared with a stored PNG, drawn with the
// deterministic test font. Regenerate it deliberately when the drawing is meant to change:
//   BROVANTA_UPDATE_GOLDEN=1 test_platform --gtest_filter='GoldenControls*'
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/controls/buttons.h"
#include "platform/vcl/controls/combo_box.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/scroll_bar.h"
#include "platform/vcl/controls/stdctrls.h"
#include "support/golden_picture.h"
#include "platform/win/windows/window_surface.h"

namespace {

// Width and height serve both the form and the comparison, so a new size needs a new stored
// picture. The controls below are placed to end inside 280 by 170.
constexpr int kStdCtrlsPictureWidth = 280;
constexpr int kStdCtrlsPictureHeight = 170;

// The parent is also the owner, so the returned pointer is for setting up only and must not be
// deleted. Bounds are relative to the parent.
template <typename T>
T* Place(TWinControl& parent, int left, int top, int width, int height) {
    auto* control = new T(&parent);
    control->SetParent(&parent);
    control->SetBounds(left, top, width, height);
    return control;
}

TEST(GoldenControls, AFormWithEachControlMatchesTheStoredPicture) {
    // Outlives the block below, so the controls are destroyed while the test font is still in
    // force.
    const testing_support::TestFontScope testFont;
    {
        TPanel form(nullptr);
        form.SetBounds(0, 0, kStdCtrlsPictureWidth, kStdCtrlsPictureHeight);
        form.SetBevelOuter(bvNone);
        Place<TLabel>(form, 8, 8, 60, 16)->SetCaption("Label");
        auto* check = Place<TCheckBox>(form, 8, 28, 90, 17);
        check->SetCaption("Check");
        check->SetChecked(true);
        for (int i = 0; i < 2; ++i) {
            auto* button = Place<TSpeedButton>(form, 100 + i * 26, 8, 24, 22);
            button->SetCaption(i ? "B" : "A");
            button->SetGroupIndex(1);
            // Comes after the group index, since a button outside a group does not stay down. B
            // ends up down and A up.
            button->SetDown(i == 1);
        }
        auto* edit = Place<TEdit>(form, 8, 50, 120, 21);
        edit->SetText("Edit text");
        // Together with the length of 4 this selects the word text, which starts at offset 5.
        edit->SetSelStart(5);
        edit->SetSelLength(4);
        auto* bar = Place<TScrollBar>(form, 8, 78, 120, 17);
        bar->SetParams(30, 0, 99);
        bar->SetPageSize(20);
        auto* list = Place<TListBox>(form, 8, 100, 120, 56);
        for (const char* s : {"One", "Two", "Three", "Four"}) list->Items()->Add(s);
        list->SetItemIndex(1);
        auto* combo = Place<TComboBox>(form, 140, 40, 130, 21);
        combo->SetStyle(csDropDownList);
        combo->Items()->Add("Combo");
        combo->SetItemIndex(0);
        auto* radio = Place<TRadioGroup>(form, 140, 70, 130, 90);
        radio->SetCaption("Group");
        for (const char* s : {"First", "Second", "Third"}) radio->Items()->Add(s);
        // Chosen after the rows exist, as an index with no row behind it would give -1.
        radio->SetItemIndex(1);

        HWND window = form.Handle();
        // Lets the controls paint before their picture is taken.
        PumpWindowMessages();
        const std::string golden = std::string(BROVANTA_PLATFORM_GOLDEN_DIR) + "/standard_controls.png";
        const testing_support::GoldenComparison result = testing_support::CompareWithGolden(
            golden, kStdCtrlsPictureWidth, kStdCtrlsPictureHeight, testing_support::WindowSurfacePicture(window, kStdCtrlsPictureWidth, kStdCtrlsPictureHeight));
        // A run that writes the picture has compared nothing, so it reports a skip and not a pass.
        if (result.written) GTEST_SKIP() << "wrote " << golden;
        ASSERT_TRUE(result.error.empty()) << result.error;
        // There is no tolerance: a single changed pixel fails.
        EXPECT_EQ(result.differing, 0) << "the test font draws the same pixels everywhere";
    }
}

}  // namespace
