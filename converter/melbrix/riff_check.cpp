/*
 * Walks the chunk headers of a RIFF file into a tree and reads single bodies from the same stream
 * later. Opening checks the twelve leading bytes, then descends from header to header, seeking
 * over plain bodies instead of loading them. It has to succeed before the tree or the bodies mean
 * anything. The bank check at the end ties this together: it opens the file, then passes it to the
 * format's own checker, and an empty string from either step means no objection.
 */
#include "riff_check.h"

#include "dls_check.h"
#include "sf2_check.h"

#include <algorithm>

namespace melbrix {

namespace {

// The four id bytes and the four size bytes; a chunk's size field does not count them.
constexpr uint64_t kHeaderBytes = 8;
// Deeper nesting or more chunks than any real bank holds are refused: libgig keeps an
// object per chunk and walks lists recursively.
constexpr int kMaxDepth = 8;
constexpr size_t kMaxChunks = size_t{1} << 18;

// The replaced text is also what child ids are compared by later, not just what messages show.
std::string Printable(const char (&id)[4]) {
    std::string out;
    for (char c : id) out += c >= 0x20 && c < 0x7F ? c : '?';
    return out;
}

}  // namespace

const RiffChunk* RiffChunk::Chunk(const char* childId) const {
    const RiffChunk* found = nullptr;
    for (const RiffChunk& c : children)
        if (!c.IsList() && c.id == childId) found = &c;
    return found;
}

// With two lists of one type the answer is null, so a caller treats an ambiguous list like an
// absent one.
const RiffChunk* RiffChunk::List(const char* listType) const {
    const std::vector<const RiffChunk*> lists = Lists(listType);
    return lists.size() == 1 ? lists.front() : nullptr;
}

std::vector<const RiffChunk*> RiffChunk::Lists(const char* listType) const {
    std::vector<const RiffChunk*> out;
    for (const RiffChunk& c : children)
        if (c.IsList() && c.type == listType) out.push_back(&c);
    return out;
}

uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at) {
    return at + 2 <= bytes.size() ? static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
}

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
    if (at + 4 > bytes.size()) return 0;
    // Each byte is widened to unsigned before its shift, as a byte of 0x80 or more moved up 24
    // bits does not fit a signed int.
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

bool RiffFile::Open(const std::string& path, std::string& why) {
    in.open(path, std::ios::binary | std::ios::ate);
    if (!in) {
        why = "cannot be opened";
        return false;
    }
    fileSize = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    char head[12];
    if (fileSize < sizeof head || !in.read(head, sizeof head)) {
        why = "is too short for a RIFF file";
        return false;
    }
    const std::vector<uint8_t> sizeBytes(head + 4, head + 8);
    root.id.assign(head, 4);
    root.type.assign(head + 8, 4);
    root.size = Le32(sizeBytes, 0);
    if (root.id != "RIFF") {
        why = "is not a RIFF file";
        return false;
    }
    // The size counts the form type, hence at least 4. The sum is taken in 64 bits, so a size near
    // 4 GiB cannot wrap around and pass. Bytes after the declared end are tolerated and not
    // walked.
    if (root.size < 4 || kHeaderBytes + root.size > fileSize) {
        why = "declares " + std::to_string(root.size) + " bytes of RIFF data but holds " +
              std::to_string(fileSize - kHeaderBytes);
        return false;
    }
    chunkCount = 1;
    return ReadChildren(root, kHeaderBytes + root.size, 1, why);
}

// Expects the list's offset to be set and its type already read: children start 12 bytes after its
// header, at byte 12 for the root.
bool RiffFile::ReadChildren(RiffChunk& list, uint64_t end, int depth, std::string& why) {
    uint64_t at = list.offset + kHeaderBytes + 4;
    while (at < end) {
        char head[12];
        // The seek is repeated for each child because the previous one, or the recursion into it,
        // left the stream elsewhere.
        if (end - at < kHeaderBytes || !in.seekg(static_cast<std::streamoff>(at)) || !in.read(head, kHeaderBytes)) {
            why = "has a chunk header cut at byte " + std::to_string(at);
            return false;
        }
        if (++chunkCount > kMaxChunks) {
            why = "holds more than " + std::to_string(kMaxChunks) + " chunks";
            return false;
        }
        RiffChunk child;
        char id[4];
        std::copy_n(head, 4, id);
        child.id = Printable(id);
        child.offset = at;
        child.size = Le32(std::vector<uint8_t>(head + 4, head + 8), 0);
        const uint64_t bodyEnd = at + kHeaderBytes + child.size;
        if (bodyEnd > end) {
            why = "has a chunk '" + child.id + "' at byte " + std::to_string(at) + " of " +
                  std::to_string(child.size) + " bytes that runs past its parent '" + list.type + "'";
            return false;
        }
        if (child.id == "LIST" || child.id == "RIFF") {
            // The type is read straight after the header, where the stream still stands. The
            // root's children are at depth 1 and a list met at depth 8 is refused, so seven levels
            // of lists fit below the root.
            if (child.id == "RIFF" || child.size < 4 || depth >= kMaxDepth || !in.read(id, 4)) {
                why = "has a malformed list at byte " + std::to_string(at);
                return false;
            }
            child.type = Printable(id);
            if (!ReadChildren(child, bodyEnd, depth + 1, why)) return false;
        }
        // The parity of the end offset equals that of the body size because chunks start at even
        // offsets: a body ending at byte 25 is followed by a header at 26.
        list.children.push_back(std::move(child));
        // Bodies of odd size are followed by a pad byte, which the parent's last chunk
        // may lack.
        at = std::min(bodyEnd + (bodyEnd & 1), end);
    }
    return true;
}

// An earlier failed read leaves the stream's error flags set, so they are cleared first. A short
// read gives an empty vector, which callers can tell from success by comparing with the chunk's
// size.
std::vector<uint8_t> RiffFile::Body(const RiffChunk& chunk) {
    std::vector<uint8_t> bytes(chunk.size);
    in.clear();
    if (!in.seekg(static_cast<std::streamoff>(chunk.offset + kHeaderBytes)) ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        bytes.clear();
    return bytes;
}

std::string CheckSoundBank(const std::string& extension, const std::string& path) {
    RiffFile file;
    std::string why;
    if (!file.Open(path, why)) return why;
    if (extension == "sf2") return CheckSf2(file);
    if (extension == "dls") return CheckDls(file);
    return "is no sound bank";
}

}  // namespace melbrix
