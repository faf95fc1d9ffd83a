// FPACK's operations on many objects or on whole images: copying objects between packets,
// packets stored as objects, copies of the image, renaming, listing and deleting by mask.
#include "fpack.h"

#include "platform/text/paths.h"
#include "fpack_bulk_messages.h"
#include "storage/files/replace_file.h"
#include "storage/texts/sstrings.h"
#include "storage/files/wildcards.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace fpack_bulk_messages;

namespace {

// Tells SaveImage's callers which message to send: NotOpened when the destination was never
// reached, NotCopied when writing began, or a flush was tried, and failed.
enum class Saved { NotOpened, NotCopied, Done };

// True when the name stands for the disk file that source is open on.
bool IsFileOf(xFile& source, const AnsiString& fileName) {
    auto* disk = dynamic_cast<dFile*>(&source);
    struct stat open {}, named {};
    // Device and inode together identify the file, so another spelling of the path or a hard link
    // to it is recognised too. A source that is not a dFile, or a name that does not exist yet,
    // counts as a different file.
    return disk && disk->stream && fstat(fileno(disk->stream), &open) == 0 &&
           stat(winpath::ForOpening(fileName.str()).c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Saves the whole image of source as the named disk file (storage/files/replace_file.h). The
// source's own file already holds it: replacing that would leave the source on a
// deleted file.
Saved SaveImage(xFile& source, const AnsiString& fileName) {
    if (IsFileOf(source, fileName)) {
        // Errors left by earlier writes are dropped first, so the result speaks for this flush
        // alone.
        source.ClearWriteError();
        source.Flush();
        return source.WriteError() == 0 ? Saved::Done : Saved::NotCopied;
    }
    bool opened = false;
    const bool saved = SaveWholeFile(fileName, [&](xFile& to) {
        // Set on entry to the callback, which is how a failure to open is told from a failure to
        // copy afterwards.
        opened = true;
        const int32_t length = source.GetSize();
        if (length < 0 || source.Seek(0, 0) != 0) return false;
        // An empty source succeeds without calling CopyTo and gives an empty file.
        return length == 0 || source.CopyTo(to, static_cast<uint32_t>(length)) == 0;
    });
    return saved ? Saved::Done : opened ? Saved::NotCopied : Saved::NotOpened;
}

bool IsNonEmptyFile(const AnsiString& name) {
    struct stat info;
    const std::string path = winpath::ForOpening(name.str());
    return !name.IsEmpty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// The number after prefix in name by the atol rule (0 without digits), held to int.
int NumberAfter(const char* name, size_t prefixLength) {
    // With prefix length 3, "rec12a" gives 12, "recX" gives 0 and "rec-4" gives -4. Where long has
    // 64 bits, "rec5000000000" is held to INT_MAX by the clamp instead of being cut by the cast.
    const long v = std::strtol(name + prefixLength, nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

}  // namespace

// Reads the value into memory, lets the target store it anew, then patches the target's catalog
// entry. False means only that no single pocket is selected or the name was not found. A failed
// read or write sends a message and still returns true, so callers copying many objects carry on.
bool FPACK::CopyObjectTo(FPACK& target, const AnsiString& objectName, bool withPocket) {
    if (pocket == kNoPocket || pocket == kAllPockets) return false;
    const int index = GetNumObjectByName(objectName);
    if (index < 0) return false;
    // Taken by value, since the target may be this same packet and a reference into its catalog
    // might not survive the update.
    const ONEOBJECTDESCRIPTOR source = catalog[static_cast<size_t>(index)];
    // The extra zero byte at the end is a guard, looked at once the copy is over.
    std::vector<char> value(static_cast<size_t>(source.size) + 1, 0);
    if (!GetObject(objectName, value.data(), -1, nullptr)) {
        // A value that cannot be read is not copied as zeros.
        Message(kCopyCancelledText);
        return true;
    }

    // Selecting a pocket in the target below is temporary; the former one is put back whether or
    // not the update succeeds.
    const int32_t kept = target.pocket;
    if (withPocket && pocket != 0) {
        for (FOBJECT* p = pockets.First(); p; p = pockets.Next())
            if (p->id == pocket) {
                // The target gets the pocket under the same name and id, because the merged entry
                // keeps the source's pocket id.
                target.SetPocket(p->name.c_str(), p->id, true, true);
                break;
            }
    }
    if (target.UpdateObject(objectName, value.data(), source.size, source.type, source.packer)) {
        // The catalog data go with the value; the fields describing the body stay as the
        // target wrote them.
        const auto at = static_cast<size_t>(target.lastIndex);
        ONEOBJECTDESCRIPTOR merged = source;
        const ONEOBJECTDESCRIPTOR& copy = target.catalog[at];
        // The source's offset points into the source's image, and the target may have packed the
        // value to another stored size. Taking either from the source would make the target read
        // the wrong bytes.
        merged.bodyOffset = copy.bodyOffset;
        merged.checkSum = copy.checkSum;
        merged.size = copy.size;
        merged.storedSize = copy.storedSize;
        std::memcpy(merged.packer, copy.packer, sizeof merged.packer);
        if (!withPocket) merged.pocket = static_cast<int16_t>(kept);
        // No bodies are passed because UpdateObject has already placed the value; only the catalog
        // entry changes here.
        target.Change({}, [&] { target.catalog[at] = merged; });
    } else {
        Message(kCopyCancelledText);
    }
    target.pocket = kept;
    // A changed guard byte means the read produced more than the catalog's size for this object.
    if (value.back() != 0) Message(kCopyMemoryText);
    return true;
}

bool FPACK::CopyObjectsTo(FPACK& target, const qx& names) {
    FOBJLIST<qx> list;
    qx text(names);
    // An empty list of names stands for the objects of the selected pocket.
    if (names.GetLength() == 0) CreateListOfObjects("*", list);
    else text.Split(list, ',', false);
    std::vector<AnsiString> wanted;
    for (qx* n = list.First(); n; n = list.Next()) wanted.emplace_back(n->GetLength() ? n->c_str() : "");
    for (const AnsiString& n : wanted) {
        const ONEOBJECTDESCRIPTOR* entry = GetObjectRecByName(n);
        // Unknown names and the packet's own pocket table are passed over without ending the copy.
        if (!entry || n == AnsiString(kPocketsInfoName)) continue;
        if (!CopyObjectTo(target, n, false)) return false;
    }
    return true;
}

FPACK& FPACK::operator&=(FPACK& source) {
    // Names are gathered before the first copy, so the loop does not walk a catalog that copying
    // may change.
    std::vector<AnsiString> names;
    // The header's count may differ from the number of entries held; the smaller one keeps the
    // index in range.
    const int count = std::min(source.header.count, static_cast<int32_t>(source.catalog.size()));
    for (int i = 0; i < count; ++i)
        if (!source.catalog[static_cast<size_t>(i)].IsDeleted()) names.emplace_back(source.catalog[static_cast<size_t>(i)].name);
    for (const AnsiString& n : names) source.CopyObjectTo(*this, n, true);
    return *this;
}

bool FPACK::AddPacket(FPACK* source, const char* objectName, const char* packerName) {
    if (!source || !source->storer || !objectName) return false;
    const int32_t length = source->storer->GetSize();
    if (length <= 0) return false;
    std::vector<char> image(static_cast<size_t>(length));
    // GetBody gives the full length or 0, never a part, so one comparison covers its failures.
    if (source->GetBody(image.data(), length) != length) return false;
    if (!UpdateObject(objectName, image.data(), length, QX::NODETYPE, packerName)) {
        Message(kAddPacketFailedText);
        return false;
    }
    return true;
}

bool FPACK::GetPacket(FPACK* target, const char* objectName) {
    if (!target || !target->storer || !objectName) return false;
    TMEM value;
    (*this)[objectName] >> value;
    if (value.size <= 0) return false;
    // The image is tried on a packet of its own first, so that a bad one costs the target
    // nothing.
    FPACK trial(kMemoryMode);
    if (trial.storer->Write(value.data, static_cast<uint32_t>(value.size), 1) != 1 ||
        !trial.Open(objectName, nullptr, kDefaultMaxObjects, true))
        return false;
    if (!ReplaceFileContent(*target->storer, [&](xFile& to) {
            return to.Write(value.data, static_cast<uint32_t>(value.size), 1) == 1;
        }))
        return false;
    // Until this call the target's header and catalog in memory still describe its former image.
    return target->Open(objectName, nullptr, kDefaultMaxObjects, true);
}

// All or nothing: a buffer smaller than the image gives 0, not a truncated copy. The storer's
// position is moved.
int32_t FPACK::GetBody(char* buffer, int32_t bufferSize) {
    if (!storer || !buffer) return 0;
    const int32_t length = storer->GetSize();
    if (length <= 0 || length > bufferSize || storer->Seek(0, 0) != 0) return 0;
    return storer->Read(buffer, static_cast<uint32_t>(length), 1) == 1 ? length : 0;
}

int64_t FPACK::GetBodyCRC() {
    constexpr int32_t kMaxChecked = 65535;
    // Only bytes between header and catalog count, up to the cap. A catalog at 1338 gives 1000
    // bytes; one at 100000 leaves 99662, held to 65535, so later differences do not show in the
    // sum.
    const int32_t n = std::min(header.catalogOffset - kFpackHeaderSize, kMaxChecked);
    if (!storer || n <= 0) return 0;
    std::vector<char> body(static_cast<size_t>(n));
    if (storer->Seek(kFpackHeaderSize, 0) != 0 || storer->Read(body.data(), static_cast<uint32_t>(n), 1) != 1) return 0;
    return GenerateCheckSum(body.data(), n);
}

// Copies from the storer itself, so a packet held in memory can be saved too, unlike CreateCopy,
// which reads the file the packet is named after.
bool FPACK::SaveToDisk(const AnsiString& fileName) {
    if (!storer) return false;
    const Saved saved = SaveImage(*storer, fileName);
    if (saved == Saved::NotOpened) Message(kSaveToDiskAssignText);
    if (saved == Saved::NotCopied) Message(kSaveToDiskCopyText);
    return saved == Saved::Done;
}

bool FPACK::CreateCopy(const AnsiString& fileName) {
    // The copy is read through a second opening of the file, which sees only what the storer has
    // already written out.
    if (storer) storer->Flush();
    // The packet's own file must be there: opening it would create it empty.
    dFile own;
    if (!IsNonEmptyFile(name) || own.Assign(name) != 0) {
        Message(kCreateCopySourceText);
        return false;
    }
    const Saved saved = SaveImage(own, fileName);
    if (saved == Saved::NotOpened) Message(kCreateCopyAssignText);
    if (saved == Saved::NotCopied) Message(kCreateCopyCopyText);
    return saved == Saved::Done;
}

// The packet takes the new name only after the copy is complete; otherwise it stays with its
// former file.
bool FPACK::SaveAs(const AnsiString& fileName) { return CreateCopy(fileName) && SetName(fileName); }

bool FPACK::RenameObject(const AnsiString& oldName, const AnsiString& newName) {
    const int index = GetNumObjectByName(oldName);
    if (index < 0) {
        Message(kRenameMissingText);
        return false;
    }
    // Renaming an object to its present name ends here too, as that name is found.
    if (GetNumObjectByName(newName) >= 0) {
        Message(kRenameExistsText);
        return false;
    }
    // The entry's SetName cuts long text silently, so the length is checked beforehand.
    if (newName.Length() > kMaxNameLength || !storer) return false;
    const bool written = Change({}, [&] {
        // The entry must leave the index while it still has the old name and return under the new
        // one. If the commit fails, Change restores the former catalog and indexes it again.
        UnindexEntry(index);
        catalog[static_cast<size_t>(index)].SetName(newName.c_str());
        IndexEntry(index);
    });
    if (written) MarkChanged();
    return written;
}

bool FPACK::FillCatalog(TFPCataloger* cataloger, const char* mask, int type) {
    if (pocket == kNoPocket || !cataloger || !mask) return false;
    bool any = false;
    const int count = std::min(header.count, static_cast<int32_t>(catalog.size()));
    for (int i = 0; i < count; ++i) {
        ONEOBJECTDESCRIPTOR& entry = catalog[static_cast<size_t>(i)];
        if ((type == -1 || entry.type == type) && Visible(entry) && IsMaskEqual(entry.name, mask)) {
            // The cataloger gets a pointer into the live catalog, valid only while the catalog
            // stays put, so OnObject must not add or remove objects.
            cataloger->OnObject(&entry);
            any = true;
        }
    }
    return any;
}

void FPACK::CreateListOfObjects(const AnsiString& mask, FOBJLIST<qx>& list) {
    const int count = std::min(header.count, static_cast<int32_t>(catalog.size()));
    for (int i = 0; i < count; ++i) {
        const ONEOBJECTDESCRIPTOR& entry = catalog[static_cast<size_t>(i)];
        // The pocket must equal the selected one, where the neighbouring methods ask Visible.
        // Matches are appended to what the list already holds.
        if (entry.pocket == pocket && WildcardMatch(entry.name, mask.c_str(), '*', '?')) list.AddCopy(qx(entry.name));
    }
}

bool FPACK::DeleteObjects(const char* mask, bool keepDeleted) {
    if (!mask) return false;
    // Collected first because deleting changes the catalog being walked.
    std::vector<AnsiString> names;
    const int count = std::min(header.count, static_cast<int32_t>(catalog.size()));
    for (int i = 0; i < count; ++i) {
        const ONEOBJECTDESCRIPTOR& entry = catalog[static_cast<size_t>(i)];
        if (Visible(entry) && WildcardMatch(entry.name, mask, '*', '?')) names.emplace_back(entry.name);
    }
    for (const AnsiString& n : names) DeleteObject(n);
    // The result depends on the mode: here, whether any name matched; otherwise, whether
    // compacting succeeded, even with no match.
    if (keepDeleted) return !names.empty();
    return RemoveDeleted();
}

// Returns -1 when nothing matches. With rec3, rec10 and recX, prefix "rec" gives 10 as highest and
// 0 as lowest, since recX counts as 0.
int FPACK::NumberedExtreme(const AnsiString& prefix, bool highest) {
    const AnsiString mask = prefix + "*";
    int best = -1;
    bool found = false;
    const int count = std::min(header.count, static_cast<int32_t>(catalog.size()));
    for (int i = 0; i < count; ++i) {
        const ONEOBJECTDESCRIPTOR& entry = catalog[static_cast<size_t>(i)];
        if (!Visible(entry) || !IsMaskEqual(entry.name, mask.c_str())) continue;
        const int n = NumberAfter(entry.name, static_cast<size_t>(prefix.Length()));
        // A separate flag marks the first match, because -1 is also a possible number, and
        // starting from it would spoil the minimum.
        best = !found ? n : highest ? std::max(best, n) : std::min(best, n);
        found = true;
    }
    return best;
}

int FPACK::GetLastNumerated(const AnsiString& prefix) { return NumberedExtreme(prefix, true); }

int FPACK::GetFirstNumerated(const AnsiString& prefix) { return NumberedExtreme(prefix, false); }

bool LoadOnePacketObject(const AnsiString& path, TMEM* target) {
    if (!target) return false;
    const auto& bytes = path.str();
    // One more piece than separators: "a|b|c" has two bars and needs three slots.
    const auto slots = static_cast<int32_t>(std::count(bytes.begin(), bytes.end(), '|')) + 1;
    SStrings pieces(slots);
    BreakList(path, &pieces, '|', true, true);
    const AnsiString fileName = pieces[0];
    // The path reads file|pocket|object; pieces left out at the end become empty names.
    const AnsiString pocketName = pieces.used > 1 ? pieces[1] : AnsiString();
    const AnsiString objectName = pieces.used > 2 ? pieces[2] : AnsiString();
    // An empty file would be made a new packet by opening it.
    if (!IsNonEmptyFile(fileName)) return false;
    FPACK pack(FPACK::kDiskMode);
    if (!pack.Open(fileName, nullptr, FPACK::kDefaultMaxObjects, false)) return false;
    if (!pocketName.IsEmpty()) pack.SetPocket(pocketName.c_str(), -1, false, true);
    return pack.GetObjBody(objectName, target);
}
