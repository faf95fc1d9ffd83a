/*
 * Answers the double clicks of all three buttons without passing them to the base tree, and lets
 * the base finish its own work on the pointer's leaving before OnMouseLeave is raised.
 */
#include "v_tree_view.h"

#include "platform/win/windows/window_messages.h"

TVTreeView::TVTreeView(TComponent* AOwner) : TTreeView(AOwner) {
    // With a null owner or one that is no windowed control the cast gives null, and the parent is
    // left for the creator to set.
    if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) SetParent(parent);
}

void TVTreeView::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        message.Result = ExpandOnDblClick ? 1 : 0;
        if (OnDblClick) OnDblClick(this);
        return;
    case CM_MOUSELEAVE:
        TTreeView::WndProc(message);
        if (OnMouseLeave)
            OnMouseLeave(this, MouseKeysShiftState(message.WParam), GET_X_LPARAM(message.LParam),
                         GET_Y_LPARAM(message.LParam));
        return;
    default: TTreeView::WndProc(message);
    }
}
