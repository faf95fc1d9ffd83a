#pragma once
// TEdit: one line of editable text with a caret and a selection. Typing replaces the
// selection; Left, Right, Home and End move the caret (with Shift they extend the selection);
// Backspace and Delete remove the selection or one character; the mouse places the caret and
// drags a selection, which is drawn only while the edit has the focus. MaxLength limits typing
// and pasting, not Text set from code. Every change of the text fires OnChange.
// The clipboard keys: Ctrl+C and Ctrl+Insert copy, Ctrl+X and Shift+Delete cut, Ctrl+V and
// Shift+Insert paste, all through the clipboard's CF_TEXT (Windows-1251).
//
// Threads: the UI thread only.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TEdit : public TCustomControl {
public:
    explicit TEdit(TComponent* AOwner);
    ~TEdit() override;
    AnsiString ClassName() const override { return "TEdit"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override;

    AnsiString Text() const { return AnsiString(text_); }
    // Puts the caret at the start with nothing selected.
    void SetText(const AnsiString& text);
    // 0: no limit.
    int MaxLength = 0;
    // Typed letters are turned to this case (Windows-1251, Cyrillic too).
    TEditCharCase CharCase = ecNormal;

    int SelStart() const { return std::min(anchor_, caret_); }
    int SelLength() const { return std::abs(caret_ - anchor_); }
    AnsiString SelText() const { return AnsiString(text_.substr(SelStart(), SelLength())); }
    // Collapses the selection to start (clamped to the text).
    void SetSelStart(int start);
    // Selects length characters from SelStart (clamped to the text).
    void SetSelLength(int length);
    // Replaces the selection, leaving the caret after the new text.
    void SetSelText(const AnsiString& text);
    void SelectAll();
    void ClearSelection() { SetSelText(""); }
    // The selection to the clipboard; false when there is none or the clipboard fails.
    bool CopyToClipboard();
    // Copies, and removes the selection only when the copy succeeded.
    void CutToClipboard();
    // The clipboard's text up to its first line break, cut to MaxLength and turned to CharCase,
    // replaces the selection; nothing when the clipboard holds no text or will not open.
    void PasteFromClipboard();

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void Paint() override;
    void DefaultHandler(TMessage& message) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void DoEnter() override;
    void DoExit() override;

private:
    // The editing and caret keys.
    void EditKey(WORD& key, TShiftState shift);
    // Moves the caret; keeps the anchor when extending.
    void MoveCaret(int position, bool extend);
    // The character boundary nearest to a client x.
    int PositionAt(int x);
    int TextX(int position);
    // Scrolls so that the caret shows, and places the system caret while focused.
    void UpdateCaret();

    std::string text_;
    int anchor_ = 0;
    int caret_ = 0;
    int scroll_ = 0;  // pixels of text hidden at the left
    bool hasCaret_ = false;
};
