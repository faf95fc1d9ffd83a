#pragma once
// mFile: xFile on a growable memory stream. Writing past the end extends the stream;
// Assign starts a new, empty stream and never reads a disk file.
//
// Closed-file results: Read, Write, WriteS 0; Seek, ChSize 1; Tell and GetSize 1.
#include "platform/vcl/core/memory_stream.h"
#include "xfile.h"

class mFile : public xFile {
public:
    static constexpr const char* kDefaultName = "tempMemoryFile.$$$";

    // Always opens: Create with the name (kDefaultName when none) and initial size -1.
    explicit mFile(const char* name = nullptr);
    ~mFile() override;

    int32_t Create(const AnsiString& name, int32_t initialSize) override;
    // A position before the start is refused (1); past the end is allowed.
    int32_t Seek(int32_t offset, int origin) override;
    int32_t Tell() override;
    int32_t GetSize() override;
    void Rewind() override;
    void Close() override;
    int32_t Assign(const AnsiString& name) override;
    // Keeps the position unless it lies past the new end; a negative size is refused.
    int32_t ChSize(int32_t newSize) override;
    int32_t Read(void* buffer, uint32_t itemSize, uint32_t itemCount) override;
    int32_t Write(const void* buffer, uint32_t itemSize, uint32_t itemCount) override;
    // An empty text counts as one item written.
    int32_t WriteS(const AnsiString& text) override;
    void Flush() override {}

    void Remove() { Close(); }
    // Saves the whole stream as the disk file named fileName (created when missing,
    // replaced whole: storage/files/replace_file.h); the stream's position is kept. false when
    // it could not be saved, the disk file then being as it was.
    bool SaveToDisk();

    TMemoryStream* stream = nullptr;
};
