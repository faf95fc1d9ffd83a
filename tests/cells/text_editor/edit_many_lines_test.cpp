// The text editor on texts of many short lines: a paste measures and draws what the view shows,
// not every line it brings, and holds a small multiple of its text; a line is measured whole
// when it first comes into view, and the view shows what an editor that loaded the whole text
// shows.
#include "counting_driver.h"
#include "edit_fixture.h"
#include "support/golden_picture.h"
#include "support/heap_peak.h"

#include <string>
#include <vector>

namespace {

using namespace edit_test;

constexpr int kWidth = 120;
constexpr int kHeight = 60;

// count rows of "ab", each ended by a line feed, as `python -c "print('ab\n' * count)"` writes.
std::string ShortLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "ab\n";
    return text;
}

// A source editor (coloured) on a window of its own, as the text view sets one up.
struct Editor {
    explicit Editor(VCLDisplayDriver& painting) : driver(painting) {
        window = MakeEditWindow(kWidth, kHeight);
        engine.canvasCommonSet.windowHandle = window;
        driver.common = &engine.canvasCommonSet;
        engine.SetDisplayDriver(&driver);
        engine.SetVisualSize(kWidth, kHeight);
        engine.TuneFor(0);
    }
    ~Editor() {
        engine.SetDisplayDriver(nullptr);
        DestroyWindow(window);
    }
    // A key that moves by lines or pages, as a host control hands it: the editor repaints
    // what the move changed itself.
    void PressWithDirection(unsigned short key, int direction) {
        vShiftSet shift;
        vBorderSetOf directions;
        directions << static_cast<vBorderSet>(direction);
        engine.KeyDown(key, shift, &directions);
    }
    std::vector<uint32_t> Picture() const { return testing_support::WindowSurfacePicture(window, kWidth, kHeight); }

    VCLDisplayDriver& driver;
    HWND window = nullptr;
    vEditEngine engine;
};

constexpr unsigned short kPageUp = 33;
constexpr unsigned short kPageDown = 34;
constexpr int kPageUpDirection = 9;
constexpr int kPageDownDirection = 10;

class ManyLines : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        ResetClipboardForTests();
    }
    void TearDown() override {
        ResetClipboardForTests();
        UseTestFont(false);
    }

    struct Work {
        int64_t calls = 0;
        int64_t bytes = 0;
        int64_t heap = 0;
    };
    // "int x;" shown with its selection shown, the caret at its end; `pasted` pasted there
    // (Shift+Insert) and the editor painted.
    static Work PasteAndPaint(Editor& e, CountingDriver& driver, const std::string& pasted) {
        e.engine.LoadText("int x;", false, true, false);
        e.engine.Paint(false, false);
        e.engine.SetCursorPos(6, 0);
        e.engine.hideSelection = false;
        ReplaceClipboardText(pasted);
        driver.calls = driver.bytes = 0;
        Work work;
        work.heap = heap_peak::During([&] {
            vShiftSet shift;
            shift << vssShift;
            unsigned short insert = 45;
            e.engine.KeyDown(insert, shift, nullptr);
            e.engine.Paint(false, false);
        });
        work.calls = driver.calls;
        work.bytes = driver.bytes;
        return work;
    }
};

// Four times the lines cost no more measuring and drawing (what the view shows is the same),
// and the editor holds a small multiple of the text; the caret ends on the last line, in view.
TEST_F(ManyLines, APasteMeasuresAndDrawsWhatTheViewShows) {
    const auto paste = [](int count) {
        CountingDriver driver;
        Editor e(driver);
        const Work work = PasteAndPaint(e, driver, ShortLines(count));
        std::string expected = "int x;";
        for (int i = 0; i < count; ++i) expected += "ab\r\n";
        EXPECT_TRUE(e.engine.GetTextString() == expected) << count << " lines";
        EXPECT_EQ(e.engine.yPos, count);
        EXPECT_EQ(e.engine.xPos, 0);
        const int shown = e.engine.GetVisibleRowCount(true);
        EXPECT_LE(e.engine.topLine, e.engine.yPos);
        EXPECT_LT(e.engine.yPos, e.engine.topLine + shown) << "the view follows the caret";
        return work;
    };
    const Work one = paste(2000);
    const Work four = paste(8000);
    EXPECT_LE(four.calls, one.calls + one.calls / 10) << one.calls << " calls for the shorter paste";
    EXPECT_LE(four.bytes, one.bytes + one.bytes / 10) << one.bytes << " bytes for the shorter paste";
    EXPECT_LE(four.heap, 8 * 3 * 8000) << "-1: this build cannot watch the heap";
}

// After the paste and after paging far up through lines never shown before, the view is
// pixel for pixel what an editor that loaded the whole text shows at the same place.
TEST_F(ManyLines, TheViewShowsWhatAnEditorLoadedWithTheTextShows) {
    CountingDriver driver;
    Editor pasted(driver);
    const std::string text = ShortLines(3000);
    PasteAndPaint(pasted, driver, text);
    VCLDisplayDriver referenceDriver;
    Editor loaded(referenceDriver);
    loaded.engine.LoadText("int x;" + text, false, true, false);
    const auto compare = [&](const char* when) {
        vEditEngine& p = pasted.engine;
        vEditEngine& r = loaded.engine;
        r.selStart = p.selStart;
        r.selEnd = p.selEnd;
        r.hideSelection = p.hideSelection;
        r.topLine = p.topLine;
        r.xScroll = p.xScroll;
        r.SetCursorPos(p.xPos, p.yPos);
        r.Paint(false, false);
        const std::vector<uint32_t> shown = pasted.Picture();
        const std::vector<uint32_t> expected = loaded.Picture();
        ASSERT_FALSE(shown.empty());
        int differing = 0;
        for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != expected[i];
        EXPECT_EQ(differing, 0) << when << ", top line " << p.topLine;
    };
    compare("after the paste");
    EXPECT_GT(pasted.engine.topLine, 2990);
    for (int i = 0; i < 500; ++i) pasted.PressWithDirection(kPageUp, kPageUpDirection);
    EXPECT_LT(pasted.engine.topLine, 2000);
    EXPECT_LE(pasted.engine.topLine, pasted.engine.yPos);
    compare("paged up");
}

// A font change past the view's right edge makes its line higher: the line is measured whole
// when it first comes into view, however far down it lies (the caret's moves measure it only
// up to the caret), and the lines below it sit lower.
TEST_F(ManyLines, ALineFarDownIsMeasuredWholeWhenItComesIntoView) {
    VCLDisplayDriver driver;
    Editor e(driver);
    e.engine.TuneFor(1);
    const int tall = 2500;
    e.engine.LoadText(ShortLines(tall) + std::string(120, 'w') + "\n" + ShortLines(500), false, false, false);
    const uint16_t column = 100;  // far right of the 24 columns shown
    e.engine.lines.SetPacked(tall, std::vector<uint16_t>{column, 9, 16, column + 1, 9, 0x8010});
    e.engine.Paint(false, false);
    for (int i = 0; i < 1000 && e.engine.topLine + e.engine.GetVisibleRowCount(false) <= tall; ++i)
        e.PressWithDirection(kPageDown, kPageDownDirection);
    ASSERT_GT(e.engine.topLine + e.engine.GetVisibleRowCount(false), tall);
    ASSERT_LE(e.engine.topLine, tall);
    const int big = 22;  // size 16 at 99 pixels per inch
    EXPECT_EQ(e.engine.lines.Height(tall), big);
    const int top = e.engine.lines.Top(tall);
    EXPECT_EQ(e.engine.lines.Top(tall + 1), top + big);
    EXPECT_EQ(e.engine.GetLineUnderPixY(top + big - 1), tall);
}

}  // namespace
