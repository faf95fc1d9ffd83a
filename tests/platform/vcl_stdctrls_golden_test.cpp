// A form with one of each standard control, compared with a stored PNG, drawn with the
// deterministic test font. Regenerate it deliberately when the drawing is meant to change:
//   BROVANTA_UPDATE_GOLDEN=1 test_platform --gtest_filter='GoldenControls*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vcl/buttons.h"
#include "platform/vcl/combo_box.h"
#include "platform/vcl/panel.h"
#include "platform/vcl/scroll_bar.h"
#include "platform/vcl/stdctrls.h"
#include "platform/win/gdi_fonts.h"
#include "platform/win/gdi_png.h"
#include "platform/win/window_surface.h"

namespace {

constexpr int kWidth = 280;
constexpr int kHeight = 170;

// Creates a control owned by parent, which therefore frees it, and also makes parent its window
// parent. The typed pointer lets the caller go on with the properties of T.
template <typename T>
T* Place(TWinControl& parent, int left, int top, int width, int height) {
    auto* control = new T(&parent);
    control->SetParent(&parent);
    control->SetBounds(left, top, width, height);
    return control;
}

TEST(GoldenControls, AFormWithEachControlMatchesTheStoredPicture) {
    // The controls below must be created and painted with the test font on; the inner block
    // destroys them before the last line turns it off.
    UseTestFont(true);
    {
        TPanel form(nullptr);
        form.SetBounds(0, 0, kWidth, kHeight);
        form.SetBevelOuter(bvNone);
        Place<TLabel>(form, 8, 8, 60, 16)->SetCaption("Label");
        auto* check = Place<TCheckBox>(form, 8, 28, 90, 17);
        check->SetCaption("Check");
        check->SetChecked(true);
        for (int i = 0; i < 2; ++i) {
            // i * 26 sets the 24-pixel buttons two pixels apart, at 100 and 126. They share group
            // 1, so only one of them can be down, and that is the second, "B".
            auto* button = Place<TSpeedButton>(form, 100 + i * 26, 8, 24, 22);
            button->SetCaption(i ? "B" : "A");
            button->SetGroupIndex(1);
            button->SetDown(i == 1);
        }
        auto* edit = Place<TEdit>(form, 8, 50, 120, 21);
        edit->SetText("Edit text");
        // Offset 5 and length 4 select "text" in "Edit text".
        edit->SetSelStart(5);
        edit->SetSelLength(4);
        auto* bar = Place<TScrollBar>(form, 8, 78, 120, 17);
        // Position 30 in the range 0 to 99; with a page of 20 the thumb shows a size as well as a
        // place.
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
        radio->SetItemIndex(1);

        HWND window = form.Handle();
        PumpWindowMessages();
        WindowPixels p{};
        ASSERT_TRUE(GetWindowSurfacePixels(window, &p));
        std::vector<uint32_t> drawn;
        // Copies the picture row by row without the padding a stride may add, so that drawn has
        // exactly 280 * 170 = 47600 entries.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) drawn.push_back(p.data[y * p.strideBytes / 4 + x] & 0xFFFFFFu);

        const std::string golden = std::string(BROVANTA_PLATFORM_GOLDEN_DIR) + "/standard_controls.png";
        // A run that writes the picture compares nothing, so it ends as skipped and not as passed.
        if (std::getenv("BROVANTA_UPDATE_GOLDEN")) {
            ASSERT_TRUE(WritePngFile(golden, kWidth, kHeight, drawn.data()));
            UseTestFont(false);
            GTEST_SKIP() << "wrote " << golden;
        }
        int width = 0, height = 0;
        std::vector<uint32_t> stored;
        ASSERT_TRUE(ReadPngFile(golden, width, height, stored, int64_t{kWidth} * kHeight)) << golden;
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        // Counting the differences instead of stopping at the first tells a small shift from a
        // wholly different drawing.
        int differing = 0;
        for (size_t i = 0; i < drawn.size(); ++i) differing += (drawn[i] != (stored[i] & 0xFFFFFFu)) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "the test font draws the same pixels everywhere";
    }
    UseTestFont(false);
}

}  // namespace
