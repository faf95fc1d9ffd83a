#pragma once
// TTimer: OnTimer every Interval milliseconds while Enabled, through a window timer on the
// UI clock (it fires from the message pump).
//
// Threads: the UI thread only.
#include "platform/vcl/core/classes.h"
#include "platform/win/windows/windows_model.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    AnsiString ClassName() const override { return "TTimer"; }

    unsigned Interval() const { return interval_; }
    // Restarts the period; 0 stops the timer.
    void SetInterval(unsigned milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    TNotifyEvent OnTimer;

private:
    void UpdateTimer();
    HWND window_;
    unsigned interval_ = 1000;
    bool enabled_ = true;
};
