#pragma once
// Adapters that put a file object behind other interfaces.
//
// vCustomWriter is the four-operation byte stream handed to the external converter
// library, which calls the operations through the table in this order: GetSize, Seek,
// Write, Read. It is never deleted through a base pointer.
//
// vObjWriter pairs a file (not owned) with the stack of positions of the chunks that are
// open in a tagged chunk stream, innermost last.
#include "foundation/varray.h"

#include <cstdint>

class vCustomWriter {
public:
    virtual int32_t GetSize() { return 0; }
    virtual int32_t Seek(int32_t) { return 1; }
    virtual int32_t Write(const void*, int32_t) { return 0; }
    virtual int32_t Read(void*, int32_t) { return 0; }

protected:
    ~vCustomWriter() = default;
};

// Owns its file (by value) and forwards each operation to it; Seek is from the start,
// Write and Read move one block of count bytes (1 when moved, else 0).
template <class T>
class vDWriter final : public vCustomWriter {
public:
    int32_t GetSize() override { return file.GetSize(); }
    int32_t Seek(int32_t position) override { return file.Seek(position, 0); }
    int32_t Write(const void* data, int32_t count) override {
        return count < 0 ? 0 : file.Write(data, static_cast<uint32_t>(count), 1);
    }
    int32_t Read(void* data, int32_t count) override {
        return count < 0 ? 0 : file.Read(data, static_cast<uint32_t>(count), 1);
    }

    T file;
};

template <class T>
class vObjWriter {
public:
    explicit vObjWriter(T* target) : file(target) {}

    T* file;
    vArray<int32_t> positions;
};
