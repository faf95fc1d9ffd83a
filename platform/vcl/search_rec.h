#pragma once
// The VCL's record of one directory entry found by FindFirst and FindNext.
#include "platform/vcl/ansi_string.h"

#include <cstdint>

constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faArchive = 0x20;
constexpr int32_t faAnyFile = 0x3F;

struct TSearchRec {
    int32_t Time = 0;  // seconds since 1970-01-01 UTC, cut to 32 bits
    int32_t Size = 0;  // bytes, at most 2^31 - 1
    int32_t Attr = 0;
    AnsiString Name;
};
