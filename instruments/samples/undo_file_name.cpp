/*
 * Builds the path for a new undo file out of a folder, which is made and checked anew at each
 * call, and a name taken from the clock. UndoFolder answers a folder it refuses with an empty
 * string, and MakeUndoFileName passes that on. Nothing is remembered between calls, so telling
 * apart two names from the same instant is left to the caller's attempt number.
 */
#include "undo_file_name.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Days from 30 December 1899 (the day count's origin) to 1 January 1970.
constexpr double kUnixEpochInDays = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr mode_t kPrivateMode = 0700;

std::string TemporaryFolder() {
    for (const char* variable : {"TEMP", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::string folder(value);
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            return folder;
        }
    }
    return "/tmp";
}

}  // namespace

std::string UndoFolder() {
    const std::string base = TemporaryFolder();
    const std::string folder = (base == "/" ? "" : base) + "/brovanta-undo-" + std::to_string(geteuid());
    mkdir(folder.c_str(), kPrivateMode);
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return {};
    // The umask can take bits from the mode given to mkdir, and a folder found there may have
    // other bits, so the mode is set again where it differs.
    if ((info.st_mode & 0777) != kPrivateMode && chmod(folder.c_str(), kPrivateMode) != 0) return {};
    return folder;
}

std::string UndoTimeText(int32_t attempt) {
    const auto now = std::chrono::system_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Local noon on 1 January 1970 gives 43200 / 86400 + 25569 = 25569.5, which ends up as the
    // text 25569_5.
    const double days =
        (static_cast<double>(micros) / 1e6 + static_cast<double>(local.tm_gmtoff)) / kSecondsPerDay +
        kUnixEpochInDays;
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", days);
    std::string result(text);
    for (char& c : result)
        if (c == '.' || c == ',') c = '_';
    if (attempt > 0) {
        result += '_';
        result += std::to_string(attempt);
    }
    return result;
}

std::string MakeUndoFileName(int32_t attempt) {
    const std::string folder = UndoFolder();
    if (folder.empty()) return {};
    return folder + "/$$$Undo-" + UndoTimeText(attempt) + ".tmp";
}
