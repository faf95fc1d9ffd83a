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

#include "controls/knob_value_holder.h"
#include "platform/vcl/panel.h"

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
    KINDTYPE Kind = knbtpeKnob;
    // The holder the wheel always acts on (kpiNone: the one under the pointer).
    TKnobParamID DefaultParamForMouseWheel = kpiNone;
    // Fractions of the track left free at its start and end.
    double TrackBegOffPos() const override { return trackBegOffPos_; }
    double TrackEndOffPos() const override { return trackEndOffPos_; }
    void SetTrackBegOffPos(double value) { trackBegOffPos_ = value; }
    void SetTrackEndOffPos(double value) { trackEndOffPos_ = value; }

    // The pictures the control is drawn from; each is forgotten when its image is freed.
    TImage* KnobImages() const { return knobImages_; }
    TImage* KnobImagesPressed() const { return knobImagesPressed_; }
    TImage* KnobImagesHotTracked() const { return knobImagesHotTracked_; }
    TImage* MuteUpdrawImage() const { return muteUpdrawImage_; }
    TImage* DisableUpdrawImage() const { return disableUpdrawImage_; }
    TImage* TrackImage() const { return trackImage_; }
    void SetKnobImages(TImage* image) { SetImage(knobImages_, image); }
    void SetKnobImagesPressed(TImage* image) { SetImage(knobImagesPressed_, image); }
    void SetKnobImagesHotTracked(TImage* image) { SetImage(knobImagesHotTracked_, image); }
    void SetMuteUpdrawImage(TImage* image) { SetImage(muteUpdrawImage_, image); }
    void SetDisableUpdrawImage(TImage* image) { SetImage(disableUpdrawImage_, image); }
    void SetTrackImage(TImage* image) { SetImage(trackImage_, image); }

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

protected:
    void WndProc(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // What the holders ask of the drawing: the picture is painted again.
    void InvalidateBackBuffer() override { Invalidate(); }
    void Unprepare() override { Invalidate(); }
    void UpdateParamHotTrackVisualization(TKnobParamID) override { Invalidate(); }
    void RedrawParam(TKnobParamID) override { Invalidate(); }
    void ValueChange(TKnobParamID) override { Invalidate(); }

    void SetImage(TImage*& slot, TImage* image);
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
    double trackBegOffPos_ = 0;
    double trackEndOffPos_ = 0;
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
