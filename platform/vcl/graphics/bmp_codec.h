#pragma once
// The BMP file format, read and written field by field. The reader takes untrusted bytes:
// every size and offset is checked against the bytes held, and anything it does not know is
// refused with a reason, never read past the end.
//
// Read: the 12-byte core header and the 40/52/56/108/124-byte info headers; 1, 4 and 8 bpp
// with a palette, 16 bpp (5-5-5, or bit fields), 24 bpp and 32 bpp (plain or bit fields);
// bottom-up and top-down rows. Run-length compression is refused. Written: 24 bpp, bottom-up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BmpImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
    bool monochrome = false;       // a 1-bpp file
};

// The largest image read: 16 M pixels (64 MB of pixels), and the largest side Cairo draws.
constexpr int64_t kBmpMaxPixels = int64_t{1} << 24;
constexpr int kBmpMaxSide = 32767;

// False, with the reason in error, when the bytes are no BMP this reader takes.
bool DecodeBmp(const uint8_t* data, size_t size, BmpImage& image, std::string& error);
std::vector<uint8_t> EncodeBmp(const BmpImage& image);
