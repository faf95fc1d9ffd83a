// A string grid with fixed cells, texts, a range selection and the focus, compared with a
// stored PNG, drawn with the deterministic test font. Regenerate it deliberately when the
// drawing is meant to change:
//   BROVANTA_UPDATE_GOLDEN=1 test_platform --gtest_filter='GoldenGrid*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vcl/grids.h"
#include "platform/vcl/panel.h"
#include "platform/win/gdi_fonts.h"
#include "platform/win/gdi_png.h"
#include "platform/win/window_surface.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 110;

TEST(GoldenGrid, AStringGridMatchesTheStoredPicture) {
    // The font switch outlives the test, so it is set before the form exists and put back at the
    // end; the inner block destroys the form first, while the test font is still on.
    UseTestFont(true);
    {
        TPanel form(nullptr);
        form.SetBounds(0, 0, kWidth, kHeight);
        form.SetBevelOuter(bvNone);
        auto* grid = new TStringGrid(&form);
        grid->SetParent(&form);
        grid->SetBounds(4, 4, kWidth - 8, kHeight - 8);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        grid->SetDefaultRowHeight(18);
        grid->SetColWidths(0, 30);
        grid->SetOptions(grid->Options() | goColSizing);
        for (int c = 1; c < 4; ++c) grid->SetCell(c, 0, AnsiString(("Col " + std::to_string(c)).c_str()));
        for (int r = 1; r < 6; ++r) {
            grid->SetCell(0, r, AnsiString(std::to_string(r).c_str()));
            // The letter is 'a' + c + r, so cell (1, 1) shows 'c' and cell (3, 5) shows 'i'; equal
            // letters run along the diagonals.
            for (int c = 1; c < 4; ++c) grid->SetCell(c, r, AnsiString(std::string(1, static_cast<char>('a' + c + r)).c_str()));
        }
        grid->SetSelection({1, 1, 2, 3});
        grid->SetFocus();

        HWND window = form.Handle();
        // Painting arrives through messages, so the queue must be drained before the surface is
        // read.
        PumpWindowMessages();
        WindowPixels p{};
        ASSERT_TRUE(GetWindowSurfacePixels(window, &p));
        std::vector<uint32_t> drawn;
        // The stride is in bytes and a pixel takes four, hence the division; the mask drops the
        // top byte so that only the colour is compared.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) drawn.push_back(p.data[y * p.strideBytes / 4 + x] & 0xFFFFFFu);

        const std::string golden = std::string(BROVANTA_PLATFORM_GOLDEN_DIR) + "/string_grid.png";
        if (std::getenv("BROVANTA_UPDATE_GOLDEN")) {
            ASSERT_TRUE(WritePngFile(golden, kWidth, kHeight, drawn.data()));
            // GTEST_SKIP returns from the test at once, so the font is put back here and not by
            // the last line.
            UseTestFont(false);
            GTEST_SKIP() << "wrote " << golden;
        }
        int width = 0, height = 0;
        std::vector<uint32_t> stored;
        ASSERT_TRUE(ReadPngFile(golden, width, height, stored, int64_t{kWidth} * kHeight)) << golden;
        // The sizes are checked first because the loop below indexes stored by the length of
        // drawn, 240 * 110 = 26400 pixels.
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        int differing = 0;
        for (size_t i = 0; i < drawn.size(); ++i) differing += (drawn[i] != (stored[i] & 0xFFFFFFu)) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "the test font draws the same pixels everywhere";
    }
    UseTestFont(false);
}

}  // namespace
