// Memory images from a packed object file: the sequence text (packet.sequenceText) lays
// objects, gaps ("$$skip") and fills ("$$fill") into an address space from a base, and
// the index structure (packet.indexStructure, for example "name16,type2,addr4,size4,attr1")
// lays out one index record per object. The buffers of the caller are written only
// inside the sizes given for them.
#include "fpack.h"

#include "storage/system/message_boxes.h"
#include "storage/memory/range_holder.h"
#include "storage/memory/range_messages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace range_messages;

namespace {

// The values double as the kind byte of the binary structure and as the index into kFieldKeywords.
// They start at 1 because a zero kind byte ends a binary structure.
enum IndexField : uint8_t { kName = 1, kType = 2, kAddress = 3, kSize = 4, kAttribute = 5 };
constexpr const char* kFieldKeywords[] = {"", "name", "type", "addr", "size", "attr"};
constexpr int kKeywordLength = 4;
// A number has at most the eight bytes of a uint64_t. A wider field must not shift further, since
// shifting by 64 bits or more is undefined.
constexpr int kMaxNumberWidth = 8;

struct FieldPair {
    uint8_t kind;
    uint8_t width;
};

// The known items of a text structure, in order; other items are ignored.
std::vector<FieldPair> ParseStructure(const char* text) {
    // Keywords match by their first four characters, exactly and without skipping blanks, and the
    // digits after them give the width: "name16,type2" yields (1,16) and (2,2). A keyword without
    // digits gets width 0. Widths are clamped to 0..255 so that each fits the single byte it takes
    // in the binary form.
    std::vector<FieldPair> pairs;
    if (!text) return pairs;
    const char* p = text;
    while (*p) {
        const char* end = std::strchr(p, ',');
        const std::string item(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
        for (uint8_t kind = kName; kind <= kAttribute; ++kind) {
            if (item.compare(0, kKeywordLength, kFieldKeywords[kind]) != 0) continue;
            const long width = std::strtol(item.c_str() + kKeywordLength, nullptr, 10);
            pairs.push_back({kind, static_cast<uint8_t>(std::clamp(width, 0L, 255L))});
            break;
        }
        if (!end) break;
        p = end + 1;
    }
    return pairs;
}

// Low byte first: 0x1234 in width 2 becomes 34 12. High bytes that don't fit the width are
// dropped, and bytes past the eighth are zero.
void PutLittleEndian(char* at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) at[i] = i < kMaxNumberWidth ? static_cast<char>(value >> (8 * i)) : 0;
}

uint64_t GetLittleEndian(const char* at, int width) {
    uint64_t v = 0;
    // The step through uint8_t keeps a char above 127 from being sign-extended and filling the
    // higher bytes with ones.
    for (int i = 0; i < std::min(width, kMaxNumberWidth); ++i) v |= uint64_t{static_cast<uint8_t>(at[i])} << (8 * i);
    return v;
}

int64_t SignExtended(uint64_t v, int width) {
    // Width 0 would make the shift below negative, and eight bytes already fill the result, so
    // both return unchanged.
    if (width <= 0 || width >= kMaxNumberWidth) return static_cast<int64_t>(v);
    const uint64_t sign = uint64_t{1} << (8 * width - 1);
    // Flipping the sign bit and subtracting it again spreads it upwards. In width 1, 0xFF becomes
    // 0x7F, less 0x80 is -1, while 0x7F becomes 0xFF, less 0x80 is still 127.
    return static_cast<int64_t>((v ^ sign) - sign);
}

// Copies n bytes to data + at, only the part that lies inside [0, size).
void CopyInside(char* data, int64_t size, int64_t at, const char* from, int64_t n) {
    if (!data || n <= 0) return;
    // The source is advanced by whatever is cut off in front. With at -2, n 5 and size 10, bytes 0
    // to 2 are written from from + 2. A block wholly outside gives begin >= end and writes
    // nothing.
    const int64_t begin = std::max<int64_t>(at, 0), end = std::min<int64_t>(at + n, size);
    if (begin < end) std::memcpy(data + begin, from + (begin - at), static_cast<size_t>(end - begin));
}

void FillInside(char* data, int64_t size, int64_t at, char value, int64_t n) {
    if (!data || n <= 0) return;
    const int64_t begin = std::max<int64_t>(at, 0), end = std::min<int64_t>(at + n, size);
    if (begin < end) std::memset(data + begin, value, static_cast<size_t>(end - begin));
}

}  // namespace

// For "abc:(4,10),next" this gives name abc, offset 4, length 10 and consumed 11, which is where
// "next" begins. Each step checks for the terminator first, so an item cut short ends the parse
// instead of running past the text.
bool FPACK::ParseSequenceObject(const char* item, char* objectName, int nameSize, int64_t* offset, int64_t* length,
                                int* consumed) {
    const char* p = item;
    int kept = 0;
    while (*p && *p != ',' && *p != ':') {
        // A name that is too long is cut, but the scan goes on to its end so that consumed still
        // leads to the next item.
        if (objectName && kept < nameSize - 1) objectName[kept++] = *p;
        ++p;
    }
    if (objectName && nameSize > 0) objectName[kept] = 0;
    int64_t from = 0, size = 0;
    if (*p == ':') {
        ++p;
        if (*p) ++p;  // "("
        from = std::strtoll(p, nullptr, 10);
        while (*p && *p != ',') ++p;
        if (*p) ++p;
        size = std::strtoll(p, nullptr, 10);
        while (*p && *p != ')') ++p;
        if (*p) ++p;
    } else if (objectName) {
        // The lookup uses the name as kept in the buffer, so a cut name is searched for in its cut
        // form.
        const ONEOBJECTDESCRIPTOR* entry = GetObjectRecByName(objectName);
        size = entry ? entry->size : 0;
    }
    if (offset) *offset = from;
    if (length) *length = size;
    // The separator is counted even after the last item, where the result points one past the
    // terminator. A caller has to compare it with the text length before reading on.
    if (consumed) *consumed = static_cast<int>(p - item) + 1;
    return true;
}

void FPACK::WriteIndexRecordObject(char* record, int recordSize, const char* objectName, int type, int64_t address,
                                   int size, unsigned char attribute, int& length) {
    length = 0;
    const std::vector<FieldPair> pairs = ParseStructure(indexStructure.c_str());
    int total = 0;
    for (const FieldPair& f : pairs) total += f.width;
    // The whole width is checked before the first byte is written, so a record is either complete
    // or absent. "name16,type2,addr4,size4,attr1" needs 27 bytes.
    if (pairs.empty() || !record || total > recordSize) return;
    char* at = record;
    for (const FieldPair& f : pairs) {
        switch (f.kind) {
            case kName: {
                std::memset(at, 0, f.width);
                // A name as long as the field or longer fills it without a terminator. Readers
                // must take the width as the limit.
                const size_t n = objectName ? std::min(std::strlen(objectName), static_cast<size_t>(f.width)) : 0;
                if (n) std::memcpy(at, objectName, n);
                break;
            }
            // Widening through int64_t carries the sign into all eight bytes, so a negative type
            // keeps its value when read back by ExtractObjectDescription.
            case kType: PutLittleEndian(at, static_cast<uint64_t>(static_cast<int64_t>(type)), f.width); break;
            case kAddress: PutLittleEndian(at, static_cast<uint64_t>(address), f.width); break;
            case kSize: PutLittleEndian(at, static_cast<uint64_t>(static_cast<int64_t>(size)), f.width); break;
            default: PutLittleEndian(at, attribute, f.width); break;
        }
        at += f.width;
    }
    length = total;
}

int FPACK::ConvertTextIndexStructureToBinary(char* binary, int binarySize, const char* text) {
    const std::vector<FieldPair> pairs = ParseStructure(text);
    int n = 0;
    for (const FieldPair& f : pairs) {
        // Two bytes for the pair and one for the closing zero: a buffer of 5 bytes holds two
        // pairs. Pairs that no longer fit are left out whole.
        if (!binary || n + 3 > binarySize) break;
        binary[n++] = static_cast<char>(f.kind);
        binary[n++] = static_cast<char>(f.width);
    }
    if (binary && n < binarySize) binary[n] = 0;
    return n;
}

AnsiString FPACK::ConvertBinaryIndexStructureToText(const char* binary) {
    AnsiString text;
    for (const char* p = binary; p && p[0] != 0; p += 2) {
        if (!text.IsEmpty()) text += ",";
        const auto kind = static_cast<uint8_t>(p[0]);
        // A kind outside the known range adds only its width, without a keyword.
        if (kind >= kName && kind <= kAttribute) text += kFieldKeywords[kind];
        text += std::to_string(static_cast<int>(static_cast<signed char>(p[1]))).c_str();
        if (p[1] == 0) break;
    }
    return text;
}

void FPACK::ExtractObjectDescription(const char* record, const char* binary, TMEM* objectName, int* type,
                                     unsigned* address, unsigned* size, unsigned char* attribute, int& length) {
    length = 0;
    if (!record || !binary) return;
    for (const char* p = binary; p[0] != 0; p += 2) {
        const int width = static_cast<uint8_t>(p[1]);
        // length serves as the running offset into the record. It grows for fields whose output
        // pointer is null or whose kind is unknown, so later fields are still found. The record
        // has to be as long as the widths together, because no size is passed to check against.
        const char* at = record + length;
        switch (static_cast<uint8_t>(p[0])) {
            case kName:
                if (objectName) {
                    // One byte more than the field, since a name that fills it has no terminator
                    // of its own.
                    objectName->Set(width + 1, 0);
                    std::memcpy(objectName->data, at, static_cast<size_t>(width));
                }
                break;
            case kType:
                // Only the type is read as signed: FF FF in width 2 gives -1. Address and size
                // stay unsigned.
                if (type) *type = static_cast<int>(SignExtended(GetLittleEndian(at, width), width));
                break;
            case kAddress:
                if (address) *address = static_cast<unsigned>(GetLittleEndian(at, width));
                break;
            case kSize:
                if (size) *size = static_cast<unsigned>(GetLittleEndian(at, width));
                break;
            case kAttribute:
                if (attribute) *attribute = static_cast<unsigned char>(GetLittleEndian(at, width));
                break;
            default: break;
        }
        length += width;
        if (width == 0) break;
    }
}

// Mode 1 needs a holder that has been through mode 0 with the same base and sequence, because only
// that run registers the ranges and allocates their memory. Position counts from 0 in every mode:
// mode 2 uses it directly as the index into data, the holder gets base + position.
void FPACK::GenerateAreas(TRangeHolder& holder, char* data, int64_t dataSize, char* index, int64_t indexSize,
                          int mode, int64_t base) {
    if (sequenceText.empty()) return;
    const std::string text = sequenceText;
    int64_t position = 0, indexPosition = 0;
    size_t at = 0;
    while (at < text.size()) {
        char itemName[ONEOBJECTDESCRIPTOR::kNameSize];
        int64_t offset = 0, length = 0;
        int consumed = 0;
        ParseSequenceObject(text.c_str() + at, itemName, sizeof itemName, &offset, &length, &consumed);
        // At least one character is taken per round, so the loop is sure to end.
        at += static_cast<size_t>(std::max(consumed, 1));
        const std::string item = itemName;
        if (item == "$$skip" || item == "$$fill") {
            // Gaps and fills never run backwards.
            offset = item == "$$skip" ? std::max<int64_t>(offset, 0) : offset;
            length = std::max<int64_t>(length, 0);
        }
        if (item == "$$skip") {
            // Both numbers add to the gap: "$$skip:(8,8)" moves the position by 16.
            position += offset + length;
            continue;
        }
        if (item == "$$fill") {
            if (mode == 2) {
                // For a fill the first number is the byte value, not an offset: "$$fill:(255,16)"
                // writes 16 bytes of 0xFF.
                FillInside(data, dataSize, position, static_cast<char>(offset), length);
            } else if (mode == 0) {
                holder.AddDiap(static_cast<uint64_t>(base + position), static_cast<uint64_t>(length));
            } else if (mode == 1 && length > 0) {
                if (char* to = holder.GetMemoryOf(static_cast<uint64_t>(base + position), static_cast<uint64_t>(length)))
                    std::memset(to, static_cast<char>(offset), static_cast<size_t>(length));
            }
            position += length;
            continue;
        }
        const ONEOBJECTDESCRIPTOR* found = GetObjectRecByName(itemName);
        // An unknown name takes no space and gets no index record, so the next item moves up into
        // its place.
        if (!found) continue;
        const ONEOBJECTDESCRIPTOR entry = *found;
        const int64_t d = entry.size;
        // An unusable range falls back to what the object holds. For a size of 100, (40,0) and
        // (40,80) both give 60 bytes from 40, while (200,10) gives the first 10 bytes.
        if (offset < 0 || d < offset) offset = 0;
        if (length <= 0 || offset + length > d) length = d - offset;
        const bool isVirtual = QX::IsVirtualType(entry.type);
        // A virtual object contributes no bytes and does not move the position. Its index record
        // carries the address and declared size from its catalog entry instead.
        if (isVirtual) length = 0;
        std::vector<char> value(static_cast<size_t>(d) + 1, 0);
        // When the read fails nothing is placed, but the index record and the advance of the
        // position below still happen, so the objects after it keep their addresses.
        if (!isVirtual && GetObject(itemName, value.data(), -1, nullptr)) {
            const uint64_t address = static_cast<uint64_t>(base + position);
            if (mode == 2) {
                CopyInside(data, dataSize, position, value.data() + offset, length);
            } else if (mode == 0) {
                holder.AddDiap(address, static_cast<uint64_t>(length));
            } else if (mode == 1 && length > 0) {
                if (char* to = holder.GetMemoryOf(address, static_cast<uint64_t>(length))) {
                    std::memcpy(to, value.data() + offset, static_cast<size_t>(length));
                } else {
                    const std::string message = std::string(kAddressNotFoundText) + std::to_string(base + position) +
                                                ",len=" + std::to_string(length);
                    StopMessage(AnsiString(message), kStopCaption);
                }
            }
        }
        // The index is filled in whichever mode runs, if a buffer is given. A record that doesn't
        // fit reports length 0, which leaves indexPosition where it was.
        if (index && indexPosition < indexSize) {
            int recordLength = 0;
            WriteIndexRecordObject(index + indexPosition, static_cast<int>(std::min<int64_t>(indexSize - indexPosition, INT32_MAX)),
                                   itemName, entry.type, isVirtual ? entry.address : base + position,
                                   isVirtual ? static_cast<int>(entry.declaredSize) : static_cast<int>(length),
                                   entry.attribute, recordLength);
            indexPosition += recordLength;
        }
        position += length;
    }
    // Memory is allocated only after the whole sequence has been walked, when all ranges are
    // known.
    if (mode == 0) {
        holder.DoOptimization();
        holder.AllocateMemory();
    }
}
