// FPACK's changes of the image, written so that a failure at any point leaves it readable with
// its former objects (fpack.h).
#include "fpack.h"

#include "fpack_messages.h"

#include <algorithm>
#include <limits>

using namespace fpack_messages;

namespace {

struct ByteRange {
    int64_t from, to;
};

bool OverlapsAny(const std::vector<ByteRange>& ranges, int64_t from, int64_t to) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const ByteRange& r) { return from < r.to && r.from < to; });
}

std::vector<uint8_t> StoredCatalog(const std::vector<ONEOBJECTDESCRIPTOR>& catalog) {
    std::vector<uint8_t> bytes(catalog.size() * kFpackEntrySize);
    for (size_t i = 0; i < catalog.size(); ++i) catalog[i].WriteTo(&bytes[i * kFpackEntrySize]);
    return bytes;
}

bool FitsAnImage(int64_t end) { return end <= std::numeric_limits<int32_t>::max(); }

}  // namespace

FPACK::Image FPACK::Held() const {
    const auto n = std::min(static_cast<size_t>(std::max(header.count, 0)), catalog.size());
    return Image{header, std::vector<ONEOBJECTDESCRIPTOR>(catalog.begin(), catalog.begin() + static_cast<ptrdiff_t>(n))};
}

void FPACK::Take(const Image& image) {
    header = image.header;
    catalog = image.catalog;
    IndexCatalog();
}

bool FPACK::WriteAt(int64_t offset, const void* bytes, size_t n) {
    if (offset < 0 || !FitsAnImage(offset + static_cast<int64_t>(n))) return false;
    return storer->Seek(static_cast<int32_t>(offset), 0) == 0 &&
           (n == 0 || storer->Write(bytes, static_cast<uint32_t>(n), 1) == 1);
}

bool FPACK::WriteHeaderOf(const HEADER& image) {
    uint8_t bytes[kFpackHeaderSize];
    image.WriteTo(bytes);
    return WriteAt(0, bytes, sizeof bytes);
}

bool FPACK::WriteOut(xFile* file, bool commit) {
    if (commit && maxStability) file->Flush();
    else file->Seek(file->Tell(), 0);  // a seek writes out what a stream buffered
    return file->WriteError() == 0;
}

bool FPACK::Change(const std::vector<Body>& bodies, const std::function<void()>& apply) {
    if (refused_) {
        lastError = kWriteFailed;
        Message(kRefusedImageText);
        return false;
    }
    if (batches_ > 0) {
        for (const Body& body : bodies)
            if (!WriteAt(body.offset, body.bytes, static_cast<size_t>(body.size))) {
                lastError = kWriteFailed;
                return false;
            }
        apply();
        catalogHeld_ = true;
        return true;
    }
    const Image former = Held();
    apply();
    if (Commit(former, bodies)) return true;
    if (lastError == kNoError) lastError = kWriteFailed;
    return false;
}

bool FPACK::Commit(const Image& former, const std::vector<Body>& bodies) {
    storer->ClearWriteError();
    const int64_t formerSize = storer->GetSize();
    const std::vector<uint8_t> next = StoredCatalog(Held().catalog);
    const int64_t nextEnd = header.catalogOffset + static_cast<int64_t>(next.size());
    std::vector<ByteRange> written{{header.catalogOffset, nextEnd}};
    for (const Body& body : bodies) written.push_back({body.offset, static_cast<int64_t>(body.offset) + body.size});
    if (formerSize < 0 || !FitsAnImage(nextEnd)) {
        Take(former);
        return false;
    }

    // 1. What the change overwrites of the former image (its catalog, live bodies) is copied
    // past the ends of both images, and the header names the copy.
    Image copy = former;
    const int64_t copyAt = std::max(formerSize, nextEnd);
    std::vector<char> copied;
    const int64_t formerCatalogEnd =
        former.header.catalogOffset + static_cast<int64_t>(former.catalog.size()) * kFpackEntrySize;
    bool copying = OverlapsAny(written, former.header.catalogOffset, formerCatalogEnd);
    for (ONEOBJECTDESCRIPTOR& entry : copy.catalog) {
        if (entry.IsDeleted() || entry.storedSize <= 0 ||
            !OverlapsAny(written, entry.bodyOffset, static_cast<int64_t>(entry.bodyOffset) + entry.storedSize))
            continue;
        const size_t at = copied.size();
        copied.resize(at + static_cast<size_t>(entry.storedSize));
        if (storer->Seek(entry.bodyOffset, 0) != 0 ||
            storer->Read(&copied[at], static_cast<uint32_t>(entry.storedSize), 1) != 1) {
            lastError = kReadFailed;
            Take(former);
            return false;
        }
        // Checked below with the copy's end.
        entry.bodyOffset = static_cast<int32_t>(copyAt + static_cast<int64_t>(at));
        copying = true;
    }
    const std::vector<uint8_t> copyCatalog = StoredCatalog(copy.catalog);
    const int64_t copyCatalogAt = copyAt + static_cast<int64_t>(copied.size());
    copy.header.catalogOffset = static_cast<int32_t>(copyCatalogAt);
    if (copying) {
        const bool copyWritten = FitsAnImage(copyCatalogAt + static_cast<int64_t>(copyCatalog.size())) &&
                                 WriteAt(copyAt, copied.data(), copied.size()) &&
                                 WriteAt(copy.header.catalogOffset, copyCatalog.data(), copyCatalog.size()) &&
                                 WriteOut(storer, false);
        if (!copyWritten) {
            storer->ClearWriteError();
            storer->ChSize(static_cast<int32_t>(formerSize));
            Take(former);
            return false;
        }
        if (!WriteHeaderOf(copy.header) || !WriteOut(storer, false)) {
            // The header names the former catalog or the copy, and both are whole: the copy
            // goes only once the former header is back.
            storer->ClearWriteError();
            if (WriteHeaderOf(former.header) && WriteOut(storer, true)) storer->ChSize(static_cast<int32_t>(formerSize));
            Take(former);
            return false;
        }
    }

    // 2. The change in its places, then the header that names it.
    bool placed = WriteAt(header.catalogOffset, next.data(), next.size());
    for (const Body& body : bodies) placed = placed && WriteAt(body.offset, body.bytes, static_cast<size_t>(body.size));
    if (!placed || !WriteOut(storer, false)) {
        storer->ClearWriteError();
        bool back = true;
        if (copying) {
            // The former bodies and catalog back in their places, then the former header; else
            // the packet holds the copy the header names.
            for (size_t i = 0; i < copy.catalog.size(); ++i) {
                const ONEOBJECTDESCRIPTOR& moved = copy.catalog[i];
                if (moved.bodyOffset != former.catalog[i].bodyOffset)
                    back = back && WriteAt(former.catalog[i].bodyOffset, &copied[static_cast<size_t>(moved.bodyOffset - copyAt)],
                                           static_cast<size_t>(moved.storedSize));
            }
            const std::vector<uint8_t> formerCatalog = StoredCatalog(former.catalog);
            back = back && WriteAt(former.header.catalogOffset, formerCatalog.data(), formerCatalog.size()) &&
                   WriteOut(storer, false) && WriteHeaderOf(former.header) && WriteOut(storer, true);
        }
        if (back) storer->ChSize(static_cast<int32_t>(formerSize));
        Take(back ? former : copy);
        return false;
    }
    // Committed to the disk (with maxStability) as the header goes out.
    if (!WriteHeaderOf(header) || !WriteOut(storer, true)) {
        // The header names the change or the image before it, each whole as the system holds it.
        storer->ClearWriteError();
        const Image& before = copying ? copy : former;
        if (WriteHeaderOf(before.header)) WriteOut(storer, true);
        Take(before);
        return false;
    }

    // 3. The image ends right after its catalog: the copy goes.
    if (storer->GetSize() != nextEnd) storer->ChSize(static_cast<int32_t>(nextEnd));
    return true;
}
