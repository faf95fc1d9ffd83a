#pragma once
// A memory file whose next few writes or reads fail; later ones work again.
#include "storage/files/mfile.h"

class FaultyFile : public mFile {
public:
    int32_t Write(const void* buffer, uint32_t itemSize, uint32_t itemCount) override {
        if (failingWrites > 0) {
            --failingWrites;
            return 0;
        }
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
};
