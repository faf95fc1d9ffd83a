#pragma once
// TScrollBox: a container whose children scroll. Each bar's Position is how far the content is
// scrolled; it stays within the content's extent beyond the client area, and moving it moves
// every child by the difference. The bars are not drawn.
//
// Threads: the UI thread only.
#include "controls.h"

class TScrollBox;

class TControlScrollBar {
public:
    TControlScrollBar(TScrollBox& box, bool horizontal) : box_(box), horizontal_(horizontal) {}
    int Position() const { return position_; }
    void SetPosition(int position);
    // The largest position: how far the children reach beyond the client area.
    int MaxPosition() const;

private:
    TScrollBox& box_;
    bool horizontal_;
    int position_ = 0;
};

class TScrollBox : public TCustomControl {
public:
    explicit TScrollBox(TComponent* AOwner);
    AnsiString ClassName() const override { return "TScrollBox"; }
    TControlScrollBar* HorzScrollBar() { return &horz_; }
    TControlScrollBar* VertScrollBar() { return &vert_; }

protected:
    void Paint() override;

private:
    TControlScrollBar horz_{*this, true};
    TControlScrollBar vert_{*this, false};
};
