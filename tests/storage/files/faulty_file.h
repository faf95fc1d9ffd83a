#pragma once
// A memory file whose next few writes or reads fail; later ones work again. A lost write (the
// loseWrite-th write from now, 0: none) is taken, Write answering that it landed, but never
// reaches the file, and its write-out fails (EIO) where a disk file's stream writes out what it
// buffered: at the next Seek, Flush, ChSize or Close. onWrite, when set, is told the bytes of
// every write made.
#include "storage/files/mfile.h"

#include <cerrno>
#include <functional>

class FaultyFile : public mFile {
public:
    int32_t Write(const void* buffer, uint32_t itemSize, uint32_t itemCount) override {
        if (failingWrites > 0) {
            --failingWrites;
            return 0;
        }
        if (loseWrite > 0 && --loseWrite == 0) {
            lost_ = true;
            return static_cast<int32_t>(itemCount);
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
    int32_t Seek(int32_t offset, int origin) override {
        WriteOut();
        return mFile::Seek(offset, origin);
    }
    void Flush() override { WriteOut(); }
    int32_t ChSize(int32_t newSize) override {
        WriteOut();
        const int32_t sized = mFile::ChSize(newSize);
        return WriteError() == 0 ? sized : 1;
    }
    void Close() override {
        WriteOut();
        mFile::Close();
    }

    int failingWrites = 0;
    int loseWrite = 0;
    int failingReads = 0;
    std::function<void(uint32_t)> onWrite;

private:
    void WriteOut() {
        if (lost_) NoteWriteError(EIO);
        lost_ = false;
    }
    bool lost_ = false;
};
