// libFuzzer target over the text editor. The input is a list of steps, each a byte whose
// value modulo 8 chooses: 0 load a text (a length byte and that many bytes; a flag byte:
// bit 0 append, bit 1 one line), 1 a key (a byte for the key, one for Shift and Ctrl), 2 a
// character, 3 a click (x, y and Shift), 4 a paste of a text (a length byte and the bytes),
// 5 a preset, 6 a switch of the engine toggled, 7 a move by directions. After each step the
// cursor lies in the text, the selection's lines do (or the selection is none), and the
// text reads back the same after loading it again (unless a one-line load put line feeds or
// tabs into a line).
#include "cells/text_editor/edit_engine.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/windows_model.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 90;
constexpr int kHeight = 50;

#define Require(condition) RequireAt(condition, __LINE__)

void RequireAt(bool condition, int line) {
    if (condition) return;
    std::fprintf(stderr, "text editor fuzz: check of line %d failed\n", line);
    std::abort();
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string Bytes() {
        const size_t n = std::min<size_t>(Byte(), size_ - at_);
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

HWND Window() {
    static HWND window = [] {
        UseTestFont(true);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "TextEditorFuzz";
        RegisterClassA(&wc);
        return CreateWindowExA(0, "TextEditorFuzz", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                               nullptr, nullptr, nullptr);
    }();
    return window;
}

void Check(vEditEngine& engine) {
    Require(engine.LineCount() >= 1);
    Require(engine.yPos >= 0 && engine.yPos < engine.LineCount());
    Require(engine.xPos >= 0 && engine.xPos <= engine.lines.Length(engine.yPos));
    for (const vTextPoint& p : {engine.selStart, engine.selEnd})
        Require(p.col == INT_MAX || (p.col >= 0 && p.line >= 0 && p.line < engine.LineCount()));
    // A one-line load keeps line feeds and tabs inside its line as they came; such text is
    // not read back the same, by design.
    const std::string text = engine.GetTextString();
    if (text.find_first_of("\n\t") != std::string::npos) return;
    vEditEngine again;
    again.LoadText(text, false, false, false);
    Require(again.GetTextString() == text);
    Require(again.LineCount() == engine.LineCount());
}

constexpr unsigned short kKeys[] = {1, 2, 8, 13, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46, 89, 75, 72, 65};
constexpr vEngineFlag kSwitches[] = {efIsOverwrite, efIsContinuousLine, efKeepSelection, efAllowGrowText,
                                     efNoMoveCursorThenInput, efAllowDeleteChars, efHigherHighlightWins};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VCLDisplayDriver driver;
    vEditEngine engine;
    engine.canvasCommonSet.windowHandle = Window();
    driver.common = &engine.canvasCommonSet;
    engine.SetDisplayDriver(&driver);
    engine.SetVisualSize(kWidth, kHeight);
    engine.TuneFor(0);
    engine.FillDemoText();
    ResetClipboardForTests();
    Input in(data, size);
    for (int steps = 0; in.More() && steps < 64; ++steps) {
        const uint8_t op = in.Byte();
        vShiftSet shift;
        switch (op % 8) {
        case 0: {
            const std::string text = in.Bytes();
            const uint8_t flags = in.Byte();
            engine.LoadText(text, flags & 1, true, flags & 2);
            break;
        }
        case 1: {
            unsigned short key = kKeys[in.Byte() % std::size(kKeys)];
            const uint8_t mods = in.Byte();
            if (mods & 1) shift << vssShift;
            if (mods & 2) shift << vssCtrl;
            engine.KeyDown(key, shift, nullptr);
            break;
        }
        case 2: engine.DoChar(in.Byte(), shift); break;
        case 3: {
            const int x = in.Byte() % kWidth;
            const int y = in.Byte() % kHeight;
            shift << vssLeftButton;
            if (op & 8) shift << vssShift;
            engine.MouseDown(x, y, shift);
            engine.MouseUp(x, y, shift);
            break;
        }
        case 4: {
            ReplaceClipboardText(in.Bytes());
            unsigned short key = 45;
            shift << vssShift;
            engine.KeyDown(key, shift, nullptr);
            break;
        }
        case 5: engine.TuneFor(in.Byte() % 5); break;
        case 6: {
            const vEngineFlag f = kSwitches[in.Byte() % std::size(kSwitches)];
            engine.SetFlag(f, !engine.Flag(f));
            break;
        }
        case 7: {
            vBorderSetOf directions;
            directions << static_cast<vBorderSet>(in.Byte() % 11);
            unsigned short key = 1 + (in.Byte() & 1);
            if (op & 8) shift << vssShift;
            engine.KeyDown(key, shift, &directions);
            break;
        }
        }
        engine.PaintEdit();
        Check(engine);
    }
    engine.SetDisplayDriver(nullptr);
    return 0;
}
