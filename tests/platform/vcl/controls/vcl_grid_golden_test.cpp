// A string grid with fixed cells, texts, a range selection and the focus, compared with a
// stored PNG, drawn with the deterministic test font. Regenerate it deliberately when the
// drawing is meant to change:
//   BROVANTA_UPDATE_GOLDEN=1 test_platform --gtest_filter='GoldenGrid*'
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/controls/grids.h"
#include "platform/vcl/controls/panel.h"
#include "support/golden_picture.h"
#include "platform/win/windows/window_surface.h"

namespace {

// Sizes both the form and the compared picture, so a change here needs the stored picture
// regenerated.
constexpr int kGridPictureWidth = 240;
constexpr int kGridPictureHeight = 110;

TEST(GoldenGrid, AStringGridMatchesTheStoredPicture) {
    // Opens before the form exists and, because of the inner block, closes after the form is
    // destroyed, so the test font holds for the grid's whole life.
    const testing_support::TestFontScope testFont;
    {
        TPanel form(nullptr);
        form.SetBounds(0, 0, kGridPictureWidth, kGridPictureHeight);
        form.SetBevelOuter(bvNone);
        auto* grid = new TStringGrid(&form);
        grid->SetParent(&form);
        grid->SetBounds(4, 4, kGridPictureWidth - 8, kGridPictureHeight - 8);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        grid->SetDefaultRowHeight(18);
        grid->SetColWidths(0, 30);
        grid->SetOptions(grid->Options() | goColSizing);
        for (int c = 1; c < 4; ++c) grid->SetCell(c, 0, AnsiString(("Col " + std::to_string(c)).c_str()));
        for (int r = 1; r < 6; ++r) {
            grid->SetCell(0, r, AnsiString(std::to_string(r).c_str()));
            // The letter follows from column plus row: cell 1,1 shows 'c' and cell 3,5 shows 'i'.
            for (int c = 1; c < 4; ++c) grid->SetCell(c, r, AnsiString(std::string(1, static_cast<char>('a' + c + r)).c_str()));
        }
        // The rectangle reads left, top, right, bottom: columns 1 to 2 and rows 1 to 3.
        grid->SetSelection({1, 1, 2, 3});
        grid->SetFocus();

        HWND window = form.Handle();
        // Queued paints must run before the surface is read.
        PumpWindowMessages();
        const std::string golden = std::string(BROVANTA_PLATFORM_GOLDEN_DIR) + "/string_grid.png";
        const testing_support::GoldenComparison result = testing_support::CompareWithGolden(
            golden, kGridPictureWidth, kGridPictureHeight, testing_support::WindowSurfacePicture(window, kGridPictureWidth, kGridPictureHeight));
        // A run that writes the picture has compared nothing, so it reports a skip and not a pass.
        if (result.written) GTEST_SKIP() << "wrote " << golden;
        ASSERT_TRUE(result.error.empty()) << result.error;
        EXPECT_EQ(result.differing, 0) << "the test font draws the same pixels everywhere";
    }
}

}  // namespace
