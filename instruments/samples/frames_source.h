#pragma once
// What a sample's frames are of its wave file, and what the sample last knew that file to hold.
//
// The source belongs to the frames and goes wherever they go: an edit keeps it (also one that
// takes every frame: the wave is empty, but what it was cut from is still known), an undo
// record keeps that of the frames it holds and gives it back with them, and only a read of the
// file, a write of the frames to it, frames of the user's or an unload set it anew. What is
// known of the file belongs to the sample: a whole read of the file or a write to it sets it,
// and an undo leaves it (the file holds what was last read or written, whatever the frames).
#include "instruments/waves/wave_file_stamp.h"

#include <cstdint>
#include <optional>

enum class vFramesSource : uint8_t {
    kUnread,      // none of its file's: not read yet, or unloaded since
    kFile,        // its file's whole content when it was read or written (edited since, maybe)
    kEndedEarly,  // the frames its file still held when it became shorter while it was read
    kTorn,        // read while the file was written over: the content of no one moment of it
    kFailed,      // none: the last read of the file failed
    kUsers,       // the user's own, put in its place (a wave or sample file, a chunk): no file's
};

// The file's stamp and the digest of its frames (sample_digest.h) when the sample last read it
// whole or wrote it; no stamp found: nothing is known of it.
struct vKnownFile {
    vFileStamp stamp;
    std::optional<uint64_t> digest;  // none when the frames could not be had
};
