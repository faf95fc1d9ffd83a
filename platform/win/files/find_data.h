#pragma once
// The records the directory searches fill: Win32's WIN32_FIND_DATAA and WIN32_FIND_DATAW,
// and the C run time's wide find record, with the fields the system reads.
#include "platform/win/system/win_types.h"

#include <cstdint>

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// 100-nanosecond intervals since 1601-01-01 00:00 UTC, in two halves.
struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

// The file time of a Unix time (seconds and nanoseconds since 1970-01-01 UTC).
FILETIME FileTimeOfUnixTime(int64_t seconds, int64_t nanoseconds);
// The 64-bit count of a file time.
inline uint64_t FileTimeTicks(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes = 0;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    char cFileName[MAX_PATH] = {};
};

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes = 0;
    FILETIME ftLastWriteTime;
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
