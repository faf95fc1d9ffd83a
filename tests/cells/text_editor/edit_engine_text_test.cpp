#include "edit_fixture.h"

#include "cells/text_editor/edit_paint_scope.h"
#include "platform/win/windows/caret.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/windows/window_surface.h"

namespace {

using namespace edit_test;

struct LoadCase {
    std::string text;
    std::vector<std::string> lines;
};

TEST(EditEngineText, LoadSplitsAtLineBreaksAndExpandsTabs) {
    const LoadCase cases[] = {
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"ab\r\n", {"ab", ""}},
        {"", {""}},
        {"abc\tx", {"abc     x"}},
        {"\t\tx\r\n12345678\ty", {"                x", "12345678        y"}},
        // Lone LF ends a row as CR LF does; a lone CR is a character; a zero ends the text.
        {"a\nb\rc", {"a", "b\rc"}},
        {std::string("ab\0cd", 5), {"ab"}},
    };
    for (const LoadCase& c : cases) {
        vEditEngine engine;
        engine.LoadText(c.text, false, false, false);
        std::vector<std::string> got;
        for (int i = 0; i < engine.LineCount(); ++i) got.emplace_back(engine.lines.Text(i));
        EXPECT_EQ(got, c.lines) << c.text.c_str();
    }
    vEditEngine engine;
    engine.LoadText(std::string("ab\0\r\ncd", 7), false, false, false);
    EXPECT_EQ(engine.GetTextString(), "ab");
}

TEST(EditEngineText, ReadsTextBackAppendsAndKeepsOneLineInSingleLineMode) {
    vEditEngine engine;
    engine.FillDemoText();
    EXPECT_EQ(engine.GetTextString(), "int char\r\nint char");
    EXPECT_EQ(std::string(engine.GetText().c_str()), "int char\r\nint char");
    engine.LoadText("x\r\ny", true, false, false);
    EXPECT_EQ(engine.LineCount(), 4);
    engine.LoadText("a\r\nb", false, false, true);
    EXPECT_EQ(engine.GetTextString(), "a\r\nb");
    EXPECT_EQ(engine.LineCount(), 1);
}

TEST(EditEngineText, RegistersColoursAndKeepsTheGutterAtLeastTwo) {
    vEditEngine engine;
    EXPECT_EQ(engine.registeredColors.size(), 22u);
    EXPECT_EQ(engine.QuerryRegisterColor(0x0000FF), 9);
    EXPECT_EQ(engine.QuerryRegisterColor(0x123456), 22);
    EXPECT_EQ(engine.QuerryRegisterColor(0x123456), 22);
    for (int width : {0, 1, 2}) {
        engine.SetGuiterWidth(width);
        EXPECT_EQ(engine.gutterWidth, 2);
    }
    engine.SetGuiterWidth(7);
    EXPECT_EQ(engine.gutterWidth, 7);
}

class EditEnginePaint : public EditFixture {
protected:
    HDC Dc() { return GetDC(window); }
    COLORREF Paper(int col, int line) {
        HDC dc = Dc();
        const COLORREF c = GetPixel(dc, kTextLeft + col * kCharWidth + 1, line * kLineHeight);
        ReleaseDC(window, dc);
        return c;
    }
    // '#' for each selected character of a line.
    std::string Marks(int line, int count) {
        std::string s;
        for (int col = 0; col < count; ++col) s += Paper(col, line) == 0xC0C0C0 ? '#' : '.';
        return s;
    }
};

TEST_F(EditEnginePaint, DrawsTheSelectionLineByLineAlsoInOverwrite) {
    Load("abcd\r\nefgh\r\nijkl", 0, 0);
    Select(1, 2, 2, 0);
    engine.Paint(false, false);
    EXPECT_EQ(Marks(0, 4), "..##");
    EXPECT_EQ(Marks(1, 4), "####");
    EXPECT_EQ(Marks(2, 4), "#...");
    engine.SetIsOverwrite(true);
    engine.Paint(false, false);
    EXPECT_EQ(Marks(2, 4), "##..");
    // In overwrite an empty selection shows the character under it as a block.
    Select(1, 1, 1, 1);
    engine.Paint(false, false);
    EXPECT_EQ(Marks(1, 4), ".#..");
    engine.hideSelection = true;
    engine.Paint(false, false);
    EXPECT_EQ(Marks(1, 4), "....");
    // Drawing leaves no mark in the stored runs.
    EXPECT_TRUE(engine.lines.Packed(1).empty());
}

TEST_F(EditEnginePaint, PlacesTheCaretBetweenCharactersOrOverTheOneUnderIt) {
    Load("ab\r\n", 1, 0);
    engine.Paint(false, false);
    EXPECT_EQ(engine.caretRect, (vRect<int>{8, 0, 10, 11}));
    engine.SetIsOverwrite(true);
    engine.Paint(false, false);
    EXPECT_EQ(engine.caretRect, (vRect<int>{9, 0, 14, 11}));
    engine.xPos = 2;
    engine.Paint(false, false);
    EXPECT_EQ(engine.caretRect, (vRect<int>{14, 0, 19, 11}));
    // On an empty line: the text start, one pixel shorter than the line.
    engine.SetCursorPos(0, 1);
    engine.Paint(false, false);
    EXPECT_EQ(engine.caretRect, (vRect<int>{4, 11, 9, 21}));
    engine.SetIsOverwrite(false);
    engine.Paint(false, false);
    EXPECT_EQ(engine.caretRect, (vRect<int>{3, 11, 5, 21}));
}

TEST_F(EditEnginePaint, MeasuresLineHeightsUnderFontChangesAndSitsTextOnTheBottom) {
    Load("ab\r\n\r\ncd", 0, 0);
    EXPECT_EQ(engine.lines.Height(1), kLineHeight);
    // A larger font from column 1 of line 2 raises that line.
    engine.lines.SetPacked(2, std::vector<uint16_t>{1, 9, 16, 2, 9, 0x8010});
    engine.Paint(false, false);
    const int big = 22;  // size 16 at 99 pixels per inch
    EXPECT_EQ(engine.lines.Height(2), big);
    EXPECT_EQ(engine.lines.Height(0), kLineHeight);
    EXPECT_EQ(engine.lines.Top(2), 2 * kLineHeight);
    // Once the height is known, "c" is drawn at the bottom of the high line.
    engine.Paint(false, false);
    HDC dc = GetDC(window);
    const int top = engine.lines.Top(2);
    const int x = kTextLeft + 1;
    EXPECT_EQ(GetPixel(dc, x, top + big - kLineHeight + 2), 0u);
    EXPECT_EQ(GetPixel(dc, x, top + 2), 0xFFFFFFu);
    ReleaseDC(window, dc);
    // Below the text: the last shown line.
    EXPECT_EQ(engine.GetLineUnderPixY(kHeight - 1), 2);
    EXPECT_EQ(engine.GetLineUnderPixY(kLineHeight + 3), 1);
}

TEST_F(EditEnginePaint, ColoursAndDrawsALineTakenOutOfTheStoreAndPutBack) {
    engine.TuneFor(0);
    Load("x;\r\nab", 0, 1);
    // Shown, the line was measured to its end: its place and size go out with it.
    vEditLine line = engine.lines.Line(0);
    EXPECT_EQ((std::vector<int>{line.x, line.y, line.height, line.width}),
              (std::vector<int>{0, 0, kLineHeight, kTextLeft + 2 * kCharWidth}));
    line.SetText("int x;");
    engine.lines.SetLine(0, line);
    engine.DoSyntaxHighLight(0);
    EXPECT_EQ(engine.lines.Line(0).packedAppear, (std::vector<uint16_t>{0, 1, 1, 3, 1, 0x8001, 5, 1, 3, 6, 1, 0x8003}));
    engine.Paint(false, false);
    // The keyword's columns are inked navy, the name's black.
    auto inked = [&](int firstCol, int cols, COLORREF ink) {
        HDC dc = Dc();
        int count = 0;
        for (int x = kTextLeft + firstCol * kCharWidth; x < kTextLeft + (firstCol + cols) * kCharWidth; ++x)
            for (int y = 0; y < kLineHeight; ++y) count += GetPixel(dc, x, y) == ink;
        ReleaseDC(window, dc);
        return count;
    };
    EXPECT_GT(inked(0, 3, 0x800000), 0);
    EXPECT_GT(inked(4, 1, 0), 0);
    EXPECT_EQ(inked(4, 1, 0x800000), 0);

    // A line held apart is drawn with its own changes; the store learns its height once it
    // is put back.
    vEditLine held = engine.lines.Line(1);
    held.packedAppear = {0, 9, 16, 2, 9, 0x8010};
    engine.DrawLine(held, 0, held.y, INT_MAX, 1, nullptr, true, false, false);
    const int big = 22;  // size 16 at 99 pixels per inch
    EXPECT_EQ(held.height, big);
    EXPECT_EQ(engine.lines.Height(1), kLineHeight);
    engine.lines.SetLine(1, held);
    engine.Paint(false, false);
    EXPECT_EQ(engine.lines.Height(1), big);
    EXPECT_EQ(engine.lines.Line(1).packedAppear, held.packedAppear);
}

TEST_F(EditEnginePaint, NestsAtMostFourHighlights) {
    Load("ab");
    vEditPaintScope scope(&driver);
    engine.highlightLevel = 0;
    for (int i = 0; i < 5; ++i) engine.ChangeHightLight(1);
    EXPECT_EQ(engine.highlightDepth, 4);
    EXPECT_EQ(engine.highlightLevel, 1);
    // A lower highlight is ignored while a higher one is in force.
    engine.highlightLevel = 2;
    engine.ChangeHightLight(1);
    EXPECT_EQ(engine.highlightLevel, 2);
    for (int i = 0; i < 5; ++i) engine.RestoreHightLight(false);
    EXPECT_EQ(engine.highlightDepth, 0);
    EXPECT_EQ(engine.highlightLevel, 0);
}

TEST_F(EditEnginePaint, FramesTheGutterFromWidthThree) {
    Load("ab");
    auto gutterPixel = [&] {
        engine.Paint(false, false);
        HDC dc = GetDC(window);
        const COLORREF c = GetPixel(dc, 0, 5);
        ReleaseDC(window, dc);
        return c;
    };
    HDC dc = GetDC(window);
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH red = CreateSolidBrush(0x0000FF);
    ::FillRect(dc, &all, red);
    ReleaseDC(window, dc);
    EXPECT_EQ(gutterPixel(), 0x0000FFu);  // width 2: no frame, nothing drawn there
    engine.SetGuiterWidth(3);
    EXPECT_NE(gutterPixel(), 0x0000FFu);
    DeleteObject(red);
}

}  // namespace

namespace {

using namespace edit_test;

class EditEngineCaret : public EditFixture {};

TEST_F(EditEngineCaret, FocusSetsTheProcessBlinkTimeAndMovesTheCaret) {
    Load("abc", 1, 0);
    EXPECT_FALSE(engine.SetCaretBlinkTime(530));  // unchanged: applied again, reported false
    EXPECT_TRUE(engine.SetCaretBlinkTime(300));
    engine.SetFocus(true);
    EXPECT_EQ(GetCaretBlinkTime(), 300u);
    engine.Paint(false, false);
    CaretState caret = QueryCaret();
    EXPECT_EQ(caret.window, window);
    EXPECT_EQ(caret.rect.left, 8);
    EXPECT_EQ(caret.rect.right - caret.rect.left, 2);
    EXPECT_EQ(caret.rect.bottom - caret.rect.top, kLineHeight);
    Key(39);
    EXPECT_EQ(QueryCaret().rect.left, 13);
    engine.SetFocus(false);
    EXPECT_EQ(GetCaretBlinkTime(), 530u);
    EXPECT_EQ(QueryCaret().window, nullptr);
    // A suppressed caret is never made.
    engine.noCaret = true;
    engine.SetFocus(true);
    EXPECT_EQ(QueryCaret().window, nullptr);
    engine.noCaret = false;
}

TEST_F(EditEngineCaret, TypingRepaintsOnlyTheChangedLine) {
    Load("ab\r\ncd\r\nef", 0, 0);
    HDC dc = GetDC(window);
    const RECT marker{60, kLineHeight, 70, 2 * kLineHeight};
    HBRUSH red = CreateSolidBrush(0x0000FF);
    ::FillRect(dc, &marker, red);
    const RECT onLine0{60, 0, 70, 3};
    ::FillRect(dc, &onLine0, red);
    Char('x');
    EXPECT_EQ(GetPixel(dc, 65, kLineHeight + 5), 0x0000FFu) << "line 1 was not drawn again";
    EXPECT_EQ(GetPixel(dc, 65, 1), 0xFFFFFFu) << "line 0 was drawn again";
    ReleaseDC(window, dc);
    DeleteObject(red);
}

}  // namespace
