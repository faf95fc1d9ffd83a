/*
 * Runs a scrolling list of strings with at most one chosen row. Keys and left clicks go through
 * Choose, which uses SetItemIndex to move the choice and scroll, and then reports a real change.
 * Changes to the strings come back through the OnChange handler set in the constructor, which
 * brings the chosen and top rows back into range. Paint and ItemAtPos both count rows from
 * topIndex_, so what is drawn and what is hit agree.
 */
#include "platform/vcl/list_box.h"

#include <algorithm>

#include "platform/vcl/control_parts.h"
#include "platform/vcl/panel.h"
#include "platform/vcl/type_info.h"
#include "platform/win/user_input.h"

namespace {
constexpr int kEdge = 2;  // the sunken edge
}  // namespace

TListBox::TListBox(TComponent* AOwner) : TCustomControl(AOwner) {
    TabStop = true;
    ControlStyle |= csOpaque;
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
    items_.OnChange = [this](TObject*) {
        // The choice is kept by number, not by text: it is dropped only when its index no longer
        // exists.
        if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
        SetTopIndex(topIndex_);
        Invalidate();
    };
}

void TListBox::PublishProperties(std::vector<PPropInfo>& list) const {
    TCustomControl::PublishProperties(list);
    static const TPropInfo itemIndex{
        "ItemIndex", tkInteger, [](const TObject* o) { return IntText(static_cast<const TListBox*>(o)->ItemIndex()); },
        [](TObject* o, const AnsiString& v) { static_cast<TListBox*>(o)->SetItemIndex(TextInt(v)); }};
    list.push_back(&itemIndex);
}

void TListBox::SetItemIndex(int index) {
    if (index < 0 || index >= items_.Count()) index = -1;
    // Scrolling comes before the equality test, so choosing the current row again still brings it
    // into view. With 5 visible rows and top 0, index 7 sets the top to 3 and shows rows 3 to 7.
    // Index -1 meets neither condition and leaves the scroll position alone.
    if (index >= 0 && index < topIndex_) SetTopIndex(index);
    else if (index >= topIndex_ + VisibleRows()) SetTopIndex(index - VisibleRows() + 1);
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Invalidate();
}

void TListBox::SetTopIndex(int index) {
    // The last page stays full: 8 items with 5 visible rows allow a top of at most 3. A list that
    // fits whole stays at 0.
    index = std::clamp(index, 0, std::max(items_.Count() - VisibleRows(), 0));
    if (index == topIndex_) return;
    topIndex_ = index;
    Invalidate();
}

void TListBox::SetItemHeight(int height) {
    // ItemAtPos and VisibleRows divide by this height, so it must not reach 0.
    itemHeight_ = std::max(height, 1);
    Invalidate();
}

void TListBox::SetStyle(TListBoxStyle style) {
    style_ = style;
    Invalidate();
}

TRect TListBox::ItemRect(int index) const {
    const int top = kEdge + (index - topIndex_) * itemHeight_;
    return {kEdge, top, Width() - kEdge, top + itemHeight_};
}

int TListBox::ItemAtPos(TPoint pos) const {
    // Points on the edge are turned away before the division, which rounds toward zero: Y = 1
    // would otherwise give (1 - 2) / 16 = 0 and hit the top row.
    if (pos.X < kEdge || pos.X >= Width() - kEdge || pos.Y < kEdge || pos.Y >= Height() - kEdge) return -1;
    const int index = topIndex_ + (pos.Y - kEdge) / itemHeight_;
    return index < items_.Count() ? index : -1;
}

int TListBox::VisibleRows() const { return std::max((Height() - 2 * kEdge) / itemHeight_, 1); }

void TListBox::Choose(int index) {
    const int before = itemIndex_;
    SetItemIndex(index);
    // The base Click is named outright because the list's own override does nothing.
    if (itemIndex_ != before) TCustomControl::Click();
}

void TListBox::DefaultHandler(TMessage& message) {
    if (message.Msg == WM_GETDLGCODE) {
        // Asks for the arrow keys, which dialog navigation would otherwise use to move the focus.
        message.Result = DLGC_WANTARROWS;
        return;
    }
    TCustomControl::DefaultHandler(message);
}

void TListBox::KeyDown(WORD& key, TShiftState shift) {
    // The base class sees the key first and gets it by reference, so the switch works on whatever
    // value it leaves.
    TCustomControl::KeyDown(key, shift);
    if (items_.Count() == 0) return;
    const int last = items_.Count() - 1;
    const int current = itemIndex_;
    int next;
    switch (key) {
    case VK_UP: next = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: next = current + 1; break;
    // A page is one row less than what is visible, so one row carries over: with 5 visible rows,
    // Page Down goes from 3 to 7. Results outside the list are clamped below.
    case VK_PRIOR: next = current - (VisibleRows() - 1); break;
    case VK_NEXT: next = std::max(current, 0) + VisibleRows() - 1; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = last; break;
    default: return;
    }
    Choose(std::clamp(next, 0, last));
    // Zero marks the key as handled.
    key = 0;
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        if (CanFocus()) SetFocus();
        const int index = ItemAtPos({x, y});
        if (index >= 0) Choose(index);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TListBox::DoEnter() {
    Invalidate();
    TCustomControl::DoEnter();
}

void TListBox::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}

void TListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    TCanvas& c = *Canvas();
    // Without a handler, an owner-drawn list falls back to plain text rows.
    if (style_ == lbOwnerDrawFixed && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    c.FillRect(rect);
    c.TextOut(rect.Left + 2, rect.Top, items_.Strings(index));
}

void TListBox::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    const bool focused = Focused();
    // One row more than fits whole is drawn, to fill the part row at the bottom.
    for (int i = topIndex_; i < items_.Count() && i < topIndex_ + VisibleRows() + 1; ++i) {
        const TRect rect = ItemRect(i);
        const bool selected = i == itemIndex_;
        c.Brush.Style = bsSolid;
        c.Brush.Color = selected ? clHighlight : Color();
        // The font is set afresh for each row, so a highlight colour or a change made by a draw
        // handler does not carry over to the next.
        c.Font = *Font();
        if (selected) c.Font.Color = clHighlightText;
        c.Pen.Color = clWindowText;
        DrawItem(i, rect, (selected ? odSelected : 0u) | (selected && focused ? odFocused : 0u));
        if (selected && focused) c.DrawFocusRect(rect);
    }
    // The edge last: a row cut at the bottom stays inside it.
    TRect client = ClientRect();
    DrawSunkenEdge(c, client);
}
