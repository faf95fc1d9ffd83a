/*
 * Fills a list box from an item manager and lets that manager paint it. Each row holds the
 * manager's reference cast to a TObject pointer; a paint reads the reference back from the row and
 * hands it to DrawItem, so rows and records must be kept in step through ReloadItems.
 */
#include "v_item_box.h"

#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_messages.h"

TVItemBox::TVItemBox(TComponent* AOwner) : TCustomListBox(AOwner), fileBox_(std::make_unique<vFileBox>()) {
    SetItemManager(fileBox_.get());
}

// The draw handler captures this, so it is dropped before fileBox_ is freed; the base destructor,
// which runs later, then has no handler left that could reach the manager.
TVItemBox::~TVItemBox() { OnDrawItem = nullptr; }

void TVItemBox::SetItemManager(vBoxItemManager* manager) {
    manager_ = manager ? manager : fileBox_.get();
    manager_->Owner = this;
    OnDrawItem = [this](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
        hOnDraw(control, index, rect, state);
    };
    SetStyle(lbOwnerDrawFixed);
    ReloadItems();
    Invalidate();
}

void TVItemBox::ReloadItems() {
    if (!manager_) return;
    Items()->Clear();
    for (int i = 0; i < manager_->Count(); ++i)
        Items()->AddObject("", reinterpret_cast<TObject*>(manager_->GetItemRef(i)));
}

void TVItemBox::hOnDraw(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
    if (!manager_) return;
    // An index outside the rows draws with reference 0 instead of reading past the list.
    const intptr_t ref = Index >= 0 && Index < Items()->Count() ? reinterpret_cast<intptr_t>(Items()->Objects(Index)) : 0;
    manager_->DrawItem(Canvas(), Index, Rect, ref, State);
}

void TVItemBox::SetFieldInd(int index) {
    // fieldInd_ starts at 0, so a first call with 0 does not reach FocusField.
    if (index == fieldInd_) return;
    fieldInd_ = index;
    if (manager_) manager_->FocusField(index);
    Invalidate();
}

void TVItemBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    LastPress = {x, y};
    TCustomListBox::MouseDown(button, shift, x, y);
    // DragAnchor is in screen coordinates, unlike LastPress, which keeps the x and y of the
    // message.
    GetCursorPos(&DragAnchor);
}

void TVItemBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomListBox::MouseUp(button, shift, x, y);
    // Only x is reset: -1 there is also the starting value, before any press.
    DragAnchor.x = -1;
}

void TVItemBox::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_MOUSEWHEEL:
    case CM_MOUSEWHEEL:  // taken: the wheel does not scroll the box
        // The VCL message reports a handled wheel with 1, the Windows message with 0.
        message.Result = message.Msg == CM_MOUSEWHEEL ? 1 : 0;
        return;
    case CM_MOUSELEAVE:
        TCustomListBox::WndProc(message);
        if (OnMouseLeave)
            OnMouseLeave(this, MouseKeysShiftState(message.WParam), GET_X_LPARAM(message.LParam),
                         GET_Y_LPARAM(message.LParam));
        return;
    default: TCustomListBox::WndProc(message);
    }
}
