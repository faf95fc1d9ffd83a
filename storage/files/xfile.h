#pragma once
// xFile: the library's abstract random-access file, a named byte stream with a position.
//
// Results, for every implementation: Create, Assign, ChSize and Seek give 0 on success
// and 1 on failure; Read, Write and WriteS give the number of whole items moved (one
// block of n bytes is one item of size n); Tell and GetSize give values. No operation
// throws on a file error or shows a message.
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

class xFile {
public:
    static constexpr uint32_t kRestOfFile = 4294967295u;  // CopyTo count: to the end
    static constexpr int kNameCapacity = 256;              // fileName bytes, terminator included
    static constexpr uint32_t kDefaultBlockSize = 32000;

    xFile() = default;
    xFile(const xFile&) = delete;
    xFile& operator=(const xFile&) = delete;
    virtual ~xFile() = default;

    virtual int32_t Create(const AnsiString& name, int32_t initialSize) = 0;
    // origin: 0 from the start, 1 from the position, 2 from the end.
    virtual int32_t Seek(int32_t offset, int origin) = 0;
    virtual int32_t Tell() = 0;
    virtual int32_t GetSize() = 0;
    virtual void Rewind() = 0;
    virtual void Close() {}
    virtual int32_t Assign(const AnsiString& name) = 0;
    virtual int32_t ChSize(int32_t newSize) = 0;
    virtual int32_t Read(void* buffer, uint32_t itemSize, uint32_t itemCount) = 0;
    virtual int32_t Write(const void* buffer, uint32_t itemSize, uint32_t itemCount) = 0;
    // The text's bytes as one item.
    virtual int32_t WriteS(const AnsiString&) { return 0; }
    virtual void Flush() = 0;

    // The system's error number of the first write-out of this file that failed since it
    // was opened or the error was cleared: a write, flush, commit or close the disk refused,
    // at once or later. Flush and Close return nothing, so a save asks here before it
    // counts its bytes as written. 0: every write-out landed.
    int WriteError() const { return writeError_; }
    void ClearWriteError() { writeError_ = 0; }

    // Copies count bytes (kRestOfFile: up to the end) from this file's position to the
    // destination's, in blocks of blockSize. Every block is attempted even after a
    // failure; 0 when every read and write moved its block, 1 otherwise.
    int32_t CopyTo(xFile& destination, uint32_t count);

    AnsiString extraName;
    int32_t reserved = 0;
    // The name given to the last Create or Assign (Windows-1251, "\" or "/" separators).
    char fileName[kNameCapacity] = {};
    uint32_t blockSize = kDefaultBlockSize;
    int32_t size = 0;
    uint8_t isMemory = 0;

protected:
    // Keeps name in fileName. A name that does not fit (over 255 bytes) is refused: the
    // stored name becomes empty, so that nothing later acts on a previous file by mistake.
    bool StoreName(const AnsiString& name);
    // Keeps the error of a failed write-out unless an earlier one is kept (0 counts as EIO).
    void NoteWriteError(int error);

private:
    int writeError_ = 0;
};
