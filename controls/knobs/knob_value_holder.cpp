/*
 * Keeps a number within its range, works out its hint text and asks the owner for the redraw that
 * a change needs. A new value enters through SetValue, which clamps it, lets a handler alter it
 * and passes it to UpdateValue to be stored and announced. The setters defined here compare first,
 * so assigning the same value again asks for no redraw. Value and state changes both end in
 * RecalcHint, while PixPosInRectToValue only computes a number and leaves storing it to the
 * caller.
 */
#include "knob_value_holder.h"

#include <cmath>
#include <string>

#include "platform/text/printf_format.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/windows/window_messages.h"

namespace {

constexpr const char* kDefaultFormat = "%.0f";

std::string FormatValue(const AnsiString& format, double value) {
    // The pattern is given a single double, so one with two conversions, such as "%.1f/%.1f", is
    // replaced before it can ask for an argument that is not there.
    const char* pattern = HasExactlyOneConversion(format.c_str(), kFloatConversions) ? format.c_str() : kDefaultFormat;
    std::string text;
    const PrintfArg argument(value);
    if (!FormatPrintf(text, pattern, &argument, 1)) FormatPrintf(text, kDefaultFormat, &argument, 1);
    return text;
}

}  // namespace

TKnobParamValueHolder::TKnobParamValueHolder(KnobHolderOwner* owner, TKnobParamID identity)
    : owner_(owner), identity_(identity) {}

void TKnobParamValueHolder::SetMin(double value) {
    if (value == min_) return;
    min_ = value;
    if (owner_) owner_->InvalidateBackBuffer();
}

void TKnobParamValueHolder::SetMax(double value) {
    if (value == max_) return;
    max_ = value;
    if (owner_) owner_->InvalidateBackBuffer();
}

void TKnobParamValueHolder::SetStep(double value) {
    if (value == step_) return;
    step_ = value;
    if (owner_) owner_->InvalidateBackBuffer();
}

double TKnobParamValueHolder::GetValue() {
    if (OnGetExtValue) {
        // The handler works on a copy that starts as the stored value, so one that leaves it alone
        // changes nothing. Its answer is stored without clamping, a new hint or a call to the
        // owner.
        double value = value_;
        OnGetExtValue(this, value);
        value_ = value;
    }
    return value_;
}

void TKnobParamValueHolder::SetValue(double value) {
    if (stateType_ == knobDisabled) return;
    // NaN compares false with both ends and would slip through, hence the separate test. With
    // 0..100, 150 becomes 100 and NaN becomes 0.
    if (std::isnan(value) || value < min_) value = min_;
    if (value > max_) value = max_;
    if (value == value_) return;
    // The holder still has the old value while the handler runs. A handler that puts that old
    // number back cancels the change, because UpdateValue then finds nothing new.
    if (OnValueChanging) OnValueChanging(this, value);
    UpdateValue(value);
}

bool TKnobParamValueHolder::UpdateValue(double value) {
    if (value == value_) return false;
    value_ = value;
    // The hint is rebuilt before the owner is told, so an owner that reads CurrentHint in
    // ValueChange gets the new text.
    RecalcHint();
    if (owner_) owner_->ValueChange(identity_);
    return true;
}

bool TKnobParamValueHolder::GetAutomated() {
    if (OnGetIsAutomated) OnGetIsAutomated(this, automated_);
    return automated_;
}

void TKnobParamValueHolder::SetAutomated(bool value) {
    if (value == GetAutomated()) return;
    if (OnSetIsAutomated)
        OnSetIsAutomated(this, value);
    else
        automated_ = value;
    if (owner_) owner_->InvalidateBackBuffer();
}

bool TKnobParamValueHolder::SetStateType(KNOBSTATETYPE value) {
    if (value == stateType_) return false;
    // The handler may replace the new state, even with the old one; the hint is still rebuilt and
    // the result is still true.
    if (OnStateChanging) OnStateChanging(this, value);
    stateType_ = value;
    RecalcHint();
    if (owner_) owner_->InvalidateBackBuffer();
    return true;
}

void TKnobParamValueHolder::SetInverted(bool value) {
    if (value == inverted_) return;
    inverted_ = value;
    if (owner_) owner_->Unprepare();
}

void TKnobParamValueHolder::SetState(KNOBPARAMSTATE value) {
    if (value == state_) return;
    state_ = value;
    if (owner_) owner_->UpdateParamHotTrackVisualization(identity_);
}

void TKnobParamValueHolder::SetAllowHilightHotTrack(bool value) {
    if (value == allowHilightHotTrack_) return;
    allowHilightHotTrack_ = value;
    if (owner_) owner_->RedrawParam(identity_);
}

void TKnobParamValueHolder::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && popupMenu_ != nullptr && component == popupMenu_) popupMenu_ = nullptr;
}

void TKnobParamValueHolder::CalcCurrentHint() {
    // The comparisons are exact and the order matters: with 0..100, 50 gives MidStr but 50.2 is
    // printed, and when both ends are equal MinStr wins over MaxStr.
    if (value_ == min_ && !MinStr.IsEmpty())
        hint_ = MinStr;
    else if (value_ == max_ && !MaxStr.IsEmpty())
        hint_ = MaxStr;
    else if (value_ == (max_ + min_) * 0.5 && !MidStr.IsEmpty())
        hint_ = MidStr;
    else
        hint_ = AnsiString(FormatValue(Format, value_));
}

void TKnobParamValueHolder::RecalcHint() {
    if (!AutoHint) return;
    switch (stateType_) {
        case knobWorked: CalcCurrentHint(); break;
        case knobMuted: hint_ = MuteHint; break;
        case knobDisabled: hint_ = DisableHint; break;
    }
}

double TKnobParamValueHolder::PixPosInRectToValue(int x, int y) const {
    double length = 0;
    double offset = 0;
    if (MouseXYDependency == mdX) {
        length = Area.Right - Area.Left;
        offset = x;
    } else if (MouseXYDependency == mdY) {
        length = Area.Bottom - Area.Top;
        offset = y;
    } else {
        return value_;
    }
    // With a length of 200 and both offsets 0.1, the usable part is 160 long and starts at 20.
    // Point 100 then has offset 80, which in 0..100 gives 50.
    if (identity_ == kpiTrackVal && owner_) {
        const double begin = owner_->TrackBegOffPos();
        offset -= length * begin;
        length -= length * (begin + owner_->TrackEndOffPos());
    }
    if (!(length > 0)) return value_;
    const double k = (max_ - min_) / length;
    // The result is not clamped, so a point outside the area gives a number beyond the range;
    // SetValue brings it back.
    return inverted_ ? max_ - k * offset : min_ + k * offset;
}

bool TKnobParamValueHolder::IsButtonCombinationForChange(unsigned keys) const {
    unsigned mask = 0;
    if (ShiftStateToChange & ssShift) mask |= MK_SHIFT;
    if (ShiftStateToChange & ssLeft) mask |= MK_LBUTTON;
    if (ShiftStateToChange & ssRight) mask |= MK_RBUTTON;
    if (ShiftStateToChange & ssMiddle) mask |= MK_MBUTTON;
    if (ShiftStateToChange & ssCtrl) mask |= MK_CONTROL;
    return keys == mask;
}
