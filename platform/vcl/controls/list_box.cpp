/*
 * Shows a scrolling list of items in one column or several, with single, toggling or extended
 * selection. Key and mouse input is turned into an item index and goes through Choose, which
 * updates the flags in selected_, the current item and the anchor, and fires Click if something
 * changed. SetItemIndex, used by code as well, scrolls the item into view without a Click.
 * Scrolling ends in SetTopIndex, which keeps topIndex_ on a whole step and in range; ItemRect and
 * ItemAtPos both measure from it. With multiSelect_ on, selected_ holds one flag per item,
 * otherwise it is empty.
 */
#include "list_box.h"

#include <algorithm>

#include "control_parts.h"
#include "panel.h"
#include "platform/vcl/core/type_info.h"
#include "platform/win/input/user_input.h"

namespace {
constexpr int kListBoxEdge = 2;     // the sunken edge
constexpr int kWheelRows = 3;       // rows a wheel notch scrolls, as the system's default
constexpr int kDialogUnitsPerX = 4;  // horizontal dialog units in the width of "x"

// Rounds down where C++ division rounds toward zero: FloorDiv(-3, 5) is -1, not 0. Items before
// the top one and lists shorter than a page give such negative values. b must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomControl(AOwner) {
    TabStop = true;
    ControlStyle |= csOpaque;
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
    // Runs when the items change and brings every stored index back within the new count.
    // selected_ must follow the count because Selected and Choose index it without a check of its
    // size.
    items_.OnChange = [this](TObject*) {
        if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
        if (multiSelect_) selected_.resize(static_cast<size_t>(items_.Count()), false);
        if (anchor_ >= items_.Count()) anchor_ = -1;
        SetTopIndex(topIndex_);
        Invalidate();
    };
}

void TCustomListBox::SetItemIndex(int index) {
    if (index < 0 || index >= items_.Count()) index = -1;
    // Done before the test for an unchanged index, so choosing the current item again brings it
    // back after the list was scrolled away.
    if (index >= 0) ScrollIntoView(index);
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Invalidate();
}

void TCustomListBox::ScrollIntoView(int index) {
    const int shown = VisibleRows() * std::max(columns_, 1);
    if (index < topIndex_) SetTopIndex(index);
    else if (index >= topIndex_ + shown) SetTopIndex(index - shown + ScrollStep());
}

void TCustomListBox::SetTopIndex(int index) {
    const int step = ScrollStep();
    const int shown = VisibleRows() * std::max(columns_, 1);
    // The last page starts at a whole step (a column) that still shows the last row.
    const int last = std::max(FloorDiv(items_.Count() - shown + step - 1, step) * step, 0);
    // With 23 items, 10 shown and a step of 5, last is FloorDiv(17, 5) * 5 = 15, so the final page
    // has 8 items. A list shorter than a page gives last = 0 and stays at the top.
    index = std::clamp(FloorDiv(index, step) * step, 0, last);
    if (index == topIndex_) return;
    topIndex_ = index;
    Invalidate();
}

void TCustomListBox::SetItemHeight(int height) {
    // At least 1, as the row calculations divide by it.
    itemHeight_ = std::max(height, 1);
    // Setting the same bounds again makes SetBounds round the height to the new row size.
    if (integralHeight_) SetBounds(Left(), Top(), Width(), Height());
    Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle style) {
    style_ = style;
    Invalidate();
}

void TCustomListBox::SetColumns(int columns) {
    columns_ = std::max(columns, 0);
    // The step depends on the columns, so the old top may now fall in the middle of a column; this
    // aligns it.
    SetTopIndex(topIndex_);
    Invalidate();
}

void TCustomListBox::SetMultiSelect(bool on) {
    multiSelect_ = on;
    // Clears the whole selection even when the mode was already on; SetSorted relies on that.
    selected_.assign(on ? static_cast<size_t>(items_.Count()) : 0, false);
    anchor_ = -1;
    Invalidate();
}

bool TCustomListBox::Selected(int index) const {
    if (index < 0 || index >= items_.Count()) return false;
    return multiSelect_ ? selected_[static_cast<size_t>(index)] : index == itemIndex_;
}

void TCustomListBox::SetSelected(int index, bool selected) {
    if (index < 0 || index >= items_.Count()) return;
    // In single selection the current item is the selection, so deselecting has an effect only on
    // that item. In multiple selection just the flag changes; the current item and the anchor
    // stay.
    if (!multiSelect_) {
        if (selected) SetItemIndex(index);
        else if (index == itemIndex_) SetItemIndex(-1);
        return;
    }
    selected_[static_cast<size_t>(index)] = selected;
    Invalidate();
}

int TCustomListBox::SelCount() const {
    return multiSelect_ ? static_cast<int>(std::count(selected_.begin(), selected_.end(), true)) : -1;
}

void TCustomListBox::SetIntegralHeight(bool on) {
    integralHeight_ = on;
    if (on) SetBounds(Left(), Top(), Width(), Height());
}

void TCustomListBox::SetTabWidth(int width) {
    tabWidth_ = std::max(width, 0);
    Invalidate();
}

void TCustomListBox::SetSorted(bool sorted) {
    if (sorted == items_.Sorted()) return;
    // Sorting changes the indexes, so the current item is remembered by text and object and looked
    // up afterwards. Among items equal in both, the first is taken.
    const bool chosen = itemIndex_ >= 0;
    const AnsiString text = chosen ? items_.Strings(itemIndex_) : AnsiString();
    TObject* object = chosen ? items_.Objects(itemIndex_) : nullptr;
    items_.SetSorted(sorted);
    // The flags belong to positions, not to items, so they would mark other rows after a reorder.
    if (multiSelect_) SetMultiSelect(true);
    if (!chosen) return;
    for (int i = 0; i < items_.Count(); ++i)
        if (items_.Objects(i) == object && items_.Strings(i) == text) {
            SetItemIndex(i);
            break;
        }
}

int TCustomListBox::HeightForWholeRows(int height) const {
    // Rounds down to whole rows, but never below one: a height of 97 with 13-pixel rows gives 4 +
    // 7 * 13 = 95.
    return 2 * kListBoxEdge + std::max((height - 2 * kListBoxEdge) / itemHeight_, 1) * itemHeight_;
}

void TCustomListBox::SetBounds(int left, int top, int width, int height) {
    TCustomControl::SetBounds(left, top, width, integralHeight_ ? HeightForWholeRows(height) : height);
}

int TCustomListBox::ColumnWidth() const { return std::max((Width() - 2 * kListBoxEdge) / std::max(columns_, 1), 1); }

TRect TCustomListBox::ItemRect(int index) const {
    if (columns_ == 0) {
        const int top = kListBoxEdge + (index - topIndex_) * itemHeight_;
        return {kListBoxEdge, top, Width() - kListBoxEdge, top + itemHeight_};
    }
    const int rows = VisibleRows(), offset = index - topIndex_;
    // Items run down a column, then on to the next: with 5 rows, offset 7 is column 1, row 2.
    // Offset -1 is column -1, row 4, left of the client area, thanks to the rounding down.
    const int column = FloorDiv(offset, rows), row = offset - column * rows;
    const int left = kListBoxEdge + column * ColumnWidth(), top = kListBoxEdge + row * itemHeight_;
    return {left, top, left + ColumnWidth(), top + itemHeight_};
}

int TCustomListBox::ItemAtPos(TPoint pos) const {
    if (pos.X < kListBoxEdge || pos.X >= Width() - kListBoxEdge || pos.Y < kListBoxEdge || pos.Y >= Height() - kListBoxEdge) return -1;
    int index = topIndex_ + (pos.Y - kListBoxEdge) / itemHeight_;
    if (columns_ > 0) {
        const int column = (pos.X - kListBoxEdge) / ColumnWidth(), row = (pos.Y - kListBoxEdge) / itemHeight_;
        // Pixels left over beside the last column or below the last whole row belong to no item.
        // With a width of 121 and 2 columns, each is 58 wide and the last of the 117 inner pixels
        // would count as column 2.
        if (column >= columns_ || row >= VisibleRows()) return -1;
        index = topIndex_ + column * VisibleRows() + row;
    }
    return index < items_.Count() ? index : -1;
}

int TCustomListBox::VisibleRows() const { return std::max((Height() - 2 * kListBoxEdge) / itemHeight_, 1); }

// index must be a valid item: the flags are accessed unchecked, so KeyDown clamps it and MouseDown
// tests it first. byMouse also stands for Space, which toggles like a click.
void TCustomListBox::Choose(int index, TShiftState shift, bool byMouse) {
    const int before = itemIndex_;
    const std::vector<bool> selectedBefore = selected_;
    if (!multiSelect_) {
        SetItemIndex(index);
    } else if (!extendedSelect_) {
        // Keys only move the focus; a click (or Space) toggles the row.
        if (byMouse) selected_[static_cast<size_t>(index)] = !selected_[static_cast<size_t>(index)];
        anchor_ = index;
        SetItemIndex(index);
    } else {
        const bool shiftHeld = (shift & ssShift) != 0, ctrlHeld = (shift & ssCtrl) != 0;
        if (shiftHeld) {
            // The anchor stays put, so later Shift choices pivot on it: with anchor 2, choosing 5
            // selects 2 to 5, then choosing 1 selects 1 to 2. With Ctrl held too, the range is
            // added to the earlier selection.
            const int from = anchor_ < 0 ? index : anchor_;
            if (!ctrlHeld) std::fill(selected_.begin(), selected_.end(), false);
            for (int i = std::min(from, index); i <= std::max(from, index); ++i) selected_[static_cast<size_t>(i)] = true;
        } else if (ctrlHeld) {
            // A click toggles the row and moves the anchor; a key with Ctrl moves only the focus.
            if (byMouse) {
                selected_[static_cast<size_t>(index)] = !selected_[static_cast<size_t>(index)];
                anchor_ = index;
            }
        } else {
            std::fill(selected_.begin(), selected_.end(), false);
            selected_[static_cast<size_t>(index)] = true;
            anchor_ = index;
        }
        SetItemIndex(index);
    }
    if (itemIndex_ != before || selected_ != selectedBefore) {
        Invalidate();
        // Fired last, so a handler sees the new current item and flags.
        TCustomControl::Click();
    }
}

void TCustomListBox::DefaultHandler(TMessage& message) {
    if (message.Msg == WM_GETDLGCODE) {
        // Without this answer a dialog's keyboard navigation would take the arrow keys to move the
        // focus between controls.
        message.Result = DLGC_WANTARROWS;
        return;
    }
    TCustomControl::DefaultHandler(message);
}

void TCustomListBox::KeyDown(WORD& key, TShiftState shift) {
    // The base class gets the key first and by reference; if it sets key to 0, the switch ends in
    // default and nothing moves.
    TCustomControl::KeyDown(key, shift);
    if (items_.Count() == 0) return;
    const int last = items_.Count() - 1;
    const int current = itemIndex_;
    const int column = columns_ > 0 ? VisibleRows() : 0;
    int next;
    switch (key) {
    case VK_UP: next = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: next = current + 1; break;
    case VK_LEFT:
        if (column == 0) return;
        next = current - column;
        break;
    case VK_RIGHT:
        if (column == 0) return;
        next = current + column;
        break;
    case VK_PRIOR: next = current - (VisibleRows() - 1); break;
    // A page keeps one row in common with the last: with 7 rows, item 10 leads to 16. Without a
    // current item it counts from item 0.
    case VK_NEXT: next = std::max(current, 0) + VisibleRows() - 1; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = last; break;
    case VK_SPACE:
        if (!multiSelect_ || extendedSelect_ || current < 0) return;
        Choose(current, shift, true);
        key = 0;
        return;
    default: return;
    }
    // Steps beyond either end stop at the first or last item; key = 0 then marks the key as used.
    Choose(std::clamp(next, 0, last), shift, false);
    key = 0;
}

void TCustomListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        if (CanFocus()) SetFocus();
        const int index = ItemAtPos({x, y});
        if (index >= 0) Choose(index, shift, true);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

bool TCustomListBox::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    if (TCustomControl::DoMouseWheelDown(shift, mousePos)) return true;
    // Only the view moves, not the current item. With columns the scroll is one step, since
    // SetTopIndex would round 3 rows down to a column start.
    SetTopIndex(topIndex_ + (columns_ > 0 ? ScrollStep() : kWheelRows));
    return true;
}

bool TCustomListBox::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    if (TCustomControl::DoMouseWheelUp(shift, mousePos)) return true;
    SetTopIndex(topIndex_ - (columns_ > 0 ? ScrollStep() : kWheelRows));
    return true;
}

void TCustomListBox::DoEnter() {
    // The focus rectangle is painted only while the list has the focus, so gaining or losing it
    // needs a repaint.
    Invalidate();
    TCustomControl::DoEnter();
}

void TCustomListBox::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}

void TCustomListBox::TextWithTabs(TCanvas& c, int x, int y, const AnsiString& text) {
    if (tabWidth_ == 0) {
        c.TextOut(x, y, text);
        return;
    }
    // The width is in dialog units: 32 with an "x" 6 pixels wide gives stops every 32 * 6 / 4 = 48
    // pixels. At least 1, as it is a divisor below.
    const int stop = std::max(tabWidth_ * c.TextWidth("x") / kDialogUnitsPerX, 1);
    const std::string& s = text.str();
    int pen = x;
    for (size_t start = 0;;) {
        const size_t tab = s.find('\t', start);
        const AnsiString piece(s.data() + start, static_cast<int>((tab == std::string::npos ? s.size() : tab) - start));
        c.TextOut(pen, y, piece);
        if (tab == std::string::npos) return;
        // Goes to the next stop strictly after the text, counted from x: with stops every 48, text
        // ending at 50 continues at 96, and so does text ending exactly at 48.
        pen = x + ((pen + c.TextWidth(piece) - x) / stop + 1) * stop;
        start = tab + 1;
    }
}

void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    TCanvas& c = *Canvas();
    // Owner drawing without a handler falls back to the default drawing.
    if (style_ == lbOwnerDrawFixed && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    c.FillRect(rect);
    TextWithTabs(c, rect.Left + 2, rect.Top, items_.Strings(index));
}

void TCustomListBox::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    const bool focused = Focused();
    // One row more in a single column: the row cut at the bottom.
    const int shown = columns_ > 0 ? VisibleRows() * columns_ : VisibleRows() + 1;
    for (int i = topIndex_; i < items_.Count() && i < topIndex_ + shown; ++i) {
        const TRect rect = ItemRect(i);
        const bool selected = Selected(i), hasFocus = focused && i == itemIndex_;
        // Brush, font and pen are set anew for each row, because a selected row or an OnDrawItem
        // handler may have left them changed.
        c.Brush.Style = bsSolid;
        c.Brush.Color = selected ? clHighlight : Color();
        c.Font = *Font();
        if (selected) c.Font.Color = clHighlightText;
        c.Pen.Color = clWindowText;
        DrawItem(i, rect, (selected ? odSelected : 0u) | (hasFocus ? odFocused : 0u));
        if (hasFocus) c.DrawFocusRect(rect);
    }
    // The edge last: a row cut at the bottom stays inside it.
    TRect client = ClientRect();
    DrawSunkenEdge(c, client);
}

void TListBox::PublishProperties(std::vector<PPropInfo>& list) const {
    TCustomListBox::PublishProperties(list);
    // Static because the list keeps only a pointer to it, which must stay valid after the call
    // returns.
    static const TPropInfo itemIndex{
        "ItemIndex", tkInteger, [](const TObject* o) { return IntText(static_cast<const TListBox*>(o)->ItemIndex()); },
        [](TObject* o, const AnsiString& v) { static_cast<TListBox*>(o)->SetItemIndex(TextInt(v)); }};
    list.push_back(&itemIndex);
}
