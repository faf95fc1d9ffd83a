#pragma once
// What tells one content of a named file from another without reading it: the file it is, its
// size, its last write and the last change of its entry (which no program can set back, as it
// can the last write). A file written over in place, cut, lengthened or replaced by another of
// the same name gets another stamp, except where the write comes within the file system's time
// resolution of the last one (some keep whole seconds, and every one the system's clock tick):
// a stamp taken that close to the last write is racy (as version-control tools call such
// entries "racily clean"), and only the content tells whether the file still holds what it held.
// A stamp that moved does not tell that the content did (a touch, the same bytes copied over).
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

struct vFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = kNoFile;
    int64_t writtenNs = 0;
    int64_t changedNs = 0;
    // Taken within kRacyNs of the last write or change: a write of the same size right after may
    // leave the same stamp. Not part of what the stamp tells (==).
    bool racy = false;

    static constexpr int64_t kNoFile = -1;
    // The coarsest time resolution of the file systems a library may lie on (FAT's two
    // seconds); a last write later than the clock (a network share's) counts as within it.
    static constexpr int64_t kRacyNs = 2'000'000'000;

    bool operator==(const vFileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               writtenNs == other.writtenNs && changedNs == other.changedNs;
    }
    // Whether a file was found (the default stamp tells of none).
    bool Found() const { return size >= 0; }
    // The stamp of the file at the path now (a name in the system's code page); the default
    // one when there is none.
    static vFileStamp Of(const AnsiString& path);
};
