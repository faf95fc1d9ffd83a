#pragma once
// TCustomComboBox (TComboBox on forms): a field with a button that drops down a list of Items.
// csDropDown edits its text in an edit field; csDropDownList and csOwnerDrawFixed only choose
// (the latter draws its rows and its face through DrawItem and OnDrawItem, on the combo box's
// Canvas). The drop-down list is a top-level window (WS_POPUP) under the field, DropDownCount
// rows high. A choice by mouse or key fires OnChange, as does every edit of the text; ItemIndex
// set from code does not.
// Up and Down choose the previous or next item; Alt+Down and F4 open the list, Escape closes
// it and Enter takes the row it shows. The open list holds the mouse: a press outside it closes
// it and goes nowhere else.
//
// Threads: the UI thread only.
#include <memory>

#include "edit.h"
#include "list_box.h"

enum TComboBoxStyle { csDropDown, csDropDownList, csOwnerDrawFixed };
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

class TCustomComboBox : public TCustomControl {
public:
    explicit TCustomComboBox(TComponent* AOwner);
    AnsiString ClassName() const override { return "TCustomComboBox"; }

    TStrings* Items() { return &items_; }
    int ItemIndex() const { return itemIndex_; }
    // Out of range means -1; the text becomes the item's (empty for -1).
    void SetItemIndex(int index);
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    int DropDownCount = 8;
    // Passed to the edit field.
    void SetMaxLength(int length);
    int MaxLength() const { return edit_->MaxLength; }
    void SetCharCase(TEditCharCase charCase) { edit_->CharCase = charCase; }
    TEditCharCase CharCase() const { return edit_->CharCase; }
    // The edit field's selection.
    int SelStart() const { return edit_->SelStart(); }
    int SelLength() const { return edit_->SelLength(); }
    void SetSelStart(int start) { edit_->SetSelStart(start); }
    void SetSelLength(int length) { edit_->SetSelLength(length); }
    // Keeps Items in order without regard to case; the chosen item stays chosen.
    bool Sorted() const { return items_.Sorted(); }
    void SetSorted(bool sorted);
    TEdit* EditField() const { return edit_; }

    bool DroppedDown() const;
    void SetDroppedDown(bool dropped);
    // The drop-down list while open, else null.
    TListBox* DropList() const { return DroppedDown() ? dropList_.get() : nullptr; }

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TDrawItemEvent OnDrawItem;
    // Stored: the platform asks it only for rows of variable height, a style not offered here.
    TMeasureItemEvent OnMeasureItem;

protected:
    virtual void Change();
    // Draws a row of the list, or the face (index ItemIndex) of a combo box without an edit field.
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    void Paint() override;
    void DefaultHandler(TMessage& message) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoExit() override;
    void Resize() override;
    // Clicks come as choices (OnChange), not as OnClick of the field.
    void Click() override {}

private:
    void Choose(int index);
    void PlaceEdit();
    int ButtonWidth() const { return Height() > 4 ? Height() - 4 : 0; }
    TRect FaceRect() const;

    TStringList items_;
    int itemIndex_ = -1;
    TComboBoxStyle style_ = csDropDown;
    int itemHeight_ = 16;
    AnsiString listText_;  // the text of a style without an edit field
    TEdit* edit_;
    std::unique_ptr<TListBox> dropList_;  // made at the first opening
    bool settingText_ = false;
};

// The combo box placed on forms; TCustomComboBox is the base that the library's own combo boxes extend.
class TComboBox : public TCustomComboBox {
public:
    using TCustomComboBox::TCustomComboBox;
    AnsiString ClassName() const override { return "TComboBox"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override;
};
