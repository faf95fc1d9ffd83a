#pragma once
// vUndoRec: one undo record of a sample: a temporary file holding the sample as it was, what
// its frames were of its wave file then, and a 56-byte block that belongs to the caller (the
// editor keeps its view there).
//
// The file is made in the private undo folder (undo_file_name.h), created exclusively and
// without following a link; it lives exactly as long as the record.
#include "frames_source.h"
#include "platform/vcl/core/ansi_string.h"
#include "storage/files/dfile.h"

#include <cstddef>
#include <cstdint>
#include <string>

class vUndoRec : public dFile {
public:
    static constexpr size_t kContextSize = 56;

    // The context's 56 bytes are copied in; a null context gives zeros.
    vUndoRec(const void* context, const AnsiString& description);
    // Closes and deletes the file.
    ~vUndoRec() override;

    // Makes and opens the record's file: the undo file name + "--" + the description
    // (separators and control characters of it become "_"). false when no file could be
    // made.
    bool CreateFile();
    // Closes the file and deletes it; nothing when it is gone already.
    void RemoveFile();

    uint8_t context[kContextSize] = {};
    vFramesSource source = vFramesSource::kUnread;
    AnsiString description;
    std::string diskPath;  // the file on disk, empty when there is none
};
