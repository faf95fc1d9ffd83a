/*
 * Builds a combo box from an embedded edit field, a face it paints itself and a separate list
 * window. Choices by key and mouse meet in Choose, which sets the index through SetItemIndex and
 * calls Change if the index moved; typing reaches Change through the edit's own OnChange.
 * settingText_ marks text set from code, so that it is not reported as typing. The list works on a
 * copy of the items taken at each opening, and its rows are drawn by calling back into the combo
 * box's DrawItem.
 */
#include "combo_box.h"

#include <algorithm>

#include "control_parts.h"
#include "panel.h"
#include "platform/vcl/core/type_info.h"
#include "platform/win/input/user_input.h"

namespace {
// Pixels of sunken border on each side. ButtonWidth in the header takes off 4, which is two of
// these edges, so the two must change together.
constexpr int kComboBoxEdge = 2;
constexpr WORD kF4 = 0x73;  // kF4

// The list shown under the field: its rows are the combo box's, drawn by the combo box.
class DropDownList : public TListBox {
public:
    using TListBox::TListBox;
    // Must be set before the list paints: DrawItem calls it without a check, and an empty
    // std::function throws.
    std::function<void(TCanvas&, int, TRect, TOwnerDrawState)> drawRow;
    // A press outside the list while it holds the mouse.
    std::function<void()> pressedOutside;
    // The focus stays with the combo box.
    bool CanFocus() const override { return false; }

protected:
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override { drawRow(*Canvas(), index, rect, state); }
    void WndProc(TMessage& message) override {
        const bool press = message.Msg == WM_LBUTTONDOWN || message.Msg == WM_RBUTTONDOWN || message.Msg == WM_MBUTTONDOWN;
        // With the mouse captured, presses elsewhere arrive here too, relative to the list's own
        // corner. They are negative to the left of it or above it, which is why the signed macros
        // are used.
        const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
        if (press && (x < 0 || y < 0 || x >= Width() || y >= Height())) {
            // Taken here: the press that closes the list reaches nothing else.
            pressedOutside();
            return;
        }
        TListBox::WndProc(message);
    }
};
}  // namespace

// The combo box is the edit's owner and frees it, so edit_ is a plain pointer. PlaceEdit uses it
// unchecked, so it has to exist before anything resizes the control.
TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomControl(AOwner), edit_(new TEdit(this)) {
    TabStop = true;
    ControlStyle |= csOpaque;
    SetColor(clWindow);
    edit_->SetParent(this);
    edit_->OnChange = [this](TObject*) {
        if (!settingText_) Change();
    };
    // The field's keys are the combo box's.
    edit_->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { KeyDown(key, shift); };
    // Both key handlers take the key by reference: setting it to 0 in the combo box's handler
    // marks it as taken for the edit as well.
    edit_->OnKeyPress = [this](TObject*, char& key) { KeyPress(key); };
    items_.OnChange = [this](TObject*) {
        // An index past the new end is dropped. The list closes because it shows a copy of the old
        // rows; the next opening copies them again.
        if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
        SetDroppedDown(false);
        Invalidate();
    };
    SetBounds(0, 0, 145, 21);
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

// The area inside the border and left of the button. At the default 145 by 21 the button is 17
// wide, so the face runs from 2 to 126 across and from 2 to 19 down.
TRect TCustomComboBox::FaceRect() const {
    return {kComboBoxEdge, kComboBoxEdge, Width() - kComboBoxEdge - ButtonWidth(), Height() - kComboBoxEdge};
}

void TCustomComboBox::PlaceEdit() {
    const TRect face = FaceRect();
    edit_->SetVisible(style_ == csDropDown);
    edit_->SetBounds(face.Left, face.Top, face.Right - face.Left, face.Bottom - face.Top);
}

void TCustomComboBox::Resize() {
    PlaceEdit();
    TCustomControl::Resize();
}

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
    style_ = style;
    PlaceEdit();
    Invalidate();
}

void TCustomComboBox::SetItemHeight(int height) {
    // A height of at least 1 keeps the computed height of the list positive.
    itemHeight_ = std::max(height, 1);
    Invalidate();
}

void TCustomComboBox::SetMaxLength(int length) { edit_->MaxLength = length; }

void TCustomComboBox::SetSorted(bool sorted) {
    // Sorting moves rows, so the choice is remembered by its text and looked up again. With "b",
    // "a" and "b" chosen, the index goes from 0 to 1. Among equal texts it lands on the one
    // IndexOf finds.
    const AnsiString chosen = itemIndex_ >= 0 ? items_.Strings(itemIndex_) : AnsiString();
    const bool had = itemIndex_ >= 0;
    items_.SetSorted(sorted);
    if (had) itemIndex_ = items_.IndexOf(chosen);
}

// The text lives in the edit for csDropDown and in listText_ for the other styles, so readers must
// come through here.
AnsiString TCustomComboBox::Text() const { return style_ == csDropDown ? edit_->Text() : listText_; }

void TCustomComboBox::SetText(const AnsiString& text) {
    if (style_ == csDropDown) {
        settingText_ = true;
        edit_->SetText(text);
        settingText_ = false;
    } else {
        listText_ = text;
    }
    // Text that matches no item leaves the index at -1.
    itemIndex_ = items_.IndexOf(text);
    Invalidate();
}

void TCustomComboBox::SetItemIndex(int index) {
    if (index < 0 || index >= items_.Count()) index = -1;
    itemIndex_ = index;
    const AnsiString text = index >= 0 ? items_.Strings(index) : AnsiString();
    if (style_ == csDropDown) {
        settingText_ = true;
        edit_->SetText(text);
        // With the whole text selected, the next typed character replaces it.
        edit_->SelectAll();
        settingText_ = false;
    } else {
        listText_ = text;
    }
    if (DroppedDown()) dropList_->SetItemIndex(index);
    Invalidate();
}

void TCustomComboBox::Choose(int index) {
    // Compared after the call, because SetItemIndex may turn the index into -1. Choosing the row
    // that is already chosen reports no change.
    const int before = itemIndex_;
    SetItemIndex(index);
    if (itemIndex_ != before) Change();
}

bool TCustomComboBox::DroppedDown() const { return dropList_ && dropList_->Visible(); }

void TCustomComboBox::SetDroppedDown(bool dropped) {
    // Closing is asked for from several places, such as loss of focus or a change of the items; a
    // closed list makes those calls do nothing.
    if (dropped == DroppedDown()) return;
    if (!dropped) {
        // Hidden, not freed: closing may come from inside the list's own handlers.
        if (GetCapture() == dropList_->Handle()) ReleaseCapture();
        dropList_->Hide();
        return;
    }
    // Runs before the items are copied, so a handler can still fill them for this opening. Its
    // changes call SetDroppedDown(false), which returns at once as the list is not yet visible.
    if (OnDropDown) OnDropDown(this);
    if (!dropList_) {
        // Made without an owner, so dropList_ alone frees it.
        auto list = std::make_unique<DropDownList>(nullptr);
        list->drawRow = [this](TCanvas& canvas, int index, TRect rect, TOwnerDrawState state) {
            // The row is drawn on the combo box's Canvas, bound for the moment to the list's DC.
            TCanvas& c = *Canvas();
            c.SetHandle(canvas.Handle());
            // The list's brush and font for this row are carried over, so that DrawItem paints in
            // the colours the list has set.
            c.Brush.Assign(&canvas.Brush);
            c.Font = canvas.Font;
            DrawItem(index, rect, state);
            // Unbinds the canvas from the list's DC, which must not be used for the combo box's
            // own painting.
            c.SetHandle(nullptr);
        };
        list->SetStyle(lbOwnerDrawFixed);
        list->pressedOutside = [this] { SetDroppedDown(false); };
        list->OnClick = [this](TObject*) {
            const int index = dropList_->ItemIndex();
            // The index is read before closing and the choice made after it, so an OnChange
            // handler finds the list closed.
            SetDroppedDown(false);
            Choose(index);
        };
        dropList_ = std::move(list);
    }
    dropList_->Items()->Assign(&items_);
    dropList_->SetItemHeight(itemHeight_);
    // With DropDownCount 8, 3 items give 3 rows, 20 give 8, and an empty list still shows one
    // blank row. The inner max keeps the upper bound of the clamp from falling below 1.
    const int rows = std::clamp(items_.Count(), 1, std::max(DropDownCount, 1));
    // The list is a top-level window, so the field's lower left corner is needed in screen
    // coordinates.
    const TPoint at = ClientToScreen({0, Height()});
    dropList_->SetBounds(at.X, at.Y, Width(), rows * itemHeight_ + 2 * kComboBoxEdge);
    dropList_->SetItemIndex(itemIndex_);
    dropList_->Show();
    // The open list holds the mouse, so that a press anywhere else closes it.
    SetCapture(dropList_->Handle());
}

void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (style_ == csOwnerDrawFixed && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TCanvas& c = *Canvas();
    c.FillRect(rect);
    // The face passes -1 when nothing is chosen; then just the background is filled. An OnDrawItem
    // handler is given the -1 as well.
    if (index >= 0) c.TextOut(rect.Left + 2, rect.Top, items_.Strings(index));
}

void TCustomComboBox::DefaultHandler(TMessage& message) {
    if (message.Msg == WM_GETDLGCODE) {
        // Claims the arrow keys, so that DialogKeyTaken leaves them to KeyDown instead of offering
        // them to the form.
        message.Result = DLGC_WANTARROWS;
        return;
    }
    TCustomControl::DefaultHandler(message);
}

void TCustomComboBox::KeyDown(WORD& key, TShiftState shift) {
    // The user's handler goes first; if it sets key to 0, none of the branches below applies.
    TCustomControl::KeyDown(key, shift);
    const int last = items_.Count() - 1;
    // Tested before the plain arrows, since Alt+Down would match that branch too.
    if (key == kF4 || (key == VK_DOWN && (shift & ssAlt))) {
        SetDroppedDown(!DroppedDown());
    } else if (key == VK_ESCAPE && DroppedDown()) {
        SetDroppedDown(false);
    } else if (key == VK_RETURN && DroppedDown()) {
        const int index = dropList_->ItemIndex();
        SetDroppedDown(false);
        Choose(index);
    } else if ((key == VK_DOWN || key == VK_UP) && last >= 0) {
        // Stops at the ends instead of wrapping. With 5 items, Down at index 4 gives 4 again; with
        // nothing chosen, both Down and Up give 0. The check of last matters because clamp needs
        // its upper bound not to be below 0.
        const int next = std::clamp(itemIndex_ + (key == VK_DOWN ? 1 : -1), 0, last);
        if (DroppedDown()) dropList_->SetItemIndex(next == itemIndex_ && itemIndex_ < 0 ? 0 : next);
        else Choose(itemIndex_ < 0 ? 0 : next);
    } else {
        // Escape and Enter with the list closed end here with the key intact, left for others to
        // use.
        return;
    }
    key = 0;
}

void TCustomComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        if (CanFocus()) SetFocus();
        // The button, and the whole face of a combo box without an edit field, open the list.
        if (x >= FaceRect().Right || style_ != csDropDown) SetDroppedDown(!DroppedDown());
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomComboBox::DoExit() {
    SetDroppedDown(false);
    TCustomControl::DoExit();
}

void TCustomComboBox::Paint() {
    TCanvas& c = *Canvas();
    TRect rect = ClientRect();
    DrawSunkenEdge(c, rect);
    TRect button{rect.Right - ButtonWidth(), rect.Top, rect.Right, rect.Bottom};
    Frame3D(c, button, clBtnHighlight, clBtnShadow, 1);
    c.Brush.Style = bsSolid;
    c.Brush.Color = clBtnFace;
    c.FillRect(button);
    c.Pen.Color = clBtnText;
    const int cx = (button.Left + button.Right) / 2, cy = (button.Top + button.Bottom) / 2;
    // Draws the arrow as four rows, one below the other. LineTo leaves out its end point, so they
    // are 7, 5, 3 and 1 pixels wide.
    for (int i = 0; i < 4; ++i) {
        c.MoveTo(cx - 3 + i, cy - 1 + i);
        c.LineTo(cx + 4 - i, cy - 1 + i);
    }
    // In this style the edit field covers the face.
    if (style_ == csDropDown) return;
    const bool focused = Focused();
    // DrawItem fills the face with the brush colour set here.
    c.Brush.Color = focused ? clHighlight : Color();
    c.Font = *Font();
    if (focused) c.Font.Color = clHighlightText;
    const TRect face = FaceRect();
    DrawItem(itemIndex_, face, focused ? odSelected | odFocused : 0u);
}

// ItemIndex first: setting it replaces the text, setting the text finds its item.
void TComboBox::PublishProperties(std::vector<PPropInfo>& list) const {
    TCustomComboBox::PublishProperties(list);
    // Static because the list receives pointers into the table, which must outlive this call.
    static const TPropInfo table[] = {
        {"ItemIndex", tkInteger, [](const TObject* o) { return IntText(static_cast<const TComboBox*>(o)->ItemIndex()); },
         [](TObject* o, const AnsiString& v) { static_cast<TComboBox*>(o)->SetItemIndex(TextInt(v)); }},
        {"Text", tkLString, [](const TObject* o) { return static_cast<const TComboBox*>(o)->Text(); },
         [](TObject* o, const AnsiString& v) { static_cast<TComboBox*>(o)->SetText(v); }},
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}
