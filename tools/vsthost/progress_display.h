#pragma once
// Progress of a long render on stderr. Short renders stay quiet: nothing shows before the
// render has run for half a second. On a terminal the line is rewritten in place.
#include <chrono>
#include <cstdint>

namespace vsthost {

class ProgressDisplay {
public:
    ProgressDisplay(bool enabled, double sampleRate);
    void update(int64_t framesDone, int64_t framesTotal);
    // Ends the line when progress was shown.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    void show(int64_t framesDone, int64_t framesTotal);

    bool enabled_;
    bool terminal_;
    double sampleRate_;
    Clock::time_point start_;
    Clock::time_point lastShown_;
    bool shown_ = false;
    int64_t lastDone_ = 0;
    int64_t lastTotal_ = 0;
};

}  // namespace vsthost
