/*
 * Builds a file's stamp from one stat call and a clock reading taken before it. An empty path or a
 * failed stat gives the default stamp, for which Found is false.
 */
#include "wave_file_stamp.h"

#include "platform/text/paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;

}  // namespace

vFileStamp vFileStamp::Of(const AnsiString& path) {
    // The clock before the file: a write after the look gives a later time than this.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    struct stat info;
    if (path.IsEmpty() || stat(winpath::ForOpening(path.c_str()).c_str(), &info) != 0) return {};
    const auto ns = [](const timespec& t) { return static_cast<int64_t>(t.tv_sec) * kNsPerSecond + t.tv_nsec; };
    const int64_t written = ns(info.st_mtim);
    const int64_t changed = ns(info.st_ctim);
    // A write at 10.0 s stamped at 11.5 s is racy (10.0 > 9.5); stamped at 12.0 s it is not, as
    // the comparison is strict.
    return {.device = static_cast<uint64_t>(info.st_dev),
            .inode = static_cast<uint64_t>(info.st_ino),
            .size = static_cast<int64_t>(info.st_size),
            .writtenNs = written,
            .changedNs = changed,
            .racy = std::max(written, changed) > ns(now) - kRacyNs};
}
