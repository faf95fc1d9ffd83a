/*
 * Packs and unpacks byte blocks with zlib and wraps them in blobs that carry both sizes and the
 * packer name. Process is the core: it picks a method by name and works between buffers the caller
 * provides. PackMemory and PackFile give it a destination of PackCapacity bytes and write the
 * header once the packed size is known. UnpackMemory goes the other way, checking the header's
 * sizes before it allocates and taking the method from the stored name. Writer and reader must
 * agree on packerNameSize, since the header does not hold it.
 */
#include "packer.h"

#include "record_image.h"

#include <zlib.h>

#include <cstring>
#include <limits>
#include <vector>

int32_t DEFAULTBLOCKSIZE = 16384;

namespace {

enum class Method { Unknown, Whole, Stream };

// Names must match exactly. The level is written only for the two stream names, so the caller sets
// a starting value first.
Method MethodOf(const char* packerName, int* level) {
    if (!packerName) return Method::Unknown;
    if (std::strcmp(packerName, "zlib_pak1") == 0) return Method::Whole;
    if (std::strcmp(packerName, "zlib_best") == 0) {
        *level = 9;
        return Method::Stream;
    }
    if (std::strcmp(packerName, "zlib_fast") == 0) {
        *level = 1;
        return Method::Stream;
    }
    return Method::Unknown;
}

bool Deflate(const void* source, void* destination, unsigned sourceLength, unsigned* destinationLength, int level) {
    // Zeroed allocator fields make zlib use its own memory functions.
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK) return false;
    z.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    z.avail_in = sourceLength;
    z.next_out = static_cast<Bytef*>(destination);
    z.avail_out = *destinationLength;
    // One finishing call over the whole block: anything short of the stream's end means
    // the output did not fit.
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    *destinationLength = static_cast<unsigned>(z.total_out);
    // Runs whether or not the block fitted, since it releases what deflateInit allocated.
    deflateEnd(&z);
    return done;
}

bool Inflate(const void* source, void* destination, unsigned sourceLength, unsigned* destinationLength) {
    z_stream z{};
    // The input fields are set before inflateInit because zlib requires them to be initialised by
    // then.
    z.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    z.avail_in = sourceLength;
    if (inflateInit(&z) != Z_OK) return false;
    z.next_out = static_cast<Bytef*>(destination);
    z.avail_out = *destinationLength;
    int result = Z_OK;
    while (result == Z_OK) {
        // Truncated input ends the loop too: when inflate can make no progress it returns an error
        // code instead of Z_OK.
        result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_OK && z.avail_out == 0) break;  // the stream would not fit
    }
    *destinationLength = static_cast<unsigned>(z.total_out);
    const bool closed = inflateEnd(&z) == Z_OK;
    // Only a stream that reached its end counts. Leaving the loop on a full destination keeps Z_OK
    // in result and so fails here.
    return closed && result == Z_STREAM_END;
}

}  // namespace

bool TCompressor::Process(bool pack, const void* source, void* destination, unsigned sourceLength,
                          unsigned* destinationLength, const char* packerName) {
    // A null source is accepted only together with a length of 0.
    if (!destinationLength || !destination || (!source && sourceLength > 0)) return false;
    int level = Z_DEFAULT_COMPRESSION;
    const Method method = MethodOf(packerName, &level);
    if (method == Method::Unknown) return false;
    if (method == Method::Stream)
        return pack ? Deflate(source, destination, sourceLength, destinationLength, level)
                    : Inflate(source, destination, sourceLength, destinationLength);
    // zlib takes the length through a uLongf pointer, a type that can be wider than unsigned, so a
    // local copy is passed and the result is written back only on success.
    uLongf length = *destinationLength;
    const auto* from = static_cast<const Bytef*>(source);
    auto* to = static_cast<Bytef*>(destination);
    const int result = pack ? compress(to, &length, from, sourceLength) : uncompress(to, &length, from, sourceLength);
    if (result != Z_OK) return false;
    *destinationLength = static_cast<unsigned>(length);
    return true;
}

void TCompressor::PutHeader(char* at, int32_t unpacked, int32_t packed, const char* packerName) const {
    RecordImage image(reinterpret_cast<uint8_t*>(at));
    image.PutI32(0, unpacked);
    image.PutI32(4, packed);
    const size_t field = static_cast<size_t>(NameFieldSize());
    image.PutZeros(kSizesBytes, field);
    // strnlen limits the copy to the field: in a field of 10, "zlib_pak1" fills 9 bytes and leaves
    // one zero, and a longer name is cut.
    if (packerName) image.PutBytes(kSizesBytes, packerName, strnlen(packerName, field));
}

int TCompressor::PackMemory(TMEM& source, TMEM& blob, const char* packerName) {
    const int32_t n = source.size;
    if (n <= 0) return 0;
    const int64_t capacity = PackCapacity(n);
    const int64_t headerBytes = kSizesBytes + NameFieldSize();
    // Sizes in TMEM are 32-bit, so the sum is formed in 64 bits and tested before it is narrowed.
    // For 1000 bytes and the default name field it is 40 + 2034 = 2074.
    if (headerBytes + capacity > std::numeric_limits<int32_t>::max()) return 0;
    blob.Set(static_cast<int32_t>(headerBytes + capacity), 0);
    unsigned packed = static_cast<unsigned>(capacity);
    // The data is packed straight to its final place behind the header, which is filled in
    // afterwards because it needs the packed size.
    if (!Process(true, source.data, blob.data + headerBytes, static_cast<unsigned>(n), &packed, packerName)) return 0;
    PutHeader(blob.data, n, static_cast<int32_t>(packed), packerName);
    return static_cast<int>(packed + headerBytes);
}

int TCompressor::PackFile(xFile& source, xFile& destination, const char* packerName, int size) {
    if (size == -1) size = source.GetSize() - source.Tell();
    if (size < 1) return 0;
    const int64_t capacity = PackCapacity(size);
    if (capacity > std::numeric_limits<int32_t>::max()) return 0;
    std::vector<char> plain(static_cast<size_t>(size));
    // Reads one item of size bytes, so a source with fewer bytes left fails as a whole.
    if (source.Read(plain.data(), static_cast<uint32_t>(size), 1) != 1) return 0;
    std::vector<char> packedData(static_cast<size_t>(capacity));
    unsigned packed = static_cast<unsigned>(capacity);
    if (!Process(true, plain.data(), packedData.data(), static_cast<unsigned>(size), &packed, packerName)) return 0;
    // The header is built only after packing has worked, so a failed packing writes nothing to the
    // destination.
    std::vector<char> header(static_cast<size_t>(kSizesBytes + NameFieldSize()));
    PutHeader(header.data(), size, static_cast<int32_t>(packed), packerName);
    if (destination.Write(header.data(), static_cast<uint32_t>(header.size()), 1) != 1) return 0;
    if (destination.Write(packedData.data(), packed, 1) != 1) return 0;
    return static_cast<int>(packed + header.size());
}

int TCompressor::UnpackMemory(const char* blob, int32_t blobLength, TMEM& target, bool addZero) {
    const int64_t headerBytes = kSizesBytes + NameFieldSize();
    if (!blob || blobLength < headerBytes) return 0;
    const RecordReader header(reinterpret_cast<const uint8_t*>(blob));
    const int32_t unpacked = header.I32(0);
    const int32_t packed = header.I32(4);
    // The packed size may be smaller than what follows the header; extra bytes, such as the zeros
    // PackText appends, are ignored.
    if (unpacked < 0 || packed < 0 || packed > blobLength - headerBytes) return 0;
    // Tested before the target is allocated, so a false size cannot demand a huge buffer. A packed
    // size of 10 allows at most 10 * 1032 + 1024 = 11344 bytes. The 64-bit ratio keeps the product
    // from overflowing.
    if (unpacked > packed * kMaxInflateRatio + 1024 || unpacked > kMaxUnpackedTotal)
        return 0;
    // The stored name may fill its field without a closing zero, so it is copied into a zeroed
    // buffer with one byte to spare.
    char name[kDefaultPackerNameSize + 1] = {};
    std::memcpy(name, blob + kSizesBytes, strnlen(blob + kSizesBytes, std::min<size_t>(headerBytes - kSizesBytes, kDefaultPackerNameSize)));
    if (addZero) target.Set(unpacked + 1, 0);
    else target.Set(unpacked, -1);
    unsigned length = static_cast<unsigned>(unpacked);
    // A packed size of 0 still needs a valid pointer for zlib to refuse.
    static const char kNothing = 0;
    const char* data = packed > 0 ? blob + headerBytes : &kNothing;
    char scratch = 0;
    // Process refuses a null destination, so an empty target is replaced by a scratch byte, with
    // length still 0.
    char* into = target.data ? target.data : &scratch;
    // length excludes the byte added for addZero, so unpacking cannot overwrite that zero.
    if (!Process(false, data, into, static_cast<unsigned>(packed), &length, name)) return 0;
    return static_cast<int>(length);
}
