#include "display_backend.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The pumps of other threads (the clock of their timers) read it while the UI thread opens or
// closes an editor.
std::atomic<DisplayBackend*> installed{nullptr};

DWORD MonotonicMilliseconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

DisplayBackend& CurrentDisplayBackend() {
    DisplayBackend* backend = installed.load();
    return backend ? *backend : HeadlessBackend::Instance();
}

DisplayBackend* InstallDisplayBackend(DisplayBackend* backend) {
    DisplayBackend* previous = installed.exchange(backend);
    return previous ? previous : &HeadlessBackend::Instance();
}

// Never destroyed: other threads' pumps may still read its clock while the process ends.
HeadlessBackend& HeadlessBackend::Instance() {
    static HeadlessBackend* const backend = new HeadlessBackend;
    return *backend;
}

HeadlessBackend::HeadlessBackend() { Reset(); }

void HeadlessBackend::Reset() {
    screen_ = POINT{1280, 1024};
    pointer_ = POINT{640, 512};
    pointerVisible_ = true;
    shape_ = nullptr;
    frozen_ = false;
    frozenAt_ = 0;
}

DWORD HeadlessBackend::Milliseconds() { return frozen_ ? frozenAt_ : MonotonicMilliseconds(); }

void HeadlessBackend::Sleep(DWORD milliseconds) {
    if (frozen_) frozenAt_ += milliseconds;
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void HeadlessBackend::FreezeClock() {
    if (!frozen_) frozenAt_ = MonotonicMilliseconds();
    frozen_ = true;
}

void HeadlessBackend::Advance(DWORD milliseconds) {
    FreezeClock();
    frozenAt_ += milliseconds;
}
