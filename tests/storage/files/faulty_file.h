#pragma once
// A memory file whose next few writes or reads fail; later ones work again. onWrite, when
// set, is told the bytes of every write that is made.
#include "storage/files/mfile.h"

#include <functional>

class FaultyFile : public mFile {
public:
    int32_t Write(const void* buffer, uint32_t itemSize, uint32_t itemCount) override {
        if (failingWrites > 0) {
            --failingWrites;
            return 0;
        }
        if (onWrite) onWrite(itemSize * itemCount);
        return mFile::Write(buffer, itemSize, itemCount);
    }
    int32_t Read(void* buffer, uint32_t itemSize, uint32_t itemCount) override {
        if (failingReads > 0) {
            --failingReads;
            return 0;
        }
        return mFile::Read(buffer, itemSize, itemCount);
    }

    int failingWrites = 0;
    int failingReads = 0;
    std::function<void(uint32_t)> onWrite;
};
