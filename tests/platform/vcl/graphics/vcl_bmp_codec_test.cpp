/*
 * Builds small BMP files byte by byte in memory and checks that DecodeBmp turns them into
 * 0x00RRGGBB pixels, top row first, or refuses them with an error text. Put writes one field and
 * Bmp lays out a whole file with it, so a case needs only its depth, size, colours and row bytes.
 * Most refusal cases damage a single field of one good file. The last test sends an image through
 * EncodeBmp and back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/vcl/graphics/bmp_codec.h"

namespace {

// Writes the low bytes of v least significant first, as BMP fields are stored, and grows the
// buffer with zeros when the field ends past it. Header fields that are skipped therefore read as
// 0.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    if (b.size() < at + bytes) b.resize(at + bytes);
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP with a 40-byte header (12 for core), the palette or masks, then the given row bytes
// (already padded), stored in the order given.
std::vector<uint8_t> Bmp(int bpp, int width, int height, const std::vector<uint32_t>& extra,
                         const std::vector<uint8_t>& rows, uint32_t compression = 0, bool core = false) {
    std::vector<uint8_t> b;
    uint32_t header = core ? 12 : 40;
    size_t entry = core ? 3 : 4;
    uint32_t offset = 14 + header + static_cast<uint32_t>(extra.size() * entry);
    b.push_back('B');
    b.push_back('M');
    Put(b, 2, offset + static_cast<uint32_t>(rows.size()), 4);
    Put(b, 10, offset, 4);
    Put(b, 14, header, 4);
    if (core) {
        Put(b, 18, width, 2);
        Put(b, 20, height, 2);
        Put(b, 22, 1, 2);
        Put(b, 24, bpp, 2);
    } else {
        Put(b, 18, width, 4);
        Put(b, 22, static_cast<uint32_t>(height), 4);
        Put(b, 26, 1, 2);
        Put(b, 28, bpp, 2);
        Put(b, 30, compression, 4);
        // With compression 3 the extra values are channel masks, not colours, so the palette count
        // stays 0.
        Put(b, 46, compression == 3 ? 0 : static_cast<uint32_t>(extra.size()), 4);
    }
    for (size_t i = 0; i < extra.size(); ++i) Put(b, 14 + header + i * entry, extra[i], static_cast<int>(entry));
    // With a 40-byte header and no extra values, the last field written ends at byte 50; this
    // zero-fills up to 54, or the rows would start four bytes early.
    b.resize(offset);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

TEST(BmpCodec, ReadsEveryDepthItTakes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint32_t> pixels;  // top row first
    };
    const uint32_t red = 0xFF0000, blue = 0x0000FF;
    // In the 1 bpp case the first stored row, 0xA0 = 101, is the bottom one; 0x40 = 010 is the
    // top. The 5-5-5 word 0x7C1F has red and blue at 31, and 31 << 3 gives 0xF8: the low bits stay
    // 0.
    std::vector<Case> cases = {
        {"1 bpp bottom-up", Bmp(1, 3, 2, {0, 0xFFFFFF}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}), {0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF}},
        {"4 bpp", Bmp(4, 3, 1, {red, blue}, {0x10, 0x00, 0, 0}), {blue, red, red}},
        {"8 bpp index past the palette", Bmp(8, 2, 1, {red}, {0, 9, 0, 0}), {red, 0}},
        {"16 bpp 5-5-5", Bmp(16, 1, 1, {}, {0x1F, 0x7C, 0, 0}), {0xF800F8}},
        {"16 bpp 5-6-5 fields", Bmp(16, 1, 1, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0, 0}, 3), {0x00FC00}},
        {"24 bpp top-down", Bmp(24, 1, -2, {}, {1, 2, 3, 0, 4, 5, 6, 0}), {0x030201, 0x060504}},
        {"32 bpp", Bmp(32, 1, 1, {}, {1, 2, 3, 99}), {0x030201}},
        {"core header", Bmp(8, 1, 1, {0, 0x123456}, {1, 0, 0, 0}, 0, true), {0x123456}},
    };
    for (const Case& c : cases) {
        BmpImage image;
        std::string error;
        ASSERT_TRUE(DecodeBmp(c.file.data(), c.file.size(), image, error)) << c.name << ": " << error;
        EXPECT_EQ(image.pixels, c.pixels) << c.name;
    }
    BmpImage mono;
    std::string error;
    DecodeBmp(cases[0].file.data(), cases[0].file.size(), mono, error);
    EXPECT_TRUE(mono.monochrome);
}

TEST(BmpCodec, RefusesWhatItCannotReadSafely) {
    // Each row is 2 * 3 = 6 bytes padded to 8, so the file is 54 + 16 = 70 bytes.
    const std::vector<uint8_t> good = Bmp(24, 2, 2, {}, std::vector<uint8_t>(16, 7));
    auto with = [&](size_t at, uint32_t v, int bytes) {
        std::vector<uint8_t> b = good;
        Put(b, at, v, bytes);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // Some values are extreme enough to upset arithmetic: INT32_MIN has no positive counterpart,
    // and 0xFFFFFFF0 plus 16 pixel bytes wraps to 0 in 32 bits, which would look like a place
    // inside the file.
    std::vector<Case> cases = {
        {"empty", {}},
        {"not BM", with(0, 'X', 1)},
        {"pixels cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"huge width", with(18, 0x7FFFFFFF, 4)},
        {"height INT32_MIN", with(22, 0x80000000u, 4)},
        {"zero height", with(22, 0, 4)},
        {"too many pixels", with(18, 30000, 4)},
        {"two planes", with(26, 2, 2)},
        {"bit depth 7", with(28, 7, 2)},
        {"run-length", with(30, 1, 4)},
        {"header past the end", with(14, 0xFFFFFF00u, 4)},
        {"pixel offset past the end", with(10, 0xFFFFFFF0u, 4)},
        {"pixel offset inside the header", with(10, 20, 4)},
        {"palette larger than the depth", Bmp(1, 1, 1, {0, 1, 2}, {0, 0, 0, 0})},
        {"palette cut short", std::vector<uint8_t>(good.begin(), good.begin() + 54)},
        {"bit fields cut short", [] {
             // A file of exactly 54 bytes, so the masks that compression 3 calls for are absent.
             auto b = Bmp(16, 1, 1, {}, {});
             Put(b, 30, 3, 4);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        BmpImage image;
        // Set beforehand so that a decoder filling in the size before it fails is caught.
        image.width = 5;
        std::string error;
        EXPECT_FALSE(DecodeBmp(c.file.data(), c.file.size(), image, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(image.width, 5) << c.name << ": the image is left as it was";
    }
}

TEST(BmpCodec, WritesTwentyFourBitsThatReadBack) {
    BmpImage image{3, 2, {1, 0x020304, 0xFFFFFF, 0x800000, 0, 0x00FF00}, false};
    std::vector<uint8_t> file = EncodeBmp(image);
    // A row is 3 * 3 = 9 bytes, padded to 12.
    EXPECT_EQ(file.size(), 54u + 2 * 12);
    BmpImage back;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), back, error)) << error;
    EXPECT_EQ(back.pixels, image.pixels);
}

}  // namespace
