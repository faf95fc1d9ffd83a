/*
 * Turns the WM_TIMER messages of a hidden window into OnTimer calls; a new interval or enabled
 * state goes through UpdateTimer, which stops the running timer before it may start another.
 */
#include "timer.h"

#include "utility_window.h"

namespace {
constexpr UINT_PTR kTimerId = 1;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    window_ = AllocateHWnd([this](TMessage& m) {
        if (m.Msg == WM_TIMER) {
            // A WM_TIMER already queued when the timer is disabled still arrives, and is dropped
            // here.
            if (enabled_ && OnTimer) OnTimer(this);
        } else {
            m.Result = DefWindowProcA(window_, m.Msg, m.WParam, m.LParam);
        }
    });
    UpdateTimer();
}

TTimer::~TTimer() { DeallocateHWnd(window_); }

void TTimer::SetInterval(unsigned milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    // Killing first also covers the cases that start nothing: disabled, or an interval of 0.
    KillTimer(window_, kTimerId);
    if (enabled_ && interval_ != 0) SetTimer(window_, kTimerId, interval_, nullptr);
}
