#pragma once
// THintWindow: a small window without a parent that shows one line of text at a screen
// rectangle, above other windows; controls show their value in one while it is dragged, and
// the application shows hints in one. It takes no input.
//
// Threads: the UI thread only.
#include "controls.h"

class THintWindow : public TCustomControl {
public:
    // Hidden until ActivateHint; the background is the platform's tooltip colour.
    explicit THintWindow(TComponent* AOwner);
    AnsiString ClassName() const override { return "THintWindow"; }

    // The rectangle, at (0, 0), that shows hint in the window's font: the text's width, at
    // most maxWidth, plus 6, and its height plus 2. data is not used.
    virtual TRect CalcHintRect(int maxWidth, const AnsiString& hint, void* data);
    // Shows hint in the window placed at rect (screen coordinates).
    virtual void ActivateHint(const TRect& rect, const AnsiString& hint);
    const AnsiString& Caption() const { return caption_; }

protected:
    void Paint() override;

private:
    AnsiString caption_;
};
