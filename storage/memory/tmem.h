#pragma once
// TMEM: an owned block of bytes, the scratch and transfer buffer of the storage code.
// `data` is null exactly when `size` is 0. A buffer is copied with Assign, never by
// copying its fields.
#include "platform/vcl/core/ansi_string.h"
#include "storage/files/xfile.h"

#include <cstdint>

class TMEM {
public:
    // A size of 0 or more sets a block of that many bytes of no defined value.
    explicit TMEM(int32_t size = -1);
    TMEM(const TMEM&) = delete;
    TMEM& operator=(const TMEM&) = delete;
    ~TMEM();

    void Clear();
    // A block of size bytes, each the low byte of fill, or of no defined value when fill
    // is -1; a size of 0 or less leaves the buffer empty. `reserved` stays.
    void Set(int32_t size, int fill);
    // The text's bytes and a terminating zero byte.
    void Assign(const AnsiString& text);
    // A copy of other's bytes and of its `reserved`.
    void Assign(const TMEM& other);

    char* GetSignedCharPtr() { return data; }
    const char* GetConstSignedCharPtr() const { return data; }

    // The whole file, as large as GetSize says, read from the file's position as one
    // item (the caller positions it, normally at 0); with addZero one zero byte follows.
    // True when the read moved the whole block; otherwise the buffer holds what came, in
    // a zero-filled block.
    bool LoadFrom(xFile* file, bool addZero);
    // False without touching the buffer when no such file exists or it cannot be opened.
    bool LoadFrom(const AnsiString& fileName, bool addZero);
    // Writes the block at the file's position; false when it could not all be written.
    // An empty buffer writes nothing and succeeds.
    bool SaveTo(xFile* file);
    // The file afterwards holds exactly the buffer's bytes: created when missing, cut when
    // it was longer. False when it cannot be opened, written or cut.
    bool SaveTo(const AnsiString& fileName);

    int32_t reserved = 0;
    char* data = nullptr;
    int32_t size = 0;
};
