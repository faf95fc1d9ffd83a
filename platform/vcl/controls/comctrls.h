#pragma once
// TToolBar with its TToolButtons; the tree view (tree_view.h) comes along.
//
// Threads: the UI thread only.
#include <vector>

#include "controls.h"
#include "tree_view.h"

// A button of a tool bar; its Width counts only while it is visible.
class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* AOwner);
    AnsiString ClassName() const override { return "TToolButton"; }
    // Joining a tool bar or showing and hiding arranges the bar again.
    void SetParent(TWinControl* parent) override;
    void SetVisible(bool visible) override;

protected:
    void Paint() override;
};

// Lays its visible buttons out from the left in the order they were added.
class TToolBar : public TCustomControl {
public:
    explicit TToolBar(TComponent* AOwner);
    AnsiString ClassName() const override { return "TToolBar"; }
    int ButtonCount() const;
    TToolButton* Buttons(int index) const;
    // Places the visible buttons side by side; hidden ones take no room. Call it after changing
    // a button's Width.
    void Arrange();

protected:
    void Paint() override;
};
