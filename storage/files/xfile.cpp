/*
 * Gives every file its name store, its memory of the first failed write-out and a block copy built
 * on the virtual Read, Write, Tell and GetSize.
 */
#include "xfile.h"

#include <cerrno>
#include <cstring>
#include <vector>

bool xFile::StoreName(const AnsiString& name) {
    if (name.Length() >= kNameCapacity) {
        fileName[0] = '\0';
        return false;
    }
    // The added byte is the terminator; the check above leaves room for it, 255 bytes plus one.
    std::memcpy(fileName, name.c_str(), static_cast<size_t>(name.Length()) + 1);
    return true;
}

void xFile::NoteWriteError(int error) {
    if (writeError_ == 0) writeError_ = error != 0 ? error : EIO;
}

int32_t xFile::CopyTo(xFile& destination, uint32_t count) {
    if (count == 0) return 0;
    if (count == kRestOfFile) {
        const int64_t rest = static_cast<int64_t>(GetSize()) - Tell();
        if (rest <= 0) return 0;
        count = static_cast<uint32_t>(rest);
    }
    const uint32_t block = blockSize ? blockSize : kDefaultBlockSize;
    std::vector<uint8_t> buffer(static_cast<size_t>(block) + 1);
    int32_t result = 0;
    auto move = [&](uint32_t bytes) {
        if (Read(buffer.data(), bytes, 1) != 1) result = 1;
        if (destination.Write(buffer.data(), bytes, 1) != 1) result = 1;
    };
    // With blocks of 32000, a count of 70000 moves two whole blocks and then 6000 bytes.
    if (count < block) {
        move(count);
    } else {
        const uint32_t blocks = count / block;
        for (uint32_t i = 0; i < blocks; ++i) move(block);
        const uint32_t remainder = count - blocks * block;
        if (remainder > 0) move(remainder);
    }
    return result;
}
