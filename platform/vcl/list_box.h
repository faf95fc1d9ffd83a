#pragma once
// TListBox: a column of strings, each with its object (Items), one of them chosen (ItemIndex).
// With lbOwnerDrawFixed every row of ItemHeight is drawn by DrawItem, which calls OnDrawItem
// on a Canvas prepared for the row (highlight colours when selected); the focus rectangle is
// drawn after it while the list has the focus. A choice by mouse or key fires OnClick; a
// choice from code does not.
//
// Threads: the UI thread only.
#include "platform/vcl/controls.h"
#include "platform/vcl/string_list.h"

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };
enum TOwnerDrawStateFlag : unsigned { odSelected = 1, odFocused = 16 };
using TOwnerDrawState = unsigned;  // odSelected | odFocused
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

class TListBox : public TCustomControl {
public:
    explicit TListBox(TComponent* AOwner);
    AnsiString ClassName() const override { return "TListBox"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override;

    TStrings* Items() { return &items_; }
    int ItemIndex() const { return itemIndex_; }
    // Out of range means -1; the row is scrolled into view.
    void SetItemIndex(int index);
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int index);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle style);
    void Clear() { items_.Clear(); }

    // The client rectangle of a row (it may lie outside the visible rows).
    TRect ItemRect(int index) const;
    // The row at a client point, or -1.
    int ItemAtPos(TPoint pos) const;
    // The rows that fit whole in the client area (at least 1).
    int VisibleRows() const;

    TDrawItemEvent OnDrawItem;

protected:
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    void Paint() override;
    void DefaultHandler(TMessage& message) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoEnter() override;
    void DoExit() override;
    // A click on the list is no event of its own: choices fire OnClick.
    void Click() override {}

private:
    // A choice made by the user: moves ItemIndex and fires OnClick when it changed.
    void Choose(int index);

    TStringList items_;
    int itemIndex_ = -1;
    int topIndex_ = 0;
    int itemHeight_ = 16;
    TListBoxStyle style_ = lbStandard;
};
