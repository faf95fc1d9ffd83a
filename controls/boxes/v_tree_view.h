#pragma once
// TVTreeView: a tree view that takes double clicks itself (the tree neither expands nor
// collapses on one; OnDblClick is raised) and reports the pointer leaving it.
//
// Threads: the UI thread only.
#include <functional>

#include "platform/vcl/controls/tree_view.h"

class TVTreeView : public TTreeView {
public:
    // Becomes a child of its owner when the owner is a windowed control.
    explicit TVTreeView(TComponent* AOwner);
    AnsiString ClassName() const override { return "TVTreeView"; }

    // Only the double-click message's result (1 when set); no node opens or closes either way.
    bool ExpandOnDblClick = true;
    std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)> OnMouseLeave;

protected:
    void WndProc(TMessage& message) override;
};
