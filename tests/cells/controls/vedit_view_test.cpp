// The text editor control's view follows its caret: keys and clicks delivered to the window,
// as a user's arrive, leave on it what an editor opened at the expected place paints, also
// after an expose.
#include "cells/controls/vedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/caret.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/windows_model.h"
#include "support/golden_picture.h"

namespace {

// The test font: 5 pixels a byte, 11 a line; the text starts 4 pixels in. The view shows five
// lines whole and the top of a sixth.
constexpr int kViewWidth = 160;
constexpr int kViewHeight = 60;
constexpr int kViewLineHeight = 11;
constexpr int kViewTextLeft = 4;

// Numbered lines, each different on the screen.
std::string NumberedViewLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "\r\n" : "") + std::string("row ") + std::to_string(i) + " of text";
    return text;
}

// A form holding one editor filling it, shown and painted by the window system.
struct EditorWindow {
    EditorWindow() {
        form.SetBounds(0, 0, kViewWidth, kViewHeight);
        edit = new TVEdit(&form);
        edit->SetBounds(0, 0, kViewWidth, kViewHeight);
        edit->SetParent(&form);
        top = form.Handle();
    }
    std::vector<uint32_t> Picture() const { return testing_support::WindowSurfacePicture(top, kViewWidth, kViewHeight); }

    TWinControl form{nullptr};
    TVEdit* edit = nullptr;
    HWND top = nullptr;
};

class VEditView : public ::testing::Test {
protected:
    void SetUp() override { UseTestFont(true); }
    void TearDown() override {
        HeadlessBackend::Instance().Reset();
        UseTestFont(false);
    }
    static void Pump() { Application->ProcessMessages(); }
    void Press(int key, const std::string& text = {}) {
        headless_input::Press(shown.top, key, text);
        Pump();
    }
    void Presses(int key, int count) {
        for (int i = 0; i < count; ++i) Press(key);
    }
    void WithShift(const std::function<void()>& keys) {
        headless_input::KeyDown(shown.top, VK_SHIFT);
        keys();
        headless_input::KeyUp(shown.top, VK_SHIFT);
        Pump();
    }
    void Open(const std::string& text) {
        vEditEngine& engine = shown.edit->Engine();
        engine.LoadText(text, false, true, false);
        engine.SetCursorPos(0, 0);
        shown.edit->SetFocus();
        shown.edit->Invalidate();
        Pump();
    }

    // The editor's window against an editor that opened its text with `topLine` as the first
    // shown line, its cursor, selection and horizontal scroll, painted by an expose: pixels
    // (the caret taken off) and the caret. Returns the differing pixels.
    int DifferingFromEditorOpenedAt(int topLine) {
        const vEditEngine& engine = shown.edit->Engine();
        EditorWindow opened;
        vEditEngine& expected = opened.edit->Engine();
        expected.LoadText(engine.GetTextString(), false, true, false);
        expected.topLine = topLine;
        expected.xScroll = engine.xScroll;
        expected.SetCursorPos(engine.xPos, engine.yPos);
        expected.selStart = engine.selStart;
        expected.selEnd = engine.selEnd;
        expected.hideSelection = engine.hideSelection;
        opened.edit->Invalidate();
        Pump();

        const CaretState caret = QueryCaret();
        EXPECT_EQ(caret.window, shown.edit->Handle());
        const vRect<int>& r = expected.caretRect;
        EXPECT_TRUE(caret.rect.left == r.left && caret.rect.top == r.top && caret.rect.right == r.right &&
                    caret.rect.bottom == r.bottom)
            << "caret at " << caret.rect.left << "," << caret.rect.top << " where the opened editor has it at "
            << r.left << "," << r.top;
        HideCaret(shown.edit->Handle());
        const std::vector<uint32_t> now = shown.Picture();
        ShowCaret(shown.edit->Handle());
        const std::vector<uint32_t> wanted = opened.Picture();
        if (now.size() != wanted.size() || now.empty()) return -1;
        int differing = 0;
        for (size_t i = 0; i < now.size(); ++i) differing += (now[i] & 0xFFFFFF) != (wanted[i] & 0xFFFFFF);
        return differing;
    }

    EditorWindow shown;
};

TEST_F(VEditView, CaretMovesOutOfTheShownLinesScrollTheView) {
    struct Case {
        const char* name;
        int lines;
        std::function<void()> keys;
        int col, line, topLine;
    };
    const Case cases[] = {
        {"Down past the last whole row", 3000, [this] { Presses(VK_DOWN, 40); }, 0, 40, 36},
        {"then typing on the caret's line", 3000,
         [this] {
             Presses(VK_DOWN, 40);
             Press('3', "#");
         },
         1, 40, 36},
        {"Up above the first shown line", 3000,
         [this] {
             Presses(VK_DOWN, 40);
             Presses(VK_UP, 10);
         },
         0, 30, 30},
        // A page is the six rows the view shows, partly or whole.
        {"Page Down", 3000, [this] { Presses(VK_NEXT, 3); }, 0, 15, 15},
        {"Page Up", 3000,
         [this] {
             Presses(VK_NEXT, 3);
             Press(VK_PRIOR);
         },
         0, 10, 10},
        {"a Shift selection down", 3000, [this] { WithShift([this] { Presses(VK_DOWN, 7); }); }, 0, 7, 3},
        {"a click on the row shown in part", 3000,
         [this] {
             headless_input::Click(shown.top, kViewTextLeft + 2 * 5 + 1, 5 * kViewLineHeight + 2);
             Pump();
         },
         2, 5, 1},
        {"Enter on the last whole row", 3000,
         [this] {
             Presses(VK_DOWN, 4);
             Press(VK_RETURN, "\r");
         },
         0, 5, 1},
        {"Backspace joining into the line above the view", 3000,
         [this] {
             Presses(VK_DOWN, 40);
             Presses(VK_UP, 4);
             Press(VK_BACK, "\b");
         },
         14, 35, 35},
        {"typing at the end of the last line", 12,
         [this] {
             Presses(VK_DOWN, 11);
             Press(VK_END);
             Press('3', "#");
         },
         15, 11, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(NumberedViewLines(c.lines));
        c.keys();
        const vEditEngine& engine = shown.edit->Engine();
        ASSERT_EQ(engine.yPos, c.line);
        EXPECT_EQ(engine.xPos, c.col);
        EXPECT_EQ(engine.topLine, c.topLine);
        EXPECT_EQ(DifferingFromEditorOpenedAt(c.topLine), 0) << "after the keys";
        shown.edit->Invalidate();
        Pump();
        EXPECT_EQ(DifferingFromEditorOpenedAt(c.topLine), 0) << "after an expose";
    }
}

}  // namespace
