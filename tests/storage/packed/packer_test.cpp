/*
 * Sends text through the compressor as raw streams, memory blobs and file blobs, and feeds it
 * damaged or false input that it has to refuse. A blob is a header with the plain length, the
 * packed length and a packer name field, followed directly by the zlib stream. The tests read and
 * alter that header by offset, so they fix its layout too. Failure shows as false from the stream
 * call and as 0 from the blob calls.
 */
#include "storage/files/mfile.h"
#include "storage/packed/packer.h"
#include "storage/packed/record_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kPackers[] = {"zlib_pak1", "zlib_best", "zlib_fast"};

// Repeats nine letters, shifted by 0 to 2 in blocks of 97, so the text packs well without being
// one plain cycle. At i = 97 the letter is index 7, 'b', plus 1, giving 'c'.
std::string Sample(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>("abcabcabd"[i % 9] + i / 97 % 3);
    return s;
}

void Fill(TMEM& buffer, const std::string& bytes) {
    buffer.Set(static_cast<int32_t>(bytes.size()), -1);
    if (!bytes.empty()) std::memcpy(buffer.data, bytes.data(), bytes.size());
}

TEST(Packer, EveryNameRoundTripsAndAnyUnpackerReadsAnyStream) {
    TCompressor compressor;
    const std::string plain = Sample(5000);
    for (const char* packName : kPackers) {
        std::vector<char> packed(static_cast<size_t>(TCompressor::PackCapacity(plain.size())));
        // The length goes in as the room in the output and comes back as the bytes used, so it has
        // to be set again before a further call.
        unsigned packedLength = static_cast<unsigned>(packed.size());
        ASSERT_TRUE(compressor.Process(true, plain.data(), packed.data(), static_cast<unsigned>(plain.size()),
                                       &packedLength, packName)) << packName;
        EXPECT_LT(packedLength, plain.size());
        for (const char* unpackName : kPackers) {
            std::string back(plain.size(), '\0');
            unsigned length = static_cast<unsigned>(back.size());
            ASSERT_TRUE(compressor.Process(false, packed.data(), back.data(), packedLength, &length, unpackName))
                << packName << " by " << unpackName;
            EXPECT_EQ(length, plain.size());
            EXPECT_EQ(back, plain);
        }
    }
}

TEST(Packer, RefusesUnknownNamesShortOutputAndDamagedStreams) {
    TCompressor compressor;
    const std::string plain = Sample(3000);
    char out[64];
    for (const char* name : {"", "ZLIB_BEST", "zlib", "zlib_best "}) {
        unsigned length = sizeof out;
        // Ten bytes fit easily into 64 even when packed, so the refusal comes from the name, which
        // must match in case and without a trailing blank.
        EXPECT_FALSE(compressor.Process(true, plain.data(), out, 10, &length, name)) << '"' << name << '"';
    }
    unsigned length = sizeof out;
    EXPECT_FALSE(compressor.Process(true, plain.data(), out, 10, &length, nullptr));
    for (const char* name : kPackers) {
        std::string noise;
        // The product is formed first, then shifted, and the low byte kept: i = 1 gives 7919 >> 3
        // = 989, stored as 221.
        for (int i = 0; i < 3000; ++i) noise += static_cast<char>(i * 7919 >> 3);
        unsigned shortLength = 16;
        EXPECT_FALSE(compressor.Process(true, noise.data(), out, 3000, &shortLength, name)) << name;

        std::vector<char> packed(4096);
        unsigned packedLength = static_cast<unsigned>(packed.size());
        ASSERT_TRUE(compressor.Process(true, plain.data(), packed.data(), 3000, &packedLength, name));
        std::string back(3000, '\0');
        unsigned small = 2999;
        EXPECT_FALSE(compressor.Process(false, packed.data(), back.data(), packedLength, &small, name)) << name;
        unsigned whole = 3000;
        EXPECT_FALSE(compressor.Process(false, packed.data(), back.data(), packedLength / 2, &whole, name)) << name;
        // Flips four bits in the middle of the stream. The damage stays in the buffer, so this
        // check comes after those that need intact bytes.
        packed[packedLength / 2] ^= 0x55;
        whole = 3000;
        EXPECT_FALSE(compressor.Process(false, packed.data(), back.data(), packedLength, &whole, name)) << name;
    }
}

TEST(Packer, FastBlobHoldsAStreamThatUncompressReads) {
    TCompressor compressor;
    TMEM source, blob;
    const std::string plain = Sample(2000);
    Fill(source, plain);
    const int length = compressor.PackMemory(source, blob, "zlib_fast");
    // The header takes 4 + 4 + 32 = 40 bytes, so a longer blob has some stream and the offsets
    // below stay inside it.
    ASSERT_GT(length, 40);
    const RecordReader header(reinterpret_cast<const uint8_t*>(blob.data));
    EXPECT_EQ(header.I32(0), 2000);
    EXPECT_EQ(header.I32(4), length - 40);
    EXPECT_EQ(std::string(blob.data + 8, 32), std::string("zlib_fast") + std::string(23, '\0'));
    for (int i = length; i < blob.size; ++i) ASSERT_EQ(blob.data[i], 0) << i;

    std::string back(2000, '\0');
    uLongf backLength = back.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &backLength,
                         reinterpret_cast<const Bytef*>(blob.data + 40), static_cast<uLong>(length - 40)), Z_OK);
    EXPECT_EQ(back, plain);

    TMEM target;
    EXPECT_EQ(compressor.UnpackMemory(blob.data, length, target, true), 2000);
    // The last argument true adds a zero byte, 2000 + 1, which the next line needs to read the
    // data as a C string.
    ASSERT_EQ(target.size, 2001);
    EXPECT_EQ(std::string(target.data), plain);
}

TEST(Packer, BlobsRefuseEmptySourcesAndClaimsBeyondTheirBytes) {
    TCompressor compressor;
    TMEM empty, blob, target;
    EXPECT_EQ(compressor.PackMemory(empty, blob, "zlib_best"), 0);
    mFile nothing, out;
    EXPECT_EQ(compressor.PackFile(nothing, out, "zlib_best"), 0);

    TMEM source;
    Fill(source, Sample(700));
    const int length = compressor.PackMemory(source, blob, "zlib_best");
    ASSERT_GT(length, 0);
    // The header's packed length now reaches one byte past the bytes given. The next call gives
    // 39, too few even for the header.
    EXPECT_EQ(compressor.UnpackMemory(blob.data, length - 1, target, false), 0);
    EXPECT_EQ(compressor.UnpackMemory(blob.data, 39, target, false), 0);
    EXPECT_EQ(compressor.UnpackMemory(nullptr, length, target, false), 0);
    // Writes straight into the blob, so a changed field stays changed until it is put back.
    RecordImage header(reinterpret_cast<uint8_t*>(blob.data));
    header.PutI32(0, -1);
    EXPECT_EQ(compressor.UnpackMemory(blob.data, length, target, false), 0);
    // With the extra zero byte asked for, this length plus one no longer fits in 32 signed bits.
    header.PutI32(0, 2147483647);
    EXPECT_EQ(compressor.UnpackMemory(blob.data, length, target, true), 0);
    header.PutI32(0, 699);
    EXPECT_EQ(compressor.UnpackMemory(blob.data, length, target, false), 0);
    header.PutI32(0, 700);
    header.PutI32(4, -5);
    EXPECT_EQ(compressor.UnpackMemory(blob.data, length, target, false), 0);
}

TEST(Packer, FileBlobWithShortNameFieldCutsTheName) {
    TCompressor compressor;
    compressor.packerNameSize = 10;
    const std::string plain = Sample(1500);
    mFile source, blobFile;
    source.Write(plain.data(), static_cast<uint32_t>(plain.size()), 1);
    // Packing starts at the current position, so 1500 - 100 = 1400 bytes go in.
    source.Seek(100, 0);
    const int length = compressor.PackFile(source, blobFile, "zlib_best");
    ASSERT_GT(length, 18);
    EXPECT_EQ(blobFile.GetSize(), length);

    TMEM blob;
    blobFile.Seek(0, 0);
    ASSERT_TRUE(blob.LoadFrom(&blobFile, false));
    EXPECT_EQ(RecordReader(reinterpret_cast<const uint8_t*>(blob.data)).I32(0), 1400);
    EXPECT_EQ(std::string(blob.data + 8, 10), std::string("zlib_best\0", 10));
    TMEM target;
    EXPECT_EQ(compressor.UnpackMemory(blob.data, blob.size, target, false), 1400);
    EXPECT_EQ(std::string(target.data, 1400), plain.substr(100));

    // Ten or more characters fill the field with no terminating zero.
    TMEM source2, blob2;
    Fill(source2, plain);
    EXPECT_EQ(compressor.PackMemory(source2, blob2, "zlib_fast_and_more"), 0);
    // Nine characters fill this field exactly, so no zero ends the name and the field's width has
    // to. Packing and unpacking need the same width, because the stream starts right behind the
    // field, here at 4 + 4 + 9 = 17.
    compressor.packerNameSize = 9;
    ASSERT_GT(compressor.PackMemory(source2, blob2, "zlib_fast"), 0);
    EXPECT_EQ(std::string(blob2.data + 8, 9), "zlib_fast");
    EXPECT_EQ(compressor.UnpackMemory(blob2.data, blob2.size, target, false), 1500);
}

}  // namespace
