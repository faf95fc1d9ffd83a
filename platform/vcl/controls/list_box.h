#pragma once
// TCustomListBox (TListBox on forms): a column of strings, each with its object (Items), one of
// them chosen (ItemIndex). With lbOwnerDrawFixed every row of ItemHeight is drawn by DrawItem, which calls OnDrawItem
// on a Canvas prepared for the row (highlight colours when selected); the focus rectangle is
// drawn after it while the list has the focus. A choice by mouse or key fires OnClick; a
// choice from code does not.
//
// Columns > 0 lays the rows out in that many columns of equal width, filled top to bottom; the
// list then scrolls by whole columns. MultiSelect keeps a selected flag per row (Selected[]);
// ItemIndex is then the row with the focus. With ExtendedSelect a click selects one row, Shift
// extends the selection from the anchor and Ctrl toggles a row; without it a click toggles.
// IntegralHeight trims the height to whole rows; TabWidth (dialog units, a quarter of the
// width of "x") expands tabs in the default drawing; Sorted keeps Items in order.
//
// Threads: the UI thread only.
#include <vector>

#include "controls.h"
#include "platform/vcl/core/string_list.h"

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };
enum TOwnerDrawStateFlag : unsigned { odSelected = 1, odFocused = 16 };
using TOwnerDrawState = unsigned;  // odSelected | odFocused
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

class TCustomListBox : public TCustomControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    AnsiString ClassName() const override { return "TCustomListBox"; }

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

    int Columns() const { return columns_; }
    void SetColumns(int columns);
    bool MultiSelect() const { return multiSelect_; }
    // Either way the selection starts empty.
    void SetMultiSelect(bool on);
    bool ExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool on) { extendedSelect_ = on; }
    // Without MultiSelect the selected row is ItemIndex. Rows outside the list read false and
    // are not set.
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    // The selected rows; -1 without MultiSelect.
    int SelCount() const;
    bool IntegralHeight() const { return integralHeight_; }
    void SetIntegralHeight(bool on);
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int width);
    bool Sorted() const { return items_.Sorted(); }
    // Sorts the items; the chosen row stays chosen.
    void SetSorted(bool sorted);

    void SetBounds(int left, int top, int width, int height) override;

    // The client rectangle of a row (it may lie outside the visible rows).
    TRect ItemRect(int index) const;
    // The row at a client point, or -1.
    int ItemAtPos(TPoint pos) const;
    // The rows that fit whole in the client area (at least 1): in one column with Columns.
    int VisibleRows() const;

    TDrawItemEvent OnDrawItem;

protected:
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    void Paint() override;
    void DefaultHandler(TMessage& message) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // Unless a handler took it: three rows, or one column with Columns, per notch.
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
    void DoEnter() override;
    void DoExit() override;
    // A click on the list is no event of its own: choices fire OnClick.
    void Click() override {}

private:
    // A choice made by the user at index (the focus row with MultiSelect): the selection
    // follows the rules above; OnClick when anything changed.
    void Choose(int index, TShiftState shift, bool byMouse);
    // Scrolls so that the row shows whole.
    void ScrollIntoView(int index);
    // Rows one scroll step moves: one, or a column with Columns.
    int ScrollStep() const { return columns_ > 0 ? VisibleRows() : 1; }
    int ColumnWidth() const;
    int HeightForWholeRows(int height) const;
    void TextWithTabs(TCanvas& c, int x, int y, const AnsiString& text);

    TStringList items_;
    int itemIndex_ = -1;
    int topIndex_ = 0;
    int itemHeight_ = 16;
    TListBoxStyle style_ = lbStandard;
    int columns_ = 0;
    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    std::vector<bool> selected_;  // per row, with MultiSelect
    int anchor_ = -1;             // where a Shift selection starts
    bool integralHeight_ = false;
    int tabWidth_ = 0;
};

// The list box placed on forms; TCustomListBox is the base that the library's own list boxes extend.
class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
    AnsiString ClassName() const override { return "TListBox"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override;
};
