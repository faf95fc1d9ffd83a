// The text editor on long lines: a paste costs work in proportion to what it pastes, holds a
// small multiple of it, and a line is coloured as far as its packed changes can reach.
#include "counting_driver.h"
#include "edit_fixture.h"
#include "support/heap_peak.h"

#include <memory>
#include <string>

namespace {

using namespace edit_test;

// Code-like text without a line break: keywords, symbols and quotes for the colouring.
std::string CodeLine(size_t length) {
    const std::string piece = "int total = sum(a, \"b\") + 12; char c; ";
    std::string text;
    while (text.size() < length) text += piece;
    text.resize(length);
    return text;
}

class LongLines : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        ResetClipboardForTests();
        window = MakeEditWindow(kWidth, kHeight);
    }
    void TearDown() override {
        DestroyWindow(window);
        ResetClipboardForTests();
        UseTestFont(false);
    }

    struct Work {
        int64_t calls = 0;
        int64_t bytes = 0;
        int64_t heap = 0;
    };
    // A source editor shows "int x;" with its selection shown; `pasted` is pasted at its end
    // (Shift+Insert) and the editor painted.
    Work PasteAndPaint(const std::string& pasted) {
        CountingDriver driver;
        vEditEngine engine;
        engine.canvasCommonSet.windowHandle = window;
        driver.common = &engine.canvasCommonSet;
        engine.SetDisplayDriver(&driver);
        engine.SetVisualSize(kWidth, kHeight);
        engine.TuneFor(0);
        engine.LoadText("int x;", false, true, false);
        engine.Paint(false, false);
        engine.SetCursorPos(6, 0);
        engine.hideSelection = false;
        ReplaceClipboardText(pasted);
        driver.calls = driver.bytes = 0;
        Work work;
        work.heap = heap_peak::During([&] {
            vShiftSet shift;
            shift << vssShift;
            unsigned short insert = 45;
            engine.KeyDown(insert, shift, nullptr);
            engine.Paint(false, false);
        });
        work.calls = driver.calls;
        work.bytes = driver.bytes;
        EXPECT_EQ(engine.GetTextString(), "int x;" + pasted);
        EXPECT_EQ(engine.xPos, static_cast<int>(6 + pasted.size())) << "the caret stands after the paste";
        EXPECT_LT(engine.xScroll, 0) << "the view follows the caret";
        EXPECT_GE(engine.caretRect.left, engine.gutterWidth);
        EXPECT_LE(engine.caretRect.right, kWidth);
        engine.SetDisplayDriver(nullptr);
        return work;
    }

    static constexpr int kWidth = 120;
    static constexpr int kHeight = 60;
    HWND window = nullptr;
};

// Four times the text costs four times the bytes measured and drawn, in as many driver calls
// (a line is measured from change to change, not character by character), and the editor holds
// a few copies of the text at most, whatever the selection and colouring of the line.
TEST_F(LongLines, APasteCostsWorkInProportionToItsLength) {
    const size_t small = 256 * 1024;
    const Work one = PasteAndPaint(CodeLine(small));
    const Work four = PasteAndPaint(CodeLine(4 * small));
    EXPECT_LE(four.calls, one.calls + one.calls / 10) << one.calls << " calls for the shorter paste";
    EXPECT_LE(four.bytes, 4 * one.bytes + one.bytes / 2) << one.bytes << " bytes for the shorter paste";
    EXPECT_LE(four.heap, 8 * static_cast<int64_t>(4 * small)) << "-1: this build cannot watch the heap";
}

// Packed changes name positions of 16 bits: a line is coloured up to the last of them, and a
// keyword past it is not coloured at a position the packing would wrap it to.
TEST(LongLineColours, ALineIsColouredAsFarAsItsPackedChangesReach) {
    std::string line(70000, ' ');
    line.replace(10, 3, "int");
    line.replace(65540, 3, "int");  // wrapped, it would stand at 4
    vEditEngine engine;
    engine.TuneFor(0);
    engine.LoadText(line, false, true, false);
    const auto packed = [&] {
        const std::span<const uint16_t> words = engine.lines.Packed(0);
        return std::vector<uint16_t>(words.begin(), words.end());
    };
    EXPECT_EQ(packed(), (std::vector<uint16_t>{10, 1, 1, 13, 1, 0x8001}));
    // A run reaching past the last position ends there.
    line.replace(65530, 2, "//");
    engine.LoadText(line, false, true, false);
    EXPECT_EQ(packed(), (std::vector<uint16_t>{10, 1, 1, 13, 1, 0x8001, 65530, 1, 2, 65535, 1, 0x8002}));
}

}  // namespace
