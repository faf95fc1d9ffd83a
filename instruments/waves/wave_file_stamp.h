#pragma once
// What tells one content of a named file from another without reading it: the file it is, its
// size and its last write. A file written over in place, cut, lengthened or replaced by another
// of the same name gets another stamp.
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

struct vFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = kNoFile;
    int64_t writtenNs = 0;

    static constexpr int64_t kNoFile = -1;
    static constexpr int64_t kNoFilesContent = -2;

    bool operator==(const vFileStamp&) const = default;
    // Whether a file was found (the default stamp tells of none).
    bool Found() const { return size >= 0; }
    // The stamp of the file at the path now (a name in the system's code page); the default
    // one when there is none.
    static vFileStamp Of(const AnsiString& path);
    // A stamp no file has: of content that was no file's at any one time.
    static constexpr vFileStamp NoFilesContent() {
        return {.device = 0, .inode = 0, .size = kNoFilesContent, .writtenNs = 0};
    }
};
