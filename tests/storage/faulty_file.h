#pragma once
// A memory file whose writes or reads start failing after a given number succeeded.
#include "storage/mfile.h"

class FaultyFile : public mFile {
public:
    int32_t Write(const void* buffer, uint32_t itemSize, uint32_t itemCount) override {
        if (writesLeft == 0) return 0;
        if (writesLeft > 0) --writesLeft;
        return mFile::Write(buffer, itemSize, itemCount);
    }
    int32_t Read(void* buffer, uint32_t itemSize, uint32_t itemCount) override {
        if (readsLeft == 0) return 0;
        if (readsLeft > 0) --readsLeft;
        return mFile::Read(buffer, itemSize, itemCount);
    }

    int writesLeft = -1;  // -1: never fail
    int readsLeft = -1;
};
