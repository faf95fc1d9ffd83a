// dFile::GetStatus: the last-write time of a file in the forms the library uses.
#include "dfile.h"

#include "platform/text/paths.h"
#include "storage/dates/qdate.h"

#include <ctime>
#include <sys/stat.h>

FILESTATUS dFile::GetStatus(const AnsiString& name) {
    FILESTATUS status;
    struct stat info;
    const std::string path = winpath::ForOpening(name.str());
    if (name.IsEmpty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        status.unixTime = FILESTATUS::kMissing;
        return status;
    }
    // The file's age has the two-second steps of a DOS time.
    const time_t written = info.st_mtime - info.st_mtime % 2;
    std::tm local{};
    localtime_r(&written, &local);
    double date = 0, time = 0;
    QDoEncodeDate(static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                  static_cast<uint16_t>(local.tm_mday), date);
    QDoEncodeTime(static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                  static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec), 0, time);
    status.modified = TDateTime(date + time);
    status.unixTime = static_cast<uint32_t>(WinDateTimeToUnix(status.modified));
    return status;
}
