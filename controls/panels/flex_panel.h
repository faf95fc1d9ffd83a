#pragma once
// TFlexPanel: a panel meant to sit in a scroll box. It tiles a wallpaper picture over the part
// of itself the scroll box shows, outlines selection rectangles and one focus rectangle, lets
// the left button drag the scroll box's view, scrolls it with the wheel (the delta added to the
// vertical position) and reports the pointer leaving it. Inside a parent that does not scroll it
// tiles from its own top-left corner and ignores the wheel.
//
// Threads: the UI thread only.
#include <functional>

#include "foundation/obj_array.h"
#include "foundation/value_templates.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/controls/panel.h"

class TScrollBox;

using TFlexMouseLeaveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

class TFlexPanel : public TCustomPanel {
public:
    static constexpr int kNoFocus = -32768;

    // Becomes a child of its owner when the owner is a windowed control.
    explicit TFlexPanel(TComponent* AOwner);
    AnsiString ClassName() const override { return "TFlexPanel"; }

    TPen* SelectionPen() { return &selectionPen_; }
    TPen* FocusedPen() { return &focusedPen_; }
    // Copy the pen's attributes; nothing is repainted.
    void SetSelectionPen(const TPen* pen) { selectionPen_.Assign(pen); }
    void SetFocusedPen(const TPen* pen) { focusedPen_.Assign(pen); }
    TImage* WallPaper() const { return wallPaper_; }
    // Invalidates when the reference changes; the reference is cleared when the image goes.
    void SetWallPaper(TImage* image);

    // Invalidates (with erasing) every selection rectangle.
    void InvalidateSelections();
    // Invalidates the old focus rectangle (when there is one) and the new one (unless its left
    // edge is kNoFocus).
    void SetNewFocusRect(const vRect<int>& rect);

    TFlexMouseLeaveEvent OnMouseLeave;

    // The screen point of the last left press (x = -1 when no drag is under way), the scroll
    // positions then, and the client point of the last press of any button.
    POINT DragAnchor{-1, 0};
    int AnchorScrollX = 0, AnchorScrollY = 0;
    POINT LastPress{0, 0};
    ObjArray<vRect<int>> Selections;
    vRect<int> FocusRect{kNoFocus, 0, 0, 0};

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void WndProc(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TScrollBox* ScrollingParent() const;
    void InvalidateRectangle(const vRect<int>& rect);
    void Outline(const vRect<int>& rect);

    TPen selectionPen_;
    TPen focusedPen_;
    TImage* wallPaper_ = nullptr;
};
