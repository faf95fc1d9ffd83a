// What the text editor leaves on its window: a stored picture of coloured text with a
// selection, and repaints of only what changed that leave the same pixels as a full paint.
#include "edit_fixture.h"

#include "support/golden_picture.h"

#include <random>

namespace {

using namespace edit_test;

class EditPixels : public EditFixture {
protected:
    std::vector<uint32_t> Picture() { return testing_support::WindowSurfacePicture(window, kWidth, kHeight); }
};

TEST_F(EditPixels, ColouredSourceWithASelectionMatchesTheStoredPicture) {
    engine.TuneFor(0);
    engine.SetGuiterWidth(4);
    Load("int x = 'q';\r\n// note\r\n  return x;", 0, 0);
    Select(4, 0, 3, 2);
    engine.Paint(false, false);
    const std::string golden = std::string(BROVANTA_CELLS_GOLDEN_DIR) + "/text_editor.png";
    const testing_support::GoldenComparison result =
        testing_support::CompareWithGolden(golden, kWidth, kHeight, Picture());
    if (result.written) GTEST_SKIP() << "wrote " << golden;
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(result.differing, 0);
}

TEST_F(EditPixels, AScrolledViewDrawsTheLineBelowAShortOneWhole) {
    // Coloured, the short line is drawn a character at a time; its first character ends one
    // pixel left of the window once the caret has scrolled it by 10 pixels.
    engine.TuneFor(0);
    Load(";;\r\n'x' + y              an/xy", 22, 1);
    for (int i = 0; i < 3; ++i) Key(39);
    ASSERT_EQ(engine.xScroll, -10);
    engine.RepaintAll(true);
    const std::vector<uint32_t> picture = Picture();
    int inked = 0;
    for (int y = kLineHeight; y < 2 * kLineHeight; ++y)
        for (int x = 60; x < kWidth; ++x)
            if ((picture[static_cast<size_t>(y * kWidth + x)] & 0xFFFFFF) != 0xFFFFFF) ++inked;
    EXPECT_GT(inked, 0) << "the end of the second line is drawn";
}

TEST_F(EditPixels, RepaintingWhatChangedEqualsAFullPaint) {
    engine.TuneFor(0);
    std::mt19937 random(7);
    const unsigned short keys[] = {8, 13, 35, 36, 37, 39, 46, 37, 39, 33, 34, 38, 40, 38, 40};
    // The moves by lines and pages, as a host control hands them.
    auto directionsOf = [](unsigned short key) {
        vBorderSetOf d;
        if (key == 33) d << static_cast<vBorderSet>(9);
        if (key == 34) d << static_cast<vBorderSet>(10);
        if (key == 38) d << vbsUp;
        if (key == 40) d << vbsDown;
        return d;
    };
    int lastKey = 0;
    for (int round = 0; round < 4; ++round) {
        // Taller than the view: the moves scroll it.
        Load("int a;\r\n  char b; // c\r\n\r\n'x' + y\r\nq;\r\n\r\n  int d;\r\n/* e */", 0, 0);
        for (int step = 0; step < 40; ++step) {
            const int choice = static_cast<int>(random() % 10);
            vShiftSet shift;
            if (random() % 3 == 0) shift << vssShift;
            if (choice < 4) {
                engine.DoChar(static_cast<unsigned char>("a /'i;nt"[random() % 8]), shift);
            } else if (choice < 9) {
                unsigned short key = keys[random() % std::size(keys)];
                lastKey = key;
                vBorderSetOf directions = directionsOf(key);
                engine.KeyDown(key, shift, &directions);
            } else {
                vShiftSet click;
                click << vssLeftButton;
                const int y = static_cast<int>(random() % kHeight);
                engine.MouseDown(static_cast<int>(random() % kWidth), y, click);
                engine.MouseUp(0, 0, click);
            }
            const std::vector<uint32_t> partial = Picture();
            engine.RepaintAll(true);
            const std::vector<uint32_t> full = Picture();
            int differing = 0;
            int first = -1;
            for (size_t i = 0; i < full.size(); ++i)
                if (full[i] != partial[i]) {
                    ++differing;
                    if (first < 0) first = static_cast<int>(i);
                }
            ASSERT_EQ(differing, 0) << "round " << round << " step " << step << " choice " << choice << ": "
                                    << engine.GetTextString() << " first at " << first % kWidth << ","
                                    << first / kWidth << " sel " << engine.selStart.col << ","
                                    << engine.selStart.line << "-" << engine.selEnd.col << "," << engine.selEnd.line
                                    << " cursor " << engine.xPos << "," << engine.yPos << " hidden "
                                    << engine.hideSelection << " shift " << shift.Contains(vssShift) << " key " << lastKey;
        }
    }
}

}  // namespace
