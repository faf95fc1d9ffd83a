/*
 * Keeps a packet of objects in one file image: a header at the start, then the bodies, then a
 * catalog with one descriptor per object. Open reads header and catalog through the storer, a disk
 * or memory file, and accepts them only when count, offsets and sizes fit the image; where there
 * is no image yet, CreateNew writes an empty one first. A rejected image leaves the catalog empty
 * and refused_ set until a later Open or CreateNew succeeds or SetStorer is called. Without a
 * storer both return false.
 */
#include "fpack.h"

#include "checksum.h"
#include "fpack_messages.h"

#include <algorithm>
#include <cstring>

using namespace fpack_messages;

FPACK::FPACK(const AnsiString& fileName, const char* id, int mode) {
    // Has to come before Open, since the mode picks the storer.
    InitializeFilePacket(mode);
    Open(fileName, id, kDefaultMaxObjects, false);
}

FPACK::FPACK(int mode) { InitializeFilePacket(mode); }

FPACK::~FPACK() {
    Free();
    diskFile.Close();
}

void FPACK::InitializeFilePacket(int mode) {
    SetMaxStabilityAndLowSpeed(mode != kMemoryMode);
    pocket = 0;
    packer = &compressor;
    messageSink = nullptr;
    catalog.clear();
    sequenceText.clear();
    indexStructure.clear();
    // Null before SetStorer is called, because that closes whatever storer points to.
    storer = nullptr;
    lastIndex = -1;
    changed = false;
    trackChanges = false;
    // Another mode leaves no storer, and the caller must then call SetStorer before Open.
    if (mode == kDiskMode) SetStorer(&diskFile);
    else if (mode == kMemoryMode) SetStorer(&memoryFile);
}

// The previous file is closed but not deleted, even when it is the same file passed again.
void FPACK::SetStorer(xFile* file) {
    if (storer) storer->Close();
    storer = file;
    refused_ = false;
}

bool FPACK::SetName(const AnsiString& newName) {
    name = newName;
    return true;
}

void FPACK::Free() {
    catalog.clear();
    catalog.shrink_to_fit();
    names_.clear();
    sequenceText.clear();
    indexStructure.clear();
    header.count = 0;
}

void FPACK::Message(const char* text) {
    if (messageSink) messageSink->Receive(text, 0, 0);
}

// Descriptors that stay within the new length keep their contents; a length of 0 or less also
// gives the memory back.
void FPACK::ReallocObjectsDescr(int n) {
    if (n <= 0) {
        catalog.clear();
        catalog.shrink_to_fit();
    } else {
        catalog.resize(static_cast<size_t>(n));
    }
    IndexCatalog();
}

bool FPACK::UpdateHeader(xFile* file) {
    uint8_t bytes[kFpackHeaderSize];
    header.WriteTo(bytes);
    return file->Seek(0, 0) == 0 && file->Write(bytes, kFpackHeaderSize, 1) == 1;
}

bool FPACK::ReadCatalog(xFile* file, int32_t offset, int count) {
    if (file->Seek(offset, 0) != 0) return false;
    ReallocObjectsDescr(count);
    if (count <= 0) return true;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * kFpackEntrySize);
    if (file->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 1) != 1) return false;
    for (int i = 0; i < count; ++i) catalog[static_cast<size_t>(i)].ReadFrom(&bytes[static_cast<size_t>(i) * kFpackEntrySize]);
    // Needed a second time: the run inside ReallocObjectsDescr came before the descriptors were
    // filled from the file.
    IndexCatalog();
    return true;
}

// Cuts off all that lies from offset on, an older catalog included, before the new one is written.
// The header's count and catalog offset are not set here; UpdateHeader writes the header
// separately.
bool FPACK::WriteCatalog(xFile* file, int32_t offset, int count) {
    // The image ends where the catalog begins; the catalog is appended there.
    if (file->ChSize(offset) != 0 || file->Seek(0, 2) != 0) return false;
    // A larger count would index past the end of the catalog.
    count = std::min(count, static_cast<int>(catalog.size()));
    if (count > 0) {
        std::vector<uint8_t> bytes(static_cast<size_t>(count) * kFpackEntrySize);
        for (int i = 0; i < count; ++i) catalog[static_cast<size_t>(i)].WriteTo(&bytes[static_cast<size_t>(i) * kFpackEntrySize]);
        if (file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), 1) != 1) return false;
    }
    return WriteOut(file, true);
}

bool FPACK::CreateNew(const AnsiString& fileName, const char* id, int) {
    if (!storer) return false;
    header.Clear();
    header.SetID(id);
    // The objects in memory are dropped before the file is opened, so a failure below does not
    // bring them back.
    ReallocObjectsDescr(0);
    SetName(fileName);
    bool ok = storer->Assign(fileName) == 0;
    if (!ok) Message(kCreateAssignFailedText);
    // Each step runs only when those before it succeeded, so at most one message is sent.
    if (ok && !UpdateHeader(storer)) {
        ok = false;
        Message(kCreateHeaderFailedText);
    }
    if (ok && !WriteCatalog(storer, kFpackHeaderSize, 0)) {
        ok = false;
        Message(kCreateCatalogFailedText);
    }
    if (ok) refused_ = false;
    if (trackChanges) changed = false;
    pocket = 0;
    return ok;
}

bool FPACK::EntryFits(const ONEOBJECTDESCRIPTOR& entry, int32_t imageSize) const {
    if (entry.size < 0 || entry.storedSize < 0 || entry.bodyOffset < kFpackHeaderSize) return false;
    // Added in 64 bits, since two large 32-bit values could overflow. With an imageSize of 1000, a
    // body at 900 may store 100 bytes but not 101.
    if (static_cast<int64_t>(entry.bodyOffset) + entry.storedSize > imageSize) return false;
    if (entry.IsPlain()) return entry.size <= entry.storedSize;
    // A packed body (or a deleted one, which may have been packed) unpacks to no more
    // than zlib can make of it.
    return entry.size <= static_cast<int64_t>(entry.storedSize) * kMaxInflateRatio + 1024;
}

// EntryFits judges each entry alone; this sum lets Open refuse many entries that are acceptable
// singly but too large together.
int64_t FPACK::UnpackedTotal() const {
    int64_t total = 0;
    for (const ONEOBJECTDESCRIPTOR& entry : catalog)
        if (!entry.IsPlain() && !entry.IsDeleted()) total += entry.size;
    return total;
}

bool FPACK::Open(const AnsiString& fileName, const char* id, int maxObjects, bool alreadyOpen) {
    // A null id creates a packet with the default ID, and lets an existing one open whatever its
    // ID is.
    const char* creatorID = id ? id : kDefaultID;
    if (!storer) return false;
    if (!alreadyOpen) {
        // The packet's name is its file's name, whether the file is new or already there.
        SetName(fileName);
        storer->Assign(fileName);
    }
    const int32_t existing = storer->GetSize();
    // A packet just created goes on through the same reading and checks as an old one.
    if ((existing == 0 || existing == -1) && !CreateNew(fileName, creatorID)) return false;

    HEADER fresh;
    uint8_t bytes[kFpackHeaderSize];
    bool failed = storer->Seek(0, 0) != 0 || storer->Read(bytes, kFpackHeaderSize, 1) != 1;
    if (!failed) {
        fresh.ReadFrom(bytes);
        failed = id && !fresh.HasID(id);
    }
    if (!failed && (fresh.count < 0 || fresh.count > maxObjects)) {
        Message(kTooManyObjectsText);
        failed = true;
    }
    // The former objects go here whether or not the new header passed.
    Free();
    if (!failed) {
        const int32_t imageSize = storer->GetSize();
        const int64_t catalogEnd = static_cast<int64_t>(fresh.catalogOffset) + int64_t{kFpackEntrySize} * fresh.count;
        header = fresh;
        // The order matters: the catalog's bounds are tested before ReadCatalog, so a false count
        // cannot make it allocate more than the image holds. EntryFits gets the catalog's offset
        // as its limit, so no body may reach into the catalog.
        failed = fresh.catalogOffset < kFpackHeaderSize || catalogEnd > imageSize ||
                 !ReadCatalog(storer, fresh.catalogOffset, fresh.count) ||
                 !std::all_of(catalog.begin(), catalog.end(),
                              [&](const ONEOBJECTDESCRIPTOR& e) { return EntryFits(e, fresh.catalogOffset); });
        if (!failed && UnpackedTotal() > kMaxUnpackedTotal) {
            Message(kUnpackedTooLargeText);
            failed = true;
        }
        if (failed) {
            Free();
            lastError = kReadFailed;
        }
    }
    if (failed) Message(kCatalogUnreadableText);
    refused_ = failed;
    if (trackChanges) changed = false;
    LoadPocketsInfo();
    pocket = 0;
    return !failed;
}

// Only the first 65535 bytes count, and a negative length is taken as 0, for which data is not
// used. The 16 bits are returned as a signed number: 0x4B37 gives 19255, while the 0xFFFF of no
// bytes gives -1.
int64_t FPACK::GenerateCheckSum(const void* data, int64_t length) {
    constexpr int64_t kMaxChecked = 65535;
    length = std::clamp<int64_t>(length, 0, kMaxChecked);
    const uint16_t crc = length > 0 ? CRC16(static_cast<const unsigned char*>(data), static_cast<unsigned long>(length))
                                    : CRC16(nullptr, 0);
    return static_cast<int16_t>(crc);
}
