#pragma once
// The standard controls that show text and choices: TLabel, TCheckBox, TGroupBox and
// TRadioGroup. They paint themselves in the classic 3-D scheme.
//
// Threads: the UI thread only.

#include "controls.h"
#include "platform/vcl/core/string_list.h"

// A caption on its parent's window. With AutoSize (the default) the label takes the size of its
// text whenever the caption or the font changes through the label.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    AnsiString ClassName() const override { return "TLabel"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // Transparent: the parent's face shows round the text; else the label fills it in Color.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    void SetAutoSize(bool autoSize);
    // Sizes the label to its text while AutoSize is set. A change of the font, through
    // Font() or SetFont, does it too.
    void AdjustBounds();

protected:
    void Paint() override;

private:
    void FitTo(const TFont& font);

    AnsiString caption_;
    TAlignment alignment_ = taLeftJustify;
    bool transparent_ = false;
};

// A box with a mark and a caption. Setting Checked to a new value fires OnClick, as a click
// does; a click and the space bar toggle it.
class TCheckBox : public TCustomControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    AnsiString ClassName() const override { return "TCheckBox"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override;

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);

protected:
    void Paint() override;
    void Click() override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    AnsiString caption_;
    bool checked_ = false;
};

// A framed box with a caption set into its top edge; its children sit inside the frame.
class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    AnsiString ClassName() const override { return "TGroupBox"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);

protected:
    void Paint() override;
    void AdjustClientRect(TRect& rect) const override;

private:
    AnsiString caption_;
};

// A group box with one round choice per string of Items, one row each; ItemIndex is the chosen
// one (-1: none). A click on a row chooses it and fires OnClick.
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* AOwner);
    AnsiString ClassName() const override { return "TRadioGroup"; }

    TStrings* Items() { return &items_; }
    int ItemIndex() const { return itemIndex_; }
    // Out of range means -1.
    void SetItemIndex(int index);
    // The client rectangle of item's row.
    TRect ItemRect(int index) const;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;

private:
    TStringList items_;
    int itemIndex_ = -1;
    bool chose_ = false;  // the press chose a row: its click is the group's
};
