/*
 * Walks the chunk tree of a RIFF file and records, for each chunk, the list headers that enclose
 * it. Lookups and edits are built on that walk, which is repeated from the bytes on every call, so
 * no offsets go stale between edits. Replacing a body uses the recorded lists to correct every
 * enclosing size.
 */
#include "riff_bytes.h"

#include <algorithm>
#include <stdexcept>

namespace testing_support {

namespace {

struct Found {
    size_t offset;
    std::vector<size_t> lists;  // the header offsets of the lists around it, the file's first
};

// Bytes past the end count as 0, so a size field cut off by truncation can still be read.
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && at + i < bytes.size(); ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

bool IsList(const std::vector<uint8_t>& bytes, size_t at) {
    const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
    return id == "LIST" || id == "RIFF";
}

// lists is the path to the current list, pushed on entry and popped on exit; each Found copies it
// as it stands. A list is recorded before its children, which keeps out in file order.
void Walk(const std::vector<uint8_t>& bytes, size_t list, std::vector<size_t>& lists, std::vector<Found>& out) {
    lists.push_back(list);
    // A size that claims more than the file holds is cut to the file's end.
    const size_t end = std::min(bytes.size(), list + 8 + Get32(bytes, list + 4));
    // Children start after the list's id, size and type, 12 bytes. The condition guarantees a full
    // 8-byte header at each step.
    for (size_t at = list + 12; at + 8 <= end;) {
        out.push_back({at, lists});
        if (IsList(bytes, at)) Walk(bytes, at, lists, out);
        const size_t size = Get32(bytes, at + 4);
        // Bodies are padded to an even length that the size field omits: a size of 5 advances 8 +
        // 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    lists.pop_back();
}

std::vector<Found> Chunks(const std::vector<uint8_t>& bytes) {
    std::vector<Found> out;
    std::vector<size_t> lists;
    if (bytes.size() >= 12) Walk(bytes, 0, lists, out);
    return out;
}

Found Find(const std::vector<uint8_t>& bytes, const std::string& id) {
    for (const Found& f : Chunks(bytes))
        if (!IsList(bytes, f.offset) && std::string(bytes.begin() + f.offset, bytes.begin() + f.offset + 4) == id)
            return f;
    throw std::runtime_error("no chunk " + id);
}

}  // namespace

std::vector<size_t> ChunkOffsets(const std::vector<uint8_t>& bytes) {
    std::vector<size_t> out;
    for (const Found& f : Chunks(bytes)) out.push_back(f.offset);
    return out;
}

size_t ChunkBody(const std::vector<uint8_t>& bytes, const std::string& id) { return Find(bytes, id).offset + 8; }

void Put16At(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    // at() throws std::out_of_range past the end; the bytes are never extended.
    bytes.at(at) = static_cast<uint8_t>(value);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

void Put32At(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    Put16At(bytes, at, static_cast<uint16_t>(value));
    Put16At(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

void ReplaceChunkBody(std::vector<uint8_t>& bytes, const std::string& id, const std::vector<uint8_t>& body) {
    const Found found = Find(bytes, id);
    const uint32_t size = Get32(bytes, found.offset + 4);
    const size_t oldBytes = size + (size & 1);
    std::vector<uint8_t> padded = body;
    if (padded.size() & 1) padded.push_back(0);
    // The edit lies behind every enclosing list header, so the offsets in found.lists stay valid
    // after it.
    const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(found.offset + 8);
    bytes.erase(start, start + static_cast<std::ptrdiff_t>(oldBytes));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(found.offset + 8), padded.begin(), padded.end());
    // The chunk's own size excludes the padding, while the lists' sizes include it. Replacing 8
    // bytes by 5 stores 5 here and changes each list by 6 - 8 = -2; the unsigned wrap still comes
    // out right.
    Put32At(bytes, found.offset + 4, static_cast<uint32_t>(body.size()));
    for (size_t list : found.lists)
        Put32At(bytes, list + 4, static_cast<uint32_t>(Get32(bytes, list + 4) + padded.size() - oldBytes));
}

}  // namespace testing_support
