/*
 * Implements the xFile operations on a TMemoryStream that the object owns. Create replaces any
 * earlier stream and Close frees it; between the two, the operations share the stream's one
 * position. SaveToDisk is the only step that writes a disk file.
 */
#include "mfile.h"

#include "replace_file.h"

#include <limits>

namespace {

constexpr uint64_t kLargestBlock = std::numeric_limits<int32_t>::max();

}  // namespace

mFile::mFile(const char* name) {
    isMemory = 1;
    Create(name ? name : kDefaultName, -1);
}

mFile::~mFile() { Close(); }

int32_t mFile::Create(const AnsiString& name, int32_t initialSize) {
    size = initialSize == -1 ? 0 : initialSize;
    // The old stream goes before the name is stored, so a refused name leaves the object closed.
    if (stream) Close();
    if (!StoreName(name)) return 1;
    stream = new TMemoryStream();
    return ChSize(size) == 0 ? 0 : 1;
}

int32_t mFile::Assign(const AnsiString& name) { return Create(name, -1); }

int32_t mFile::ChSize(int32_t newSize) {
    if (!stream || newSize < 0) return 1;
    stream->SetSize(newSize);
    return 0;
}

int32_t mFile::Seek(int32_t offset, int origin) {
    // The origin is checked before the cast to 16 bits, which would turn a negative one into a
    // large number.
    if (!stream || origin < 0 || origin > 2) return 1;
    return stream->Seek(offset, static_cast<uint16_t>(origin)) < 0 ? 1 : 0;
}

int32_t mFile::Tell() { return stream ? stream->GetPosition() : 1; }

int32_t mFile::GetSize() {
    // The size is found by moving to the end and back. On a closed file both seeks do nothing and
    // Tell's 1 is returned.
    const int32_t here = Tell();
    Seek(0, 2);
    const int32_t end = Tell();
    Seek(here, 0);
    return end;
}

void mFile::Rewind() { Seek(0, 0); }

void mFile::Close() {
    delete stream;
    stream = nullptr;
}

int32_t mFile::Read(void* buffer, uint32_t itemSize, uint32_t itemCount) {
    if (!stream) return 0;
    const uint64_t bytes = static_cast<uint64_t>(itemSize) * itemCount;
    const auto asked = static_cast<int32_t>(bytes < kLargestBlock ? bytes : kLargestBlock);
    const int32_t got = stream->Read(buffer, asked);
    // All items or none: asking for 10 items of 4 bytes with 25 bytes left returns 0, not 6. A
    // request cut to kLargestBlock cannot match bytes either, so it also returns 0.
    return static_cast<uint64_t>(got) == bytes ? static_cast<int32_t>(itemCount) : 0;
}

int32_t mFile::Write(const void* buffer, uint32_t itemSize, uint32_t itemCount) {
    if (!stream) return 0;
    const uint64_t bytes = static_cast<uint64_t>(itemSize) * itemCount;
    // Unlike Read, an oversized block is refused before the stream is touched.
    if (bytes > kLargestBlock) return 0;
    const int32_t taken = stream->Write(buffer, static_cast<int32_t>(bytes));
    return static_cast<uint64_t>(taken) == bytes ? static_cast<int32_t>(itemCount) : 0;
}

int32_t mFile::WriteS(const AnsiString& text) {
    return mFile::Write(text.c_str(), static_cast<uint32_t>(text.Length()), 1);
}

bool mFile::SaveToDisk() {
    if (!stream) return false;
    const int32_t here = stream->GetPosition();
    const bool saved = SaveWholeFile(fileName, [this](xFile& disk) {
        stream->Seek(0, soFromBeginning);
        return CopyTo(disk, kRestOfFile) == 0;
    });
    // The copy moves the shared position, so it is put back whether or not the save succeeded.
    stream->Seek(here, soFromBeginning);
    return saved;
}
