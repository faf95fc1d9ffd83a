#pragma once
// TVButton: a push button drawn from the first frame of an image strip, centred in the
// control. A press takes the focus and holds the mouse until a button comes up; a right press
// shows the control's PopupMenu at the pointer. It raises OnKeyDown and OnKeyUp, no mouse or
// click events.
//
// Threads: the UI thread only.
#include <memory>

#include "knob_strip.h"
#include "controls/knobs/knob_value_holder.h"
#include "platform/vcl/controls/panel.h"

enum VBUTTONKIND : uint8_t { vbkButton, vbkMultiSwitch };

class TVButton : public TCustomPanel {
public:
    explicit TVButton(TComponent* AOwner);
    ~TVButton() override;
    AnsiString ClassName() const override { return "TVButton"; }

    bool NeedFocusRect() const { return needFocusRect_; }
    void SetNeedFocusRect(bool value) { SetLook(needFocusRect_, value); }
    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor value) { SetLook(bkColor_, value); }
    // Style objects: the drawing does not use them; a new setting re-prepares the control.
    const TPen& Pen() const { return pen_; }
    const TBrush& Brush() const { return brush_; }
    void SetPen(const TPen& pen);
    void SetBrush(const TBrush& brush);

    TImage* KnobImages() const { return knobImages_; }
    TImage* KnobImagesPressed() const { return knobImagesPressed_; }
    TImage* KnobImagesHotTracked() const { return knobImagesHotTracked_; }
    // A new strip sizes the control to one frame when AutoSize is on.
    void SetKnobImages(TImage* image);
    void SetKnobImagesPressed(TImage* image) { SetStrip(knobImagesPressed_, image); }
    void SetKnobImagesHotTracked(TImage* image) { SetStrip(knobImagesHotTracked_, image); }
    ORIENTATION KnobImagesOrientation() const { return orientation_; }
    void SetKnobImagesOrientation(ORIENTATION value);
    int16_t ForcedKnobCount() const { return forcedKnobCount_; }
    void SetForcedKnobCount(int16_t value);

    // Both kinds behave alike; a change resizes the control to its frame.
    VBUTTONKIND Kind() const { return kind_; }
    void SetKind(VBUTTONKIND value);

    bool AllowHilightHotTrack = true;
    KNOBPARAMSTATE State() const { return state_; }
    // Picks the strip of the state (when set) for the next preparation; draws nothing.
    void SetState(KNOBPARAMSTATE value);

    // Frame geometry of KnobImages; false without it.
    bool CalcKnobMisc();
    const StripMetrics& Strip() const { return strip_; }
    // Where the frame is drawn: centred in the client area.
    const TRect& FrameArea() const { return frameArea_; }
    void AdjustSize();
    void DoFocus();

protected:
    void WndProc(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    void Paint() override;

private:
    template <typename T>
    void SetLook(T& field, T value) {
        if (field == value) return;
        field = value;
        Unprepare();
    }
    void SetStrip(TImage*& slot, TImage* image);
    void Unprepare();
    // The pen or brush changed.
    void StyleChanged() { Unprepare(); }
    void InvalidateBackBuffer();
    void ApplyNewImages();
    void DrawAll();
    void Press(const TMessage& message);
    void Release();
    TShiftState KeyboardShift() const;

    TImage* knobImages_ = nullptr;
    TImage* knobImagesPressed_ = nullptr;
    TImage* knobImagesHotTracked_ = nullptr;
    TImage* currentStrip_ = nullptr;
    ORIENTATION orientation_ = orAuto;
    int16_t forcedKnobCount_ = 0;
    VBUTTONKIND kind_ = vbkButton;
    KNOBPARAMSTATE state_ = kpsNormal;
    bool needFocusRect_ = true;
    TColor bkColor_ = clBlack;
    TPen pen_;
    TBrush brush_ = StripControlBrush();
    bool metricsValid_ = false;
    bool prepared_ = false;
    bool backValid_ = false;
    StripMetrics strip_;
    TRect frameArea_{};
    std::unique_ptr<TBitmap> back_;
    HWND previousCapture_ = nullptr;
};
