#pragma once
// dFile: xFile on a disk file through a buffered stream, opened in binary mode. Names go
// through the path layer (platform/text/paths.h), so Windows-style and differently cased
// names reach the file on disk.
//
// Closed-file results: Read, Write, WriteS 0; Seek, ChSize 1; Tell 0; GetSize -1.
//
// A write-out that fails, wherever the stream makes it (a write that fills its buffer, a
// seek, Flush, Close, ChSize), is kept as the file's WriteError (xfile.h) until Create or
// Assign opens a file again or the error is cleared. Write, Flush and Close ask the tests'
// seam first (platform/win/files/write_out.h), with the file's name.
#include "file_status.h"
#include "xfile.h"

#include <cstdio>

class dFile : public xFile {
public:
    // With a name, opens it as Assign does (the result is dropped).
    explicit dFile(const char* name = nullptr);
    ~dFile() override;

    // Creates (or cuts to nothing) and opens the file, then sizes it to initialSize
    // zero bytes (-1 counts as 0); 1 when it cannot be created or re-opened.
    int32_t Create(const AnsiString& name, int32_t initialSize) override;
    int32_t Seek(int32_t offset, int origin) override;
    int32_t Tell() override;
    int32_t GetSize() override;
    void Rewind() override;
    void Close() override;
    // Opens an existing file for reading and writing, or for reading only when that is
    // all it allows; a missing file is created empty. An existing file that cannot be
    // opened at all is reported (1) and left untouched. Create and Assign open regular
    // files only: a folder, pipe or device at the name is refused.
    int32_t Assign(const AnsiString& name) override;
    // Writes out and closes the file, cuts or extends it (with zeros) and opens it again at
    // position 0; 1 also when a write-out of the file failed (WriteError).
    int32_t ChSize(int32_t newSize) override;
    int32_t Read(void* buffer, uint32_t itemSize, uint32_t itemCount) override;
    int32_t Write(const void* buffer, uint32_t itemSize, uint32_t itemCount) override;
    int32_t WriteS(const AnsiString& text) override;
    // Writes the buffer out and commits the file to the disk (fsync); a failure is kept
    // (WriteError).
    void Flush() override;
    // The system's error number of the last read when it failed (a failing disk, a network
    // share that dropped), 0 when it gave what was asked or stopped at the file's end.
    int ReadError() const { return readError_; }

    // Up to n single bytes; the number read.
    int32_t Read2(void* buffer, int32_t n);
    // Drops what the stream read ahead of the position, so that the next read shows the file
    // as it is now (another program may have changed it since).
    void DropReadAhead();
    // n bytes as one item: 1 when all came, else 0.
    int32_t LongRead(void* buffer, uint32_t n);
    // The text, then "\r\n"; returns 0.
    int32_t WrLog(const char* text);
    // The text without a line break; returns 0.
    int32_t WrLog(const AnsiString& text);
    // Closes the file and deletes it from the disk (a symbolic link itself, never its
    // target; never a folder): 0 when deleted, -1 when not.
    int32_t Remove();
    // When the named regular file was last written: modified 0 and unixTime
    // FILESTATUS::kMissing when there is none.
    static FILESTATUS GetStatus(const AnsiString& name);

    FILE* stream = nullptr;

    // Tests: asked before every read of a disk file's bytes with the file's name, the position
    // and the bytes asked; it may let the read give at most `most` bytes, as a file cut
    // meanwhile does, and then fail with an error number, as a failing disk does. Any thread;
    // null: none.
    struct vReadFault {
        int error = 0;
        int64_t most = -1;  // negative: no bound
    };
    using ReadFaultHook = vReadFault (*)(const char* name, int64_t at, size_t bytes);
    static void SetReadFaultHook(ReadFaultHook hook);

private:
    enum class Direction { None, Reading, Writing };
    // The C library needs a seek between reading and writing on one stream.
    void Turn(Direction next);
    // Up to itemCount items into the buffer, noting a read error; the items read.
    size_t ReadItems(void* buffer, size_t itemSize, size_t itemCount);
    // After a call that failed: a write-out the stream made in it that failed is kept, and
    // the stream's error flag cleared for the reads that follow.
    void KeepStreamError();

    Direction direction_ = Direction::None;
    int readError_ = 0;
};
