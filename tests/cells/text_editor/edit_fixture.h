/*
 * Gives an editor test a window, a display driver and an engine already joined, with shorthands
 * for loading text, sending keys, selecting and reading the text back. SetUp joins the three
 * before a test's body runs, and TearDown parts them in the opposite direction. Load paints once
 * before it places the caret, so keys sent afterwards meet an engine that has already drawn its
 * text.
 */
#pragma once
// A text editing engine on a window of its own, drawing with the test font (em 11: every
// byte 5 pixels wide, text 11 pixels high), as a host control would set it up.
#include "cells/text_editor/edit_engine.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/keyboard_layout.h"
#include "platform/win/windows/windows_model.h"

#include <gtest/gtest.h>

#include <string>

namespace edit_test {

constexpr int kCharWidth = 5;
constexpr int kLineHeight = 11;
constexpr int kTextLeft = 4;  // gutter 2 and the two pixels after it

// The window class is registered by the static's initialiser, once in the process, because
// registering the same name again would fail. The caller owns the window and destroys it.
inline HWND MakeEditWindow(int width, int height) {
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "EditEngineTestWindow";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExA(0, "EditEngineTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
}

class EditFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 60;

    void SetUp() override {
        UseTestFont(true);
        ResetClipboardForTests();
        ResetKeyboardLayoutForTests();
        window = MakeEditWindow(kWidth, kHeight);
        engine.canvasCommonSet.windowHandle = window;
        driver.common = &engine.canvasCommonSet;
        engine.SetDisplayDriver(&driver);
        engine.SetVisualSize(kWidth, kHeight);
    }
    void TearDown() override {
        // Detached while the window and the driver both still exist.
        engine.SetDisplayDriver(nullptr);
        DestroyWindow(window);
        ResetClipboardForTests();
        UseTestFont(false);
    }
    void Load(const std::string& text, int col = 0, int line = 0) {
        engine.LoadText(text, false, true, false);
        engine.Paint(false, false);
        engine.SetCursorPos(col, line);
        engine.RememberInvalidateObjects();
    }
    void Key(unsigned short key, vShiftSet shift = {}) { engine.KeyDown(key, shift, nullptr); }
    void Ctrl(unsigned short key) { Key(key, vShiftSet() << vssCtrl); }
    void ShiftKey(unsigned short key) { Key(key, vShiftSet() << vssShift); }
    void Char(char c) {
        vShiftSet shift;
        // Going through unsigned char keeps bytes from 0x80 up from being sign-extended where char
        // is signed.
        engine.DoChar(static_cast<unsigned char>(c), shift);
    }
    // Sets the selection fields directly, so the caret stays where it was and nothing is repainted
    // here.
    void Select(int c0, int l0, int c1, int l1) {
        engine.selStart = vTextPoint{c0, l0};
        engine.selEnd = vTextPoint{c1, l1};
        engine.hideSelection = false;
    }
    std::string Text() const { return engine.GetTextString(); }

    HWND window = nullptr;
    VCLDisplayDriver driver;
    vEditEngine engine;
};

}  // namespace edit_test
