#pragma once
// The records the directory searches fill: Win32's WIN32_FIND_DATAW and the C run time's
// wide find record, with the fields the system reads.
#include "platform/win/win_types.h"

#include <cstdint>

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes = 0;
    int64_t ftLastWriteTime = 0;  // seconds since 1970-01-01 UTC here
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    char16_t cFileName[MAX_PATH] = {};
};

constexpr unsigned _A_SUBDIR = 0x10;

struct _wfinddata_t {
    unsigned attrib = 0;
    int64_t time_write = 0;  // seconds since 1970-01-01 UTC
    uint32_t size = 0;
    char16_t name[MAX_PATH] = {};
};
