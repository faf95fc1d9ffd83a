#include "find_data.h"

#include <cstdint>

namespace {

constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr int64_t kTicksPerSecond = 10000000;

}  // namespace

FILETIME FileTimeOfUnixTime(int64_t seconds, int64_t nanoseconds) {
    // Beyond this the count would not fit; such times come only from damaged disks.
    constexpr int64_t kLastSecond = INT64_MAX / kTicksPerSecond - kSecondsFrom1601To1970 - 1;
    if (seconds > kLastSecond) seconds = kLastSecond;
    if (seconds < -kSecondsFrom1601To1970) return FILETIME{};
    const int64_t ticks = (seconds + kSecondsFrom1601To1970) * kTicksPerSecond + nanoseconds / 100;
    const uint64_t bits = ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32)};
}
