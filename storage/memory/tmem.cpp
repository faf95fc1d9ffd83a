/*
 * Holds the code of the byte block. A new block, whether meant for a text, another buffer or a
 * file, comes from Set, which frees the old one first. Loading and saving by name wrap the
 * versions that take an open file, and a save by name goes through SaveWholeFile.
 */
#include "tmem.h"

#include "foundation/optimum.h"
#include "platform/text/paths.h"
#include "storage/files/dfile.h"
#include "storage/files/replace_file.h"

#include <sys/stat.h>

#include <limits>

namespace {

// stat follows links, so a link to a regular file counts, while a folder does not.
bool RegularFileExists(const AnsiString& name) {
    struct stat info;
    return stat(winpath::ForOpening(name.str()).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

TMEM::TMEM(int32_t n) {
    if (n >= 0) Set(n, -1);
}

TMEM::~TMEM() { Clear(); }

void TMEM::Clear() {
    delete[] data;
    data = nullptr;
    size = 0;
}

void TMEM::Set(int32_t n, int fill) {
    Clear();
    if (n <= 0) return;
    data = new char[static_cast<size_t>(n)];
    size = n;
    // A fill of 255 gives bytes of 0xFF; -1 cannot, since it asks for no filling.
    if (fill != -1) VFillChar(data, static_cast<uint32_t>(n), static_cast<uint8_t>(fill & 0xFF));
}

void TMEM::Assign(const AnsiString& text) {
    const int32_t length = text.Length();
    Set(length + 1, 0);
    VCopyMemFromTo(text.c_str(), data, static_cast<uint32_t>(length));
}

void TMEM::Assign(const TMEM& other) {
    // Set would free the very bytes that are to be copied.
    if (&other == this) return;
    Set(other.size, -1);
    if (size > 0) VCopyMemFromTo(other.data, data, static_cast<uint32_t>(size));
    reserved = other.reserved;
}

bool TMEM::LoadFrom(xFile* file, bool addZero) {
    if (!file) return false;
    int64_t n = file->GetSize();
    if (n < 0) n = 0;
    const int64_t total = n + (addZero ? 1 : 0);
    // The sum is 64-bit: 2147483647 bytes and a zero byte make 2147483648, which is refused
    // instead of wrapping to a negative size.
    if (total > std::numeric_limits<int32_t>::max()) {
        Clear();
        return false;
    }
    Set(static_cast<int32_t>(total), 0);
    char none = 0;  // a read of nothing still needs somewhere to go
    return file->Read(data ? data : &none, static_cast<uint32_t>(n), 1) == 1;
}

bool TMEM::LoadFrom(const AnsiString& fileName, bool addZero) {
    if (!RegularFileExists(fileName)) return false;
    dFile file;
    if (file.Assign(fileName) != 0) return false;
    const bool loaded = LoadFrom(&file, addZero);
    file.Close();
    return loaded;
}

bool TMEM::SaveTo(xFile* file) {
    if (!file) return false;
    if (!data) return true;
    return file->Write(data, static_cast<uint32_t>(size), 1) == 1;
}

bool TMEM::SaveTo(const AnsiString& fileName) {
    return SaveWholeFile(fileName, [this](xFile& to) { return SaveTo(&to); });
}
