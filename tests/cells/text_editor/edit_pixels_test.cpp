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

TEST_F(EditPixels, RepaintingWhatChangedEqualsAFullPaint) {
    engine.TuneFor(0);
    std::mt19937 random(7);
    const unsigned short keys[] = {8, 13, 35, 36, 37, 39, 46, 37, 39};
    int lastKey = 0;
    for (int round = 0; round < 4; ++round) {
        Load("int a;\r\n  char b; // c\r\n\r\n'x' + y", 0, 0);
        for (int step = 0; step < 40; ++step) {
            const int choice = static_cast<int>(random() % 10);
            vShiftSet shift;
            if (random() % 3 == 0) shift << vssShift;
            if (choice < 4) {
                engine.DoChar(static_cast<unsigned char>("a /'i;nt"[random() % 8]), shift);
            } else if (choice < 9) {
                unsigned short key = keys[random() % std::size(keys)];
                lastKey = key;
                engine.KeyDown(key, shift, nullptr);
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
