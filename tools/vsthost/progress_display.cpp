/*
 * Throttles progress lines by a steady clock. Each update() stores its counts, then calls show()
 * only if enough time has passed; finish() prints the last stored counts.
 */
#include "progress_display.h"

#include <cstdio>
#include <unistd.h>

namespace vsthost {

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kQuietStart{500};
constexpr milliseconds kTerminalInterval{200};
constexpr milliseconds kLogInterval{2000};

}  // namespace

ProgressDisplay::ProgressDisplay(bool enabled, double sampleRate)
    : enabled_(enabled), terminal_(isatty(STDERR_FILENO) == 1), sampleRate_(sampleRate), start_(Clock::now()) {}

void ProgressDisplay::update(int64_t framesDone, int64_t framesTotal) {
    // Stored before the early returns, so finish() reports the final counts even when the last
    // update was throttled.
    lastDone_ = framesDone;
    lastTotal_ = framesTotal;
    if (!enabled_) return;
    const auto now = Clock::now();
    if (now - start_ < kQuietStart) return;
    // lastShown_ means nothing until shown_ is set, so the first line skips the interval.
    if (shown_ && now - lastShown_ < (terminal_ ? kTerminalInterval : kLogInterval)) return;
    lastShown_ = now;
    show(framesDone, framesTotal);
}

void ProgressDisplay::show(int64_t framesDone, int64_t framesTotal) {
    // A zero total counts as complete, which avoids dividing by zero.
    const double percent = framesTotal > 0 ? 100.0 * static_cast<double>(framesDone) / static_cast<double>(framesTotal) : 100.0;
    std::fprintf(stderr, "%srendering %3.0f%% (%.1f of %.1f s)%s", terminal_ ? "\r" : "", percent,
                 static_cast<double>(framesDone) / sampleRate_, static_cast<double>(framesTotal) / sampleRate_,
                 terminal_ ? "" : "\n");
    std::fflush(stderr);
    shown_ = true;
}

void ProgressDisplay::finish() {
    if (!shown_) return;
    show(lastDone_, lastTotal_);
    if (terminal_) std::fputc('\n', stderr);
    // A second finish() then prints nothing.
    shown_ = false;
}

}  // namespace vsthost
