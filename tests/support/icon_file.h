/*
 * Builds a whole icon file in memory: first the bitmap (header, colour rows, mask rows), then the
 * directory in front of it, since the directory must state the bitmap's size. Both inputs are read
 * as y * width + x, so each needs width * height entries.
 */
#pragma once
// Icon files made by the tests: one 24-bpp picture with its AND mask.
#include <cstdint>
#include <vector>

namespace testing_support {

// pixels: width x height 0x00RRGGBB, top row first; hidden: 1 where the mask leaves a pixel out.
inline std::vector<uint8_t> MakeIconFile(int width, int height, const std::vector<uint32_t>& pixels,
                                         const std::vector<uint8_t>& hidden) {
    auto put16 = [](std::vector<uint8_t>& b, uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](std::vector<uint8_t>& b, uint32_t v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    // Rows are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes of colour and gets (72
    // + 31) / 32 * 4 = 12.
    const uint32_t colorRow = ((static_cast<uint32_t>(width) * 24 + 31) / 32) * 4;
    const uint32_t maskRow = ((static_cast<uint32_t>(width) + 31) / 32) * 4;
    std::vector<uint8_t> dib;
    put32(dib, 40);
    put32(dib, static_cast<uint32_t>(width));
    // An icon's bitmap header counts the colour rows and the mask rows together, hence twice the
    // height.
    put32(dib, static_cast<uint32_t>(2 * height));
    put16(dib, 1);
    put16(dib, 24);
    for (int i = 0; i < 6; ++i) put32(dib, 0);
    // Bitmap rows run from the bottom up, the input from the top down. Each pixel is stored blue,
    // green, red.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(colorRow, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y * width + x)];
            row[static_cast<size_t>(3 * x)] = static_cast<uint8_t>(p);
            row[static_cast<size_t>(3 * x + 1)] = static_cast<uint8_t>(p >> 8);
            row[static_cast<size_t>(3 * x + 2)] = static_cast<uint8_t>(p >> 16);
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < width; ++x)
            if (hidden[static_cast<size_t>(y * width + x)]) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        dib.insert(dib.end(), row.begin(), row.end());
    }
    std::vector<uint8_t> file;
    put16(file, 0);
    put16(file, 1);
    put16(file, 1);
    // One byte per side: 256 is stored as 0, which the format reads as 256.
    file.push_back(static_cast<uint8_t>(width));
    file.push_back(static_cast<uint8_t>(height));
    file.push_back(0);
    file.push_back(0);
    put16(file, 1);
    put16(file, 24);
    put32(file, static_cast<uint32_t>(dib.size()));
    // The bitmap's offset: 6 bytes of file header and one 16-byte entry.
    put32(file, 22);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

}  // namespace testing_support
