// FPACK's object operations: lookup, writing, reading, deleting and compaction.
#include "fpack.h"

#include "fpack_messages.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace fpack_messages;

// Deletion is not checked here; FindEntry tests it separately, because it looks for live and for
// deleted entries alike.
bool FPACK::Visible(const ONEOBJECTDESCRIPTOR& entry) const {
    return pocket == kAllPockets || entry.pocket == pocket;
}

// Gives the lowest catalog index whose entry has this name, is visible from the current pocket and
// has the asked-for deleted state, or -1. When a name has several live entries, the one added
// first therefore wins.
int FPACK::FindEntry(const AnsiString& objectName, bool deleted) const {
    if (pocket == kNoPocket) return -1;
    // A name holding a zero byte is no entry's: the index holds names up to their zero.
    const auto found = names_.find(objectName.str());
    if (found == names_.end()) return -1;
    // The header's count and the catalog's length can differ, so an index must lie below both.
    const int n = std::min(header.count, static_cast<int32_t>(catalog.size()));
    for (const int32_t i : found->second) {
        // The index lists are in ascending order, so what follows is out of range too.
        if (i >= n) break;
        const ONEOBJECTDESCRIPTOR& entry = catalog[static_cast<size_t>(i)];
        if (Visible(entry) && entry.IsDeleted() == deleted) return i;
    }
    return -1;
}

// Going through the catalog from its start leaves each name's list ascending, which the early stop
// in FindEntry relies on. It must run after any change that moves entries to other positions.
void FPACK::IndexCatalog() {
    names_.clear();
    for (size_t i = 0; i < catalog.size(); ++i) names_[catalog[i].name].push_back(static_cast<int32_t>(i));
}

// The entry must already stand in the catalog, as its name is read from there. Inserting at the
// upper bound keeps the list ascending: 5 put into {2, 7} gives {2, 5, 7}.
void FPACK::IndexEntry(int32_t index) {
    std::vector<int32_t>& entries = names_[catalog[static_cast<size_t>(index)].name];
    entries.insert(std::upper_bound(entries.begin(), entries.end(), index), index);
}

// Call it while the entry still carries the name it was indexed under, since that name is the key
// looked up. A list that becomes empty is dropped with its name.
void FPACK::UnindexEntry(int32_t index) {
    const auto found = names_.find(catalog[static_cast<size_t>(index)].name);
    if (found == names_.end()) return;
    std::erase(found->second, index);
    if (found->second.empty()) names_.erase(found);
}

// Batches nest by a counter, and the outermost one alone clears the storer's old write error, so
// an inner batch does not wipe out an error met earlier in the outer one.
FPACK::WriteBatch::WriteBatch(FPACK& pack) : pack_(&pack) {
    // The write-outs of the batch's bodies are asked for at its end.
    if (pack.batches_++ == 0 && pack.storer) pack.storer->ClearWriteError();
}

// The result of End is lost here; a caller that must know whether the held writes succeeded calls
// End itself before the batch goes.
FPACK::WriteBatch::~WriteBatch() { End(); }

// The pointer is cleared first, so an explicit End followed by the destructor lowers the counter
// once. For an inner batch, true means that the writing is still held, not that it is done.
bool FPACK::WriteBatch::End() {
    FPACK* pack = pack_;
    pack_ = nullptr;
    if (!pack || --pack->batches_ > 0) return true;
    return pack->WriteHeld();
}

// Inside a batch the request is just noted and true is returned; WriteHeld compacts once at the
// end, however many requests came in.
bool FPACK::Compact() {
    if (batches_ == 0) return RemoveDeleted();
    compactionHeld_ = true;
    return true;
}

bool FPACK::WriteHeld() {
    const bool compact = compactionHeld_;
    const bool write = catalogHeld_ || compact;
    // The requests are taken over and cleared before the work starts, and a failure below does not
    // put them back.
    compactionHeld_ = catalogHeld_ = false;
    if (!write || !storer) return true;
    // Bodies whose write-out failed are not named by the catalog.
    bool ok = WriteOut(storer, false) && (!compact || RemoveDeleted());
    // Order matters: the bodies go out first, then compaction may move them, and the header and
    // catalog that point to them follow last. A failure on the way skips the steps after it.
    if (!ok || !UpdateHeader(storer) || !WriteCatalog(storer, header.catalogOffset, header.count)) ok = false;
    // One code stands for the whole batch, so a read failure during compaction is also reported as
    // a write failure.
    if (!ok) lastError = kWriteFailed;
    return ok;
}

int FPACK::GetNumObjectByName(const AnsiString& objectName) const { return FindEntry(objectName, false); }

// The pointer leads into the catalog vector. Adding an object or compacting can move the entries,
// so fetch it again after such a call.
ONEOBJECTDESCRIPTOR* FPACK::GetObjectRecByName(const AnsiString& objectName) {
    const int i = GetNumObjectByName(objectName);
    return i < 0 ? nullptr : &catalog[static_cast<size_t>(i)];
}

// Index -2 stands for the entry last read, written or deleted. Unlike the lookup by name, this one
// also returns deleted entries and those of other pockets.
ONEOBJECTDESCRIPTOR* FPACK::GetObjectRecByNum(int index) {
    if (index == -2) index = lastIndex;
    if (index < 0 || index >= header.count || index >= static_cast<int>(catalog.size())) return nullptr;
    return &catalog[static_cast<size_t>(index)];
}

// No search is made for an entry of the same name: a second one is added behind the first, and
// lookups by name keep finding the first. UpdateObject is the call that replaces.
bool FPACK::AddObject(const AnsiString& objectName, const void* data, int32_t size, int type, const char* packerName) {
    if (!storer) return false;
    lastError = kNoError;
    return AddValue(objectName, data, size, type, packerName, -1);
}

// Shared by adding and by moving a grown value: replaced is the catalog index of the entry that
// the new one supersedes, or -1. Nothing in the catalog or header is altered until the callback
// given to Change runs.
bool FPACK::AddValue(const AnsiString& objectName, const void* data, int32_t size, int type, const char* packerName,
                     int replaced) {
    if (objectName.Length() > kMaxNameLength) {
        lastError = kNameTooLong;
        Message(kNameTooLongText);
        return false;
    }
    // The sum is made in 64 bits, so the test against the 32-bit limit of the offsets cannot
    // overflow itself.
    if (size < 0 || (size > 0 && !data) ||
        static_cast<int64_t>(header.catalogOffset) + size > std::numeric_limits<int32_t>::max()) {
        lastError = kWriteFailed;
        return false;
    }
    ONEOBJECTDESCRIPTOR entry;
    entry.SetName(objectName.c_str());
    entry.pocket = static_cast<int16_t>(pocket);
    entry.bodyOffset = header.catalogOffset;
    entry.size = entry.storedSize = size;
    if (packerName && std::strlen(packerName) < ONEOBJECTDESCRIPTOR::kPackerSize) entry.SetPacker(packerName);
    // Summed over the value before packing, because GetObject compares the sum after unpacking.
    entry.checkSum = static_cast<int32_t>(GenerateCheckSum(data, size));
    entry.type = static_cast<int16_t>(type);

    const char* body = static_cast<const char*>(data);
    std::vector<char> packed;
    if (!entry.IsPlain() && packer) {
        packed.assign(static_cast<size_t>(TCompressor::PackCapacity(size)), 0);
        // Goes in as the room in the packed buffer and comes back as the packed length.
        unsigned length = static_cast<unsigned>(packed.size());
        if (packer->Process(true, data, packed.data(), static_cast<unsigned>(size), &length, entry.packer)) {
            entry.storedSize = static_cast<int32_t>(length);
            body = packed.data();
        } else {
            // Packing failed: the name is cleared so that readers do not try to unpack, and body
            // and storedSize still describe the caller's bytes.
            entry.SetPacker("");
        }
    }
    // Tested again because a packed body may be longer than its value. At offset 2147483000 a
    // value of 600 bytes passes the first test, but a stored size of 700 ends at 2147483700, above
    // 2147483647.
    if (static_cast<int64_t>(entry.bodyOffset) + entry.storedSize > std::numeric_limits<int32_t>::max()) {
        lastError = kWriteFailed;
        return false;
    }

    // The body goes where the catalog is, and the catalog after it.
    const bool written = Change({{entry.bodyOffset, body, entry.storedSize}}, [&] {
        // The fields kept outside the body pass to the new entry. This must come before the resize
        // and push_back below, which may reallocate the catalog and leave the reference dangling.
        if (replaced >= 0) {
            ONEOBJECTDESCRIPTOR& old = catalog[static_cast<size_t>(replaced)];
            entry.attribute = old.attribute;
            entry.address = old.address;
            entry.declaredSize = old.declaredSize;
            old.SetPacker(ONEOBJECTDESCRIPTOR::kDeleted);
        }
        // If the length did not match the count, the resize drops or adds entries and the name
        // lists no longer fit, so they are all rebuilt. Otherwise indexing the one new entry is
        // enough.
        const bool resized = catalog.size() != static_cast<size_t>(header.count);
        catalog.resize(static_cast<size_t>(header.count));
        catalog.push_back(entry);
        if (resized) IndexCatalog();
        else IndexEntry(header.count);
        // Raised after indexing, which uses the old count as the new entry's position. A body of
        // 200 stored bytes at 1000 moves the catalog to 1200.
        header.catalogOffset += entry.storedSize;
        header.count += 1;
    });
    if (!written) {
        Message(kBodyNotSavedText);
        return false;
    }
    lastIndex = header.count - 1;
    MarkChanged();
    return true;
}

// Needs storedSize >= size. The stored size stays, so the value can later grow back into its
// space: 4 bytes written into a space of 10 are followed by 6 zeros, and the checksum covers all
// 10.
bool FPACK::UpdateInPlace(ONEOBJECTDESCRIPTOR& entry, const void* data, int32_t size) {
    std::vector<char> body(static_cast<size_t>(entry.storedSize), 0);
    if (size > 0) std::memcpy(body.data(), data, static_cast<size_t>(size));
    const int32_t checkSum = static_cast<int32_t>(GenerateCheckSum(body.data(), static_cast<int64_t>(body.size())));
    const bool valueChanged = checkSum != entry.checkSum;
    if (!Change({{entry.bodyOffset, body.data(), entry.storedSize}}, [&] {
            entry.size = size;
            entry.checkSum = checkSum;
        }))
        return false;
    // Writing the same bytes again still goes to the storer, but does not mark the packet as
    // changed.
    if (valueChanged) MarkChanged();
    return true;
}

// Compacts if a deleted entry of this name is left. The value itself is already written, so a
// failure brings a message and no error result. Compaction renumbers entries, hence the new lookup
// for lastIndex.
void FPACK::CompactAfterWrite(const AnsiString& objectName) {
    if (FindEntry(objectName, true) < 0) return;
    if (!Compact()) Message(kNotCompactedText);
    lastIndex = GetNumObjectByName(objectName);
}

bool FPACK::UpdateObject(const AnsiString& objectName, const void* data, int32_t size, int type, const char* packerName) {
    if (!storer) return false;
    lastError = kNoError;
    const int index = GetNumObjectByName(objectName);
    if (index < 0) {
        if (!AddValue(objectName, data, size, type, packerName, -1)) return false;
        // The name was deleted before: the image is compacted, so that deleting and writing
        // a name again and again does not make it grow.
        CompactAfterWrite(objectName);
        return true;
    }
    ONEOBJECTDESCRIPTOR& entry = catalog[static_cast<size_t>(index)];
    if (entry.readOnly) {
        lastError = kReadOnly;
        Message(kUpdateReadOnlyText);
        return false;
    }
    // A type of -1 keeps the entry's own; any other must equal it, so an update cannot change an
    // object's type.
    if (type == -1) type = entry.type;
    else if (type != entry.type) {
        lastError = kTypeMismatch;
        Message(kTypeMismatchText);
        return false;
    }
    if (size < 0 || (size > 0 && !data)) {
        lastError = kWriteFailed;
        return false;
    }
    lastIndex = index;
    // An unpacked body with enough space is overwritten where it is, and packerName is then
    // ignored. With 10 bytes stored, a value of 10 stays and one of 11 moves; packed entries move
    // whatever their size.
    if (entry.IsPlain() && entry.storedSize >= size) return UpdateInPlace(entry, data, size);

    // Moved: the new body is added and the old entry marked deleted in one change, so that a
    // failure leaves the old value whole; then the image is compacted.
    if (!AddValue(objectName, data, size, type, packerName, index)) return false;
    // The entry reference taken above must not be used from here on, as AddValue has extended the
    // catalog.
    CompactAfterWrite(objectName);
    return true;
}

bool FPACK::ChecksumMatches(const ONEOBJECTDESCRIPTOR& entry, const char* value, int32_t length) const {
    // This matches values stored by AddValue, whose sum covers exactly the value; the padded sum
    // further down belongs to UpdateInPlace.
    if (GenerateCheckSum(value, length) == entry.checkSum) return true;
    // A plain value rewritten in place was summed with its zero padding.
    if (!entry.IsPlain() || entry.storedSize <= length) return false;
    std::vector<char> padded(static_cast<size_t>(std::min(entry.storedSize, 65535)), 0);
    std::memcpy(padded.data(), value, std::min(padded.size(), static_cast<size_t>(length)));
    return GenerateCheckSum(padded.data(), static_cast<int64_t>(padded.size())) == entry.checkSum;
}

// A size of -1 means that the caller vouches for a buffer of at least entry.size bytes. Any other
// size must be positive and no smaller than the value. A wrong checksum does not make the call
// fail; it is reported through checkOk alone.
bool FPACK::GetObject(const AnsiString& objectName, void* buffer, int32_t size, bool* checkOk) {
    if (!storer || !buffer) return false;
    lastError = kNoError;
    const int index = GetNumObjectByName(objectName);
    if (index < 0) {
        lastError = kNotFound;
        return false;
    }
    lastIndex = index;
    const ONEOBJECTDESCRIPTOR entry = catalog[static_cast<size_t>(index)];
    if (size != -1 && (size <= 0 || size < entry.size)) {
        lastError = kWriteFailed;
        return false;
    }
    if (storer->Seek(entry.bodyOffset, 0) != 0) {
        lastError = kReadFailed;
        return false;
    }
    int32_t held = 0;  // bytes of the value now in the buffer
    if (!entry.IsPlain()) {
        if (entry.storedSize > 0) {
            std::vector<char> body(static_cast<size_t>(entry.storedSize));
            // The body is read as one record, so a short read counts as a failure.
            if (storer->Read(body.data(), static_cast<uint32_t>(body.size()), 1) != 1) {
                lastError = kReadFailed;
                return false;
            }
            if (!packer) {
                Message(kNoPackerText);
                lastError = kReadFailed;
                return false;
            }
            // Goes in as the room for the unpacked value and comes back as the length really
            // produced, which is what the checksum is then taken over.
            unsigned length = static_cast<unsigned>(entry.size);
            if (!packer->Process(false, body.data(), buffer, static_cast<unsigned>(body.size()), &length, entry.packer)) {
                lastError = kReadFailed;
                return false;
            }
            held = static_cast<int32_t>(length);
        }
    } else if (entry.storedSize != 0) {
        // Just the value is read; zero padding behind it in the stored space stays out of the
        // caller's buffer.
        if (entry.size > 0 && storer->Read(buffer, static_cast<uint32_t>(entry.size), 1) != 1) {
            lastError = kReadFailed;
            return false;
        }
        held = entry.size;
    }
    if (checkOk) *checkOk = ChecksumMatches(entry, static_cast<const char*>(buffer), held);
    return true;
}

bool FPACK::GetObjBody(const AnsiString& objectName, TMEM* target) {
    const ONEOBJECTDESCRIPTOR* entry = GetObjectRecByName(objectName);
    if (!entry || !target) return false;
    if (entry->size == 0) {
        target->Clear();
        // GetObject refuses a null buffer, so an empty value is read into this spare byte.
        char none = 0;
        return GetObject(objectName, &none, -1, nullptr);
    }
    target->Set(entry->size, 0);
    return GetObject(objectName, target->data, -1, nullptr);
}

int FPACK::GetObjBody(const AnsiString& objectName, xFile* target) {
    const ONEOBJECTDESCRIPTOR* entry = GetObjectRecByName(objectName);
    if (!entry || !target) return 0;
    // The extra byte keeps the buffer non-null for an empty value, which GetObject would otherwise
    // refuse.
    std::vector<char> value(static_cast<size_t>(entry->size) + 1, 0);
    if (GetObject(objectName, value.data(), -1, nullptr) && entry->size > 0)
        target->Write(value.data(), static_cast<uint32_t>(entry->size), 1);
    return 0;
}

// The deleted mark takes the place of the packer name. Name, body and index entry remain until
// RemoveDeleted, which is how CompactAfterWrite can find that a name was deleted before.
bool FPACK::DeleteObject(const AnsiString& objectName) {
    if (!storer) return false;
    const int index = GetNumObjectByName(objectName);
    if (index < 0) return false;
    ONEOBJECTDESCRIPTOR& entry = catalog[static_cast<size_t>(index)];
    if (entry.readOnly) {
        Message(kDeleteReadOnlyText);
        return false;
    }
    entry.SetPacker(ONEOBJECTDESCRIPTOR::kDeleted);
    lastIndex = index;
    MarkChanged();
    return true;
}

// Works on the entries of all pockets, whichever is current. With nothing deleted it succeeds
// without writing.
bool FPACK::RemoveDeleted() {
    if (!storer) return false;
    const int count = std::min(header.count, static_cast<int32_t>(catalog.size()));
    std::vector<ONEOBJECTDESCRIPTOR> live;
    for (int i = 0; i < count; ++i)
        if (!catalog[static_cast<size_t>(i)].IsDeleted()) live.push_back(catalog[static_cast<size_t>(i)]);
    if (static_cast<int>(live.size()) == count) return true;

    // Every live body is read before anything is written: a body that cannot be read
    // leaves the image and the catalog as they were.
    std::vector<char> bodies;
    // These are copies, so the new offsets stay out of the catalog until the change is made.
    for (ONEOBJECTDESCRIPTOR& entry : live) {
        const size_t at = bodies.size();
        bodies.resize(at + static_cast<size_t>(entry.storedSize));
        if (storer->Seek(entry.bodyOffset, 0) != 0 ||
            (entry.storedSize > 0 && storer->Read(&bodies[at], static_cast<uint32_t>(entry.storedSize), 1) != 1)) {
            lastError = kReadFailed;
            return false;
        }
        // Set after the read, which needs the old offset. Bodies close up behind the header: of
        // stored sizes 10, 20 and 5 with the second deleted, the live ones start at 0 and 10 past
        // the header, and the catalog at 15.
        entry.bodyOffset = kFpackHeaderSize + static_cast<int32_t>(at);
    }
    const bool written = Change({{kFpackHeaderSize, bodies.data(), static_cast<int32_t>(bodies.size())}}, [&] {
        header.catalogOffset = kFpackHeaderSize + static_cast<int32_t>(bodies.size());
        header.count = static_cast<int32_t>(live.size());
        catalog = std::move(live);
        // The positions have shifted, so each index held in the name lists is out of date.
        IndexCatalog();
    });
    if (written) MarkChanged();
    return written;
}
