#pragma once
// The VCL's record of one directory entry found by FindFirst and FindNext.
#include "platform/vcl/core/ansi_string.h"
#include "platform/win/files/find_data.h"

#include <cstdint>
#include <memory>

constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faSysFile = 0x04;
constexpr int32_t faVolumeID = 0x08;
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faArchive = 0x20;
constexpr int32_t faAnyFile = 0x3F;

struct SearchState;

struct TSearchRec {
    int32_t Time = 0;  // packed local file time, as FileDateToDateTime reads it
    int32_t Size = 0;  // bytes, at most 2^31 - 1 (FindData holds the whole size)
    int32_t Attr = 0;
    AnsiString Name;
    int32_t ExcludeAttr = 0;
    std::shared_ptr<SearchState> FindHandle;  // the search in progress; empty once closed
    WIN32_FIND_DATAA FindData;
};
