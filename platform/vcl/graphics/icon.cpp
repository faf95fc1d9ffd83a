/*
 * Reads the first image of an icon file into a colour array and a mask, and draws it pixel by
 * pixel. LoadFromFile gathers the bytes and LoadFromBytes checks them, wraps the colour part as a
 * BMP for DecodeBmp and unpacks the mask itself. Draw then scales both to the target rectangle and
 * leaves masked pixels untouched.
 */
#include "icon.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/text/paths.h"
#include "bmp_codec.h"

namespace {

constexpr size_t kIconDirSize = 6;
constexpr size_t kIconEntrySize = 16;
constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kMaxIconFile = 4u << 20;

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The top byte is widened to unsigned before its shift, since shifting a value of 0x80 or more by
// 24 would overflow an int.
uint32_t Dword(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24); }
void PutDword(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Swaps red and blue, from 0x00RRGGBB to TColor's 0x00BBGGRR: 0xFF8000 becomes 0x0080FF.
TColor ColorOfPixel(uint32_t rgb) { return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)); }

[[noreturn]] void Refuse() { throw EInvalidGraphic("Icon image is not valid"); }

}  // namespace

void TIcon::LoadFromFile(const AnsiString& fileName) {
    std::ifstream in(winpath::ForOpening(fileName.str()), std::ios::binary);
    if (!in) throw EInvalidGraphic("Cannot open file");
    std::vector<uint8_t> bytes(kMaxIconFile);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    LoadFromBytes(bytes.data(), bytes.size());
}

void TIcon::LoadFromBytes(const uint8_t* data, size_t size) {
    if (size < kIconDirSize + kIconEntrySize || Word(data) != 0 || Word(data + 2) != 1 || Word(data + 4) == 0) Refuse();
    const uint8_t* entry = data + kIconDirSize;
    const size_t length = Dword(entry + 8);
    const size_t offset = Dword(entry + 12);
    // Comparing length with size - offset, after offset is known to fit, avoids a sum that could
    // wrap. The 40 bytes cover the header fields read below.
    if (offset > size || length > size - offset || length < 40) Refuse();
    const uint8_t* dib = data + offset;
    const uint32_t headerSize = Dword(dib);
    const int32_t width = static_cast<int32_t>(Dword(dib + 4));
    const int32_t doubledHeight = static_cast<int32_t>(Dword(dib + 8));
    const uint16_t bitsPerPixel = Word(dib + 14);
    const uint32_t compression = Dword(dib + 16);
    const uint32_t colorsUsed = Dword(dib + 32);
    if (headerSize < 40 || headerSize > length || width <= 0 || width > kIconMaxSide || doubledHeight <= 0 ||
        doubledHeight > 2 * kIconMaxSide || doubledHeight % 2 != 0 || colorsUsed > 256)
        Refuse();
    // The stored height counts the colour rows and the mask rows together, so a 32-pixel icon
    // stores 64.
    const int height = doubledHeight / 2;
    size_t paletteBytes = 0;
    if (bitsPerPixel <= 8) paletteBytes = 4u * (colorsUsed ? colorsUsed : (1u << bitsPerPixel));
    else if (compression == 3) paletteBytes = 12;
    // Rows are padded to four bytes. For 32 x 32 at 4 bits with a 40-byte header and 16 colours,
    // colour rows take 16 bytes and mask rows 4, so colours start at 104 and the mask at 616.
    const size_t colorRow = ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4;
    const size_t maskRow = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t colorStart = headerSize + paletteBytes;
    const size_t maskStart = colorStart + colorRow * static_cast<size_t>(height);
    if (bitsPerPixel == 0 || colorStart > length || maskStart > length) Refuse();

    // The colour picture is read as a bottom-up BMP of half the stored height.
    std::vector<uint8_t> bmp(kBmpFileHeaderSize + maskStart);
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutDword(&bmp[2], static_cast<uint32_t>(bmp.size()));
    PutDword(&bmp[10], static_cast<uint32_t>(kBmpFileHeaderSize + colorStart));
    std::memcpy(&bmp[kBmpFileHeaderSize], dib, maskStart);
    PutDword(&bmp[kBmpFileHeaderSize + 8], static_cast<uint32_t>(height));
    BmpImage image;
    std::string error;
    if (!DecodeBmp(bmp.data(), bmp.size(), image, error)) Refuse();

    // The AND mask follows, bottom row first; an icon without one is opaque.
    std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (length - maskStart >= maskRow * static_cast<size_t>(height))
        for (int y = 0; y < height; ++y) {
            // Mask rows are stored bottom up, so y = 0 reads the last one. The leftmost pixel is
            // the highest bit: x = 10 is bit 5 of byte 1.
            const uint8_t* row = dib + maskStart + maskRow * static_cast<size_t>(height - 1 - y);
            for (int x = 0; x < width; ++x)
                mask[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = (row[x / 8] >> (7 - x % 8)) & 1;
        }
    // The members change only after the checks and the decoding have passed, so a refused file
    // leaves the previous icon in place.
    width_ = width;
    height_ = height;
    pixels_.assign(image.pixels.size(), 0);
    std::transform(image.pixels.begin(), image.pixels.end(), pixels_.begin(), ColorOfPixel);
    mask_ = std::move(mask);
    Changed();
}

void TIcon::SaveToFile(const AnsiString& fileName) {
    (void)fileName;
    throw EInvalidGraphic("Icons cannot be written");
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect) {
    const int w = rect.Right - rect.Left;
    const int h = rect.Bottom - rect.Top;
    if (width_ == 0 || height_ == 0 || w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Picks the nearest source pixel at or before the scaled position: drawing 32 pixels
            // into 16 maps x = 5 to 10. The 64-bit product cannot overflow, and x < w keeps the
            // result below width_.
            const int sx = static_cast<int>(static_cast<int64_t>(x) * width_ / w);
            const int sy = static_cast<int>(static_cast<int64_t>(y) * height_ / h);
            if (TransparentAt(sx, sy)) continue;
            canvas.SetPixel(rect.Left + x, rect.Top + y, PixelAt(sx, sy));
        }
}
