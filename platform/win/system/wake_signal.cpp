/*
 * Keeps the signal as an eventfd counter: a raise adds one, and a wait polls for a non-zero count
 * and reads it back to zero, so three raises before a wait give one wake-up.
 */
#include "wake_signal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <new>

WakeSignal::WakeSignal() : descriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (descriptor < 0) throw std::bad_alloc();
}

WakeSignal::~WakeSignal() { close(descriptor); }

void WakeSignal::Raise() noexcept {
    const uint64_t one = 1;
    // Fails only when the count is full, and then the signal is raised already.
    [[maybe_unused]] const ssize_t written = write(descriptor, &one, sizeof one);
}

bool WakeSignal::Wait(DWORD timeoutMs) {
    pollfd wanted{descriptor, POLLIN, 0};
    // poll takes a signed int and treats a negative timeout as no limit.
    const int timeout = timeoutMs == INFINITE || timeoutMs > INT_MAX ? -1 : static_cast<int>(timeoutMs);
    int ready;
    do {
        ready = poll(&wanted, 1, timeout);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    uint64_t count = 0;
    return read(descriptor, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}
