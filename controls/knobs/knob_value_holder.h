#pragma once
// One number of a knob: its range, step, value, hint texts and events. A knob has two of them,
// the knob (or slider thumb) value and the slider's track value; the holder tells its owner
// which drawing a change needs.
//
// Threads: the UI thread only.
#include <climits>
#include <cstdint>
#include <functional>

#include "platform/vcl/core/classes.h"
#include "platform/vcl/controls/controls.h"
#include "platform/vcl/core/rect.h"

class TPopupMenu;

enum TKnobParamID : uint8_t { kpiNone, kpiKnobVal, kpiTrackVal };
enum KNOBSTATETYPE : uint8_t { knobWorked, knobMuted, knobDisabled };
enum WHEELACEPTTYPE : uint8_t { watNone, watHotTracked, watAlways };
enum MOUSEXYDEPENDENCY : uint8_t { mdX, mdY };
enum KNOBPARAMSTATE : uint8_t { kpsNormal, kpsHotTracked, kpsPressed };

using TKnobValueEvent = std::function<void(TObject* Sender, double& NewVal)>;
using TKnobStateEvent = std::function<void(TObject* Sender, KNOBSTATETYPE& NewState)>;
using TKnobDescribeEvent = std::function<void(TObject* Sender, AnsiString& hintDescr, const double val)>;
using TKnobAutomatedEvent = std::function<void(TObject* Sender, bool& val)>;

// What a holder asks of the control that owns it.
class KnobHolderOwner {
public:
    virtual void InvalidateBackBuffer() = 0;
    virtual void Unprepare() = 0;
    virtual void UpdateParamHotTrackVisualization(TKnobParamID id) = 0;
    virtual void RedrawParam(TKnobParamID id) = 0;
    virtual void ValueChange(TKnobParamID id) = 0;
    // Fractions of the track left free at its start and end.
    virtual double TrackBegOffPos() const = 0;
    virtual double TrackEndOffPos() const = 0;

protected:
    ~KnobHolderOwner() = default;
};

class TKnobParamValueHolder : public TPersistent {
public:
    // owner may be null: the holder then only keeps its numbers.
    TKnobParamValueHolder(KnobHolderOwner* owner, TKnobParamID identity);
    AnsiString ClassName() const override { return "TKnobParamValueHolder"; }

    double GetMin() const { return min_; }
    double GetMax() const { return max_; }
    double GetStep() const { return step_; }
    // Store the new end or step when it differs (the value is not clamped again).
    void SetMin(double value);
    void SetMax(double value);
    void SetStep(double value);

    // Asks OnGetExtValue first when it is assigned and keeps its answer.
    double GetValue();
    // Disabled: nothing. Otherwise clamps into Min..Max (not a number: Min), and when that
    // differs from the stored value lets OnValueChanging change it (unclamped) and stores it.
    void SetValue(double value);
    // Stores the value without OnValueChanging; whether it changed.
    bool UpdateValue(double value);

    bool GetAutomated();
    // With OnSetIsAutomated assigned the handler takes the flag; the holder keeps its own.
    void SetAutomated(bool value);

    KNOBSTATETYPE StateType() const { return stateType_; }
    // OnStateChanging may change the new state; whether the holder acted.
    bool SetStateType(KNOBSTATETYPE value);

    bool Inverted() const { return inverted_; }
    void SetInverted(bool value);

    KNOBPARAMSTATE State() const { return state_; }
    void SetState(KNOBPARAMSTATE value);

    bool AllowHilightHotTrack() const { return allowHilightHotTrack_; }
    void SetAllowHilightHotTrack(bool value);

    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    // Forgets the popup menu when it is the component being removed.
    void Notification(TComponent* component, TOperation operation);

    int16_t MouseSensibility() const { return mouseSensibility_; }
    void SetMouseSensibility(int16_t value) { mouseSensibility_ = value; }

    // The hint text of the value: MinStr, MaxStr or MidStr at the range's ends and middle
    // (when not empty), else the value printed with Format. A Format that does not hold
    // exactly one floating-point conversion prints with "%.0f".
    void CalcCurrentHint();
    // With AutoHint on: the hint text of the state.
    void RecalcHint();
    const AnsiString& CurrentHint() const { return hint_; }
    void SetCurrentHint(const AnsiString& text) { hint_ = text; }

    // The value for a point relative to the holder's area along MouseXYDependency. An empty
    // length (after the track offsets) gives the stored value.
    double PixPosInRectToValue(int x, int y) const;
    // Whether a mouse message's key flags equal ShiftStateToChange exactly.
    bool IsButtonCombinationForChange(unsigned keys) const;

    TKnobParamID Identity() const { return identity_; }
    void SetIdentity(TKnobParamID identity) { identity_ = identity; }

    // The area in the owner's client coordinates; Left is INT_MAX while not placed.
    TRect Area{INT_MAX, 0, 0, 0};

    float WheelSpeedMultiplier = 1;
    AnsiString Format = "%.0f";
    AnsiString MaxStr = "Max";
    AnsiString MinStr = "Min";
    AnsiString MidStr = "Mid";
    TKnobValueEvent OnValueChanging;
    TKnobStateEvent OnStateChanging;
    TKnobParamID SubstParamID = kpiNone;
    TKnobDescribeEvent OnDescribeValue;
    TKnobValueEvent OnGetExtValue;
    TKnobAutomatedEvent OnGetIsAutomated;
    TKnobAutomatedEvent OnSetIsAutomated;
    WHEELACEPTTYPE WheelAccept = watHotTracked;
    bool DirectMouseDepend = true;
    bool AutoHint = true;
    bool AllowChangeByKeyboard = true;
    AnsiString DisableHint = "Disabled";
    AnsiString MuteHint = "Muted";
    TShiftState ShiftStateToChange = 0;
    MOUSEXYDEPENDENCY MouseXYDependency = mdY;
    TCursor CursorForChange = 0;
    TCursor Cursor = 0;

private:
    KnobHolderOwner* owner_;
    TKnobParamID identity_;
    double min_ = 0;
    double max_ = 100;
    double value_ = 0;
    double step_ = 1;
    bool automated_ = false;
    bool inverted_ = false;
    bool allowHilightHotTrack_ = true;
    KNOBSTATETYPE stateType_ = knobWorked;
    KNOBPARAMSTATE state_ = kpsNormal;
    TPopupMenu* popupMenu_ = nullptr;
    int16_t mouseSensibility_ = 100;
    AnsiString hint_;
};
