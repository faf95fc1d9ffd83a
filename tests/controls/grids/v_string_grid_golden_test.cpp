// A TVStringGrid of the editor's lists compared with a stored PNG, drawn with the deterministic
// test font: a fixed row, striping, state images, the focus image, the hot-insert image and a
// tinted selection. Regenerate it deliberately when the drawing is meant to change:
//   BROVANTA_UPDATE_GOLDEN=1 test_controls --gtest_filter='GoldenVStringGrid*'
#include <gtest/gtest.h>

#include <string>

#include "controls/grids/v_string_grid.h"
#include "platform/vcl/controls/panel.h"
#include "support/golden_picture.h"
#include "platform/win/windows/window_surface.h"

namespace {

constexpr int kWidth = 260;
constexpr int kHeight = 130;

// Three 8 x 8 state pictures: 0 a green dot (focus and hot insert), 1 a red square, 2 a blue
// frame; white is left out through the mask.
void AddStatePictures(TImageList& images) {
    images.SetSize(8, 8);
    TBitmap picture, mask;
    picture.SetSize(8, 8);
    mask.SetSize(8, 8);
    auto fill = [](TBitmap& b, TColor color, const TRect& r) {
        b.Canvas()->Brush.Color = color;
        b.Canvas()->FillRect(r);
    };
    const TRect all{0, 0, 8, 8}, inner{2, 2, 6, 6};
    fill(picture, 0x00A000, all);
    fill(mask, clWhite, all);
    fill(mask, clBlack, inner);
    images.Add(&picture, &mask);
    fill(picture, 0x0000C0, all);
    images.Add(&picture, nullptr);
    fill(picture, 0xC00000, all);
    fill(picture, clWhite, inner);
    fill(mask, clBlack, all);
    fill(mask, clWhite, inner);
    images.Add(&picture, &mask);
}

TEST(GoldenVStringGrid, AListGridMatchesTheStoredPicture) {
    const testing_support::TestFontScope testFont;
    {
        TPanel form(nullptr);
        form.SetBounds(0, 0, kWidth, kHeight);
        form.SetBevelOuter(bvNone);
        TImageList images(&form);
        AddStatePictures(images);
        auto* grid = new TVStringGrid(&form);
        grid->SetParent(&form);
        grid->SetBounds(4, 4, kWidth - 8, kHeight - 8);
        grid->SetColCount(3);
        grid->SetRowCount(7);
        grid->SetFixedCols(0);
        grid->SetDefaultRowHeight(16);
        grid->SetColWidths(0, 24);
        grid->SetColWidths(1, 110);
        grid->SetOptions(grid->Options() | goRowSelect);
        grid->SetColor(static_cast<TColor>(0xF0E0C8));  // a pale blue, so that the tint shows on every row
        grid->DarkenCoef = -24;
        grid->SelectionColorCoef = 60;
        grid->StateCol = 0;
        grid->FocusDrawingCol = 2;
        grid->HotInsertImageIndex = 0;
        grid->SetStateImages(&images);
        grid->SetCell(1, 0, "Name");
        grid->SetCell(2, 0, "Size");
        for (int r = 1; r < 7; ++r) {
            grid->SetCell(1, r, AnsiString(("Item " + std::to_string(r)).c_str()));
            grid->SetCell(2, r, AnsiString(std::to_string(r * 128).c_str()));
        }
        grid->SetRowState(1, 1);
        grid->SetRowState(2, 2);
        grid->SetRowState(5, 1);
        grid->SetMouseHotInsertDrawCellX(1);
        grid->SetMouseHotInsertDrawCellY(4);
        grid->SetSelection({0, 2, 2, 3});
        grid->SetFocus();

        HWND window = form.Handle();
        PumpWindowMessages();
        const std::string golden = std::string(BROVANTA_CONTROLS_GOLDEN_DIR) + "/v_string_grid.png";
        const testing_support::GoldenComparison result = testing_support::CompareWithGolden(
            golden, kWidth, kHeight, testing_support::WindowSurfacePicture(window, kWidth, kHeight));
        if (result.written) GTEST_SKIP() << "wrote " << golden;
        ASSERT_TRUE(result.error.empty()) << result.error;
        EXPECT_EQ(result.differing, 0) << "the test font draws the same pixels everywhere";
    }
}

}  // namespace
