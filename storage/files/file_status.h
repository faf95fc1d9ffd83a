#pragma once
// When a named file was last written.
#include "platform/vcl/files_and_dates/date_time.h"

#include <cstdint>

struct FILESTATUS {
    static constexpr uint32_t kMissing = 4294967295u;  // unixTime of a missing file

    TDateTime modified;  // local date and time; 0 when the file does not exist
    uint32_t unixTime = 0;
};
