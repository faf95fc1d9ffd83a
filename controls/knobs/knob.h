#pragma once
// TKnob: a control that shows and edits up to two numbers, the knob (or slider thumb) value
// and the slider's track value. Presses, drags, the wheel and four keys change them; a drag
// shows the value in a hint window; a right press raises OnMouseUp and opens the holder's
// menu; Ctrl with the left button toggles the holder's automation flag.
//
// The control handles its button, move, wheel and key messages itself: it raises OnKeyDown,
// OnKeyUp and OnMouseUp, never OnMouseDown, OnMouseMove, OnClick or OnDblClick.
//
// Threads: the UI thread only.
#include <climits>
#include <cstdint>
#include <memory>

#include "controls/images/knob_strip.h"
#include "knob_value_holder.h"
#include "platform/vcl/controls/panel.h"

class TBitmap;
class THintWindow;
class TImage;

enum KINDTYPE : uint8_t { knbtpeKnob, knbtpeCheckBox, knbtpeSlider };

class TKnob : public TCustomPanel, private KnobHolderOwner {
public:
    explicit TKnob(TComponent* AOwner);
    ~TKnob() override;
    AnsiString ClassName() const override { return "TKnob"; }

    // The control takes hints from its holders; a release turns ShowHint back on.
    bool AutoHint = true;
    // A drag shows a hint window with the value.
    bool NeedHindWindow = true;
    KINDTYPE Kind() const { return kind_; }
    // Sliders keep track buffers; the control resizes to its picture whatever AutoSize says.
    void SetKind(KINDTYPE value);
    // The holder the wheel always acts on (kpiNone: the one under the pointer).
    TKnobParamID DefaultParamForMouseWheel = kpiNone;
    // Fractions of the track left free at its start and end.
    double TrackBegOffPos() const override { return trackBegOffPos_; }
    double TrackEndOffPos() const override { return trackEndOffPos_; }
    void SetTrackBegOffPos(double value) { SetTrackGeometry(trackBegOffPos_, value); }
    void SetTrackEndOffPos(double value) { SetTrackGeometry(trackEndOffPos_, value); }
    // Cross position of the thumb, as a fraction of the track's breadth.
    double TrackCenterPos() const { return trackCenterPos_; }
    void SetTrackCenterPos(double value) { SetTrackGeometry(trackCenterPos_, value); }

    bool NeedFocusRect() const { return needFocusRect_; }
    void SetNeedFocusRect(bool value) { SetLook(needFocusRect_, value); }
    // The track picture holds two parts: the first shows before the thumb, the second after.
    bool DualTrackImage() const { return dualTrackImage_; }
    void SetDualTrackImage(bool value) { SetLook(dualTrackImage_, value); }
    // Background of the slider's track.
    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor value) { SetLook(bkColor_, value); }
    // Style objects: the drawing does not use them; a new setting re-prepares the control.
    const TPen& Pen() const { return pen_; }
    const TBrush& Brush() const { return brush_; }
    void SetPen(const TPen& pen);
    void SetBrush(const TBrush& brush);
    ORIENTATION TrackOrientation() const { return trackOrientation_; }
    void SetTrackOrientation(ORIENTATION value) { SetLook(trackOrientation_, value); }
    ORIENTATION KnobImagesOrientation() const { return knobImagesOrientation_; }
    void SetKnobImagesOrientation(ORIENTATION value) { SetStripLayout(knobImagesOrientation_, value); }
    // Frames in the strip when not derived from the picture (0: derived).
    int16_t ForcedKnobCount() const { return forcedKnobCount_; }
    void SetForcedKnobCount(int16_t value) { SetStripLayout(forcedKnobCount_, value); }

    // The pictures the control is drawn from; each is forgotten when its image is freed.
    TImage* KnobImages() const { return knobImages_; }
    TImage* KnobImagesPressed() const { return knobImagesPressed_; }
    TImage* KnobImagesHotTracked() const { return knobImagesHotTracked_; }
    TImage* MuteUpdrawImage() const { return muteUpdrawImage_; }
    TImage* DisableUpdrawImage() const { return disableUpdrawImage_; }
    TImage* TrackImage() const { return trackImage_; }
    void SetKnobImages(TImage* image) { SetStrip(knobImages_, image); }
    void SetKnobImagesPressed(TImage* image) { SetStrip(knobImagesPressed_, image); }
    void SetKnobImagesHotTracked(TImage* image) { SetStrip(knobImagesHotTracked_, image); }
    void SetMuteUpdrawImage(TImage* image);
    void SetDisableUpdrawImage(TImage* image);
    void SetTrackImage(TImage* image);

    TKnobParamValueHolder* KnobVal() { return &knobVal_; }
    TKnobParamValueHolder* TrackVal() { return &trackVal_; }

    // KnobVal when its area holds the point, else TrackVal when its area does, else null
    // (right and bottom edges excluded).
    TKnobParamValueHolder* FindParamByCoord(int x, int y);
    TKnobParamValueHolder* Id2Param(TKnobParamID id);
    // The hint of the holder that describes itself, else of the one under the last press;
    // empty without one or with AutoHint off (nothing else changes then). applyToHint also
    // makes it the control's Hint; ShowHint becomes applyToHint.
    AnsiString CalcCurrentHint(int x, int y, bool applyToHint);
    // Keeps the pointer off the screen's edges: on the last row or column it moves 5 pixels
    // back (dy or dx = 6), on the first row or column to 6 (dy or dx = -6).
    void RollBackMousePointer(int& dx, int& dy);
    void DoFocus();
    // The window showing the dragged value; null while idle.
    THintWindow* HintWindow() const { return hint_; }

    // Frame geometry of KnobImages; false without it (all zero then).
    bool CalcKnobMisc();
    int FrameWidth() const { return strip_.frameWidth; }
    int FrameHeight() const { return strip_.frameHeight; }
    int FrameCount() const { return strip_.frameCount; }
    int FrameIndex() const { return frameIndex_; }
    // The frame a KnobVal value selects; unchanged without frames or with an empty range.
    void CalcKnobIndex(double value);
    // The slider's thumb centre for a TrackVal value, then the KnobVal area.
    void CalcKnobPosInTrack(double value);
    TPoint ThumbCentre() const { return {thumbX_, thumbY_}; }
    // Sizes the control to its frame, or a slider to its track picture.
    void AdjustSize();
    // Rebuilds the picture and paints it whole.
    void DrawAll();
    // Redraws only what a value change moved; flush also puts it on the screen.
    void DrawKnobAtNewPos(bool flush);

protected:
    void WndProc(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    void Paint() override;

private:
    void InvalidateBackBuffer() override;
    void Unprepare() override;
    // The pen or brush changed.
    void StyleChanged() { Unprepare(); }
    void UpdateParamHotTrackVisualization(TKnobParamID id) override;
    void RedrawParam(TKnobParamID id) override;
    void ValueChange(TKnobParamID id) override;

    template <typename T>
    void SetLook(T& field, T value) {
        if (field == value) return;
        field = value;
        Unprepare();
    }
    template <typename T>
    void SetStripLayout(T& field, T value) {
        if (field == value) return;
        field = value;
        metricsValid_ = false;
        Unprepare();
    }
    void SetTrackGeometry(double& field, double value);
    void SetStrip(TImage*& slot, TImage* image);
    void SetImage(TImage*& slot, TImage* image);
    void ApplyNewImages();
    void CreateBkMergedWithTrackImage(bool slider);
    void CalcKnobRect();
    TRect TrackPartRect(int part) const;
    TRect CentredTrackRect() const;
    void DrawFrame();
    void FillTrackSpan(const TRect& span);
    bool UpdrawMisc(TCanvas* canvas);
    void UpdrawFromBackBuffer(const TRect& a, const TRect& b);
    void StepCheckBox();
    void MouseDownMessage(TMessage& message);
    void MouseMoveMessage(const TMessage& message);
    void MouseUpMessage(const TMessage& message);
    void KeyDownMessage(TMessage& message);
    void MouseWheelMessage(const TMessage& message);
    void Hover(int x, int y);
    void Drag(int x, int y);
    void ShowValueHint(int x, int y);
    void PutBackCursor();
    TShiftState KeyboardShift() const;

    static constexpr TCursor kNoSavedCursor = 0x7FFF;

    TImage* knobImages_ = nullptr;
    TImage* knobImagesPressed_ = nullptr;
    TImage* knobImagesHotTracked_ = nullptr;
    TImage* muteUpdrawImage_ = nullptr;
    TImage* disableUpdrawImage_ = nullptr;
    TImage* trackImage_ = nullptr;
    TImage* currentStrip_ = nullptr;
    KINDTYPE kind_ = knbtpeKnob;
    ORIENTATION trackOrientation_ = orAuto;
    ORIENTATION knobImagesOrientation_ = orAuto;
    int16_t forcedKnobCount_ = 0;
    bool needFocusRect_ = true;
    bool dualTrackImage_ = false;
    TColor bkColor_ = clBlack;
    TPen pen_;
    TBrush brush_ = StripControlBrush();
    double trackBegOffPos_ = 0;
    double trackEndOffPos_ = 0;
    double trackCenterPos_ = 0.5;
    bool metricsValid_ = false;
    bool prepared_ = false;
    bool backValid_ = false;
    StripMetrics strip_;
    int frameIndex_ = 0;
    int16_t thumbX_ = 0;
    int16_t thumbY_ = 0;
    std::unique_ptr<TBitmap> back_;
    std::unique_ptr<TBitmap> track1_;
    std::unique_ptr<TBitmap> track2_;
    TKnobParamValueHolder knobVal_;
    TKnobParamValueHolder trackVal_;
    TKnobParamValueHolder* captured_ = nullptr;
    TKnobParamValueHolder* keyboard_ = nullptr;
    TPoint lastPress_{-1, -1};
    TPoint grab_{};
    TPoint anchor_{};
    TCursor savedCursor_ = kNoSavedCursor;
    TPoint hiddenAt_{INT_MAX, 0};
    THintWindow* hint_ = nullptr;
};
