/*
 * Checks the last-write time that GetStatus reports for a path, as a day count in local time and
 * as seconds, and its answer for a path that names no file.
 */
#include "storage/files/dfile.h"

#include "file_bytes.h"
#include "storage/dates/qdate.h"
#include "support/temp_dir.h"
#include "storage/texts/zone_scope.h"

#include <gtest/gtest.h>

#include <sys/time.h>

namespace {

using testing_support::TempDir;

TEST(FileStatus, MissingFilesAndFoldersHaveNoAge) {
    TempDir dir;
    // A folder and an empty name are answered like a missing file: day 0 and the largest 32-bit
    // number of seconds.
    for (const std::string& name : {dir.file("missing.bin"), dir.path().string(), std::string()}) {
        const FILESTATUS status = dFile::GetStatus(name.c_str());
        EXPECT_EQ(status.modified.Val, 0);
        EXPECT_EQ(status.unixTime, 4294967295u);
    }
}

TEST(FileStatus, LastWriteIsLocalTimeAndFixedZoneSeconds) {
    TempDir dir;
    const std::string path = dir.file("Written.bin");
    WriteBytes(path, "x");
    // 2008-07-01 17:00:01 UTC; the age keeps even seconds.
    const timeval times[2] = {{1214931601, 0}, {1214931601, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
    // The odd second is dropped, so 17:00:01 is expected as exactly 17/24 of day 39630. In JST-9
    // the clock shows 02:00 on the next day. Both expected values then grow by nine hours: the
    // seconds by 32400.
    struct Case {
        const char* zone;
        double modified;
        uint32_t unixTime;
    };
    // The unix time is that of the local wall-clock time in the library's zone.
    for (const Case& c : {Case{"UTC0", 39630.0 + 17.0 / 24, 1214946000u}, Case{"JST-9", 39631.0 + 2.0 / 24, 1214978400u}}) {
        ZoneScope zone(c.zone);
        // The case of the name differs from the file on disk, which must still be found.
        const FILESTATUS status = dFile::GetStatus(dir.file("written.BIN").c_str());
        EXPECT_DOUBLE_EQ(status.modified.Val, c.modified) << c.zone;
        EXPECT_EQ(status.unixTime, c.unixTime) << c.zone;
    }
}

}  // namespace
