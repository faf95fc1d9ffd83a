/*
 * Converts between BMP file bytes and a top-down array of 0x00RRGGBB pixels. Decoding moves a
 * cursor past the header, the bit masks and the palette, checking each part against the bytes left
 * before reading it, and then unpacks the rows into a local image. The caller's image is replaced
 * only on success; a refusal sets the error text instead. Encoding writes one fixed layout,
 * whatever the depth of the file the image came from.
 */
#include "bmp_codec.h"

#include <algorithm>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBitfieldsInHeaderSize = 52;  // the first header size holding the masks
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Values are assembled byte by byte, low byte first, so neither alignment nor the host's byte
// order matters. There is no bounds check here; the caller must have proved that the bytes exist.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    // Widened before shifting, since a top byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// One colour component under a bit mask, as 8 bits: narrower fields widen by shifting
// (5 bits x 8, as the 16-bit DIB sections do), wider ones keep their top 8 bits.
struct Field {
    int shift = 0;
    int bits = 0;
    // Finds the lowest run of set bits: 0x7C00 gives shift 10 and bits 5. An empty mask returns
    // early, as the first loop would never end on it, and leaves a field that reads as 0.
    explicit Field(uint32_t mask) {
        if (mask == 0) return;
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1) {
            mask >>= 1;
            ++bits;
        }
    }
    uint32_t Of(uint32_t v) const {
        if (bits == 0) return 0;
        // A 32-bit field takes 0 - 1, all ones, because shifting a 32-bit value by 32 is
        // undefined.
        uint32_t value = (v >> shift) & ((bits >= 32 ? 0u : (1u << bits)) - 1u);
        // A full 5-bit field gives 31 << 3 = 248, not 255; a full 10-bit field gives 1023 >> 2 =
        // 255.
        return bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
    }
};

bool Refuse(std::string& error, const char* why) {
    error = why;
    return false;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, BmpImage& image, std::string& error) {
    // At least 26 bytes are needed, which covers every core header field read below.
    if (!data || size < kFileHeaderSize + kCoreHeaderSize || data[0] != 'B' || data[1] != 'M')
        return Refuse(error, "not a BMP file");
    const uint32_t pixelOffset = U32(data + 10);
    const uint8_t* h = data + kFileHeaderSize;
    const uint32_t headerSize = U32(h);
    // An info header must be at least 40 bytes and lie wholly within the data. That makes the
    // fields below readable and keeps the cursor from passing size, so later size - cursor
    // subtractions cannot wrap.
    if (headerSize != kCoreHeaderSize && (headerSize < kInfoHeaderSize || headerSize > size - kFileHeaderSize))
        return Refuse(error, "unknown BMP header");
    int64_t width, height;
    uint32_t planes, bpp, compression = kBiRgb, colorsUsed = 0;
    const bool core = headerSize == kCoreHeaderSize;
    if (core) {
        width = U16(h + 4);
        height = U16(h + 6);
        planes = U16(h + 8);
        bpp = U16(h + 10);
    } else {
        width = static_cast<int32_t>(U32(h + 4));
        height = static_cast<int32_t>(U32(h + 8));
        planes = U16(h + 12);
        bpp = U16(h + 14);
        compression = U32(h + 16);
        colorsUsed = U32(h + 32);
    }
    const bool topDown = height < 0;
    // Held in 64 bits, so even the lowest 32-bit height can be negated.
    height = std::abs(height);
    if (planes != 1) return Refuse(error, "BMP with more than one plane");
    // The side limits are tested before the product, which therefore stays far within 64 bits.
    // Later size arithmetic relies on these limits.
    if (width <= 0 || height <= 0 || width > kBmpMaxSide || height > kBmpMaxSide || width * height > kBmpMaxPixels)
        return Refuse(error, "BMP size out of range");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Refuse(error, "unsupported BMP bit depth");
    if (compression != kBiRgb && !(compression == kBiBitfields && (bpp == 16 || bpp == 32)))
        return Refuse(error, "compressed BMP");

    size_t cursor = kFileHeaderSize + headerSize;
    // Default masks for 16 bpp, five bits per component; 32 bpp replaces them with one byte each.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (compression == kBiBitfields) {
        const uint8_t* m = h + kInfoHeaderSize;
        // A header of 52 bytes or more holds the masks itself at offset 40. With a shorter one
        // they follow the header, and the cursor must step over them.
        if (headerSize < kBitfieldsInHeaderSize) {
            if (size - cursor < 12) return Refuse(error, "BMP bit fields cut short");
            m = data + cursor;
            cursor += 12;
        }
        for (int i = 0; i < 3; ++i) masks[i] = U32(m + 4 * i);
    }
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        const uint32_t capacity = 1u << bpp;
        const size_t entry = core ? 3 : 4;
        // Without a count the palette fills what lies before the pixels, up to its capacity.
        const size_t room = pixelOffset > cursor ? (std::min<size_t>(pixelOffset, size) - cursor) / entry : 0;
        const uint32_t count = colorsUsed == 0 ? static_cast<uint32_t>(std::min<size_t>(capacity, room)) : colorsUsed;
        if (count > capacity) return Refuse(error, "BMP palette too large");
        // Compares by division, so a count from the file is never multiplied before it is known to
        // fit.
        if ((size - cursor) / entry < count) return Refuse(error, "BMP palette cut short");
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = data + cursor + i * entry;
            palette.push_back((static_cast<uint32_t>(e[2]) << 16) | (static_cast<uint32_t>(e[1]) << 8) | e[0]);
        }
        cursor += count * entry;
    }
    // Rows are padded to whole 4-byte units: 3 pixels at 24 bpp are 72 bits, and (72 + 31) / 32 *
    // 4 = 12 bytes.
    const size_t stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
    // Pixels may not overlap the headers or palette, and every row must be present with its
    // padding. Width is at least 1, so stride is not zero.
    if (pixelOffset < cursor || pixelOffset > size || (size - pixelOffset) / stride < static_cast<size_t>(height))
        return Refuse(error, "BMP pixels cut short");

    const Field red(masks[0]), green(masks[1]), blue(masks[2]);
    BmpImage out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.monochrome = bpp == 1;
    out.pixels.resize(static_cast<size_t>(width * height));
    for (int64_t y = 0; y < height; ++y) {
        // Bottom-up files store the last row first: with height 3, output row 0 comes from file
        // row 2.
        const uint8_t* row = data + pixelOffset + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        uint32_t* target = out.pixels.data() + y * width;
        for (int64_t x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                const size_t bit = static_cast<size_t>(x) * bpp;
                // The leftmost pixel sits in the highest bits. At 4 bpp, x = 1 starts at bit 4, so
                // the shift is 8 - 4 - 4 = 0 and the low half of the byte is taken.
                const uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                pixel = index < palette.size() ? palette[index] : 0;  // an index past the palette is black
                break;
            }
            case 24: pixel = (static_cast<uint32_t>(row[3 * x + 2]) << 16) | (row[3 * x + 1] << 8) | row[3 * x]; break;
            default: {
                const uint32_t v = bpp == 16 ? U16(row + 2 * x) : U32(row + 4 * x);
                pixel = (red.Of(v) << 16) | (green.Of(v) << 8) | blue.Of(v);
                break;
            }
            }
            target[x] = pixel;
        }
    }
    image = std::move(out);
    return true;
}

// The caller must supply width * height pixels; this is not checked. A 3 x 2 image gives a stride
// of 12 and a file of 54 + 24 = 78 bytes.
std::vector<uint8_t> EncodeBmp(const BmpImage& image) {
    const size_t stride = (static_cast<size_t>(image.width) * 24 + 31) / 32 * 4;
    const size_t pixelBytes = stride * static_cast<size_t>(image.height);
    const uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
    std::vector<uint8_t> out;
    out.reserve(offset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(offset + pixelBytes));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<uint32_t>(image.width));
    // A positive height marks the rows as bottom-up, which the loop below must match.
    Put32(out, static_cast<uint32_t>(image.height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, kBiRgb);
    Put32(out, static_cast<uint32_t>(pixelBytes));
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution and palette counts
    for (int y = image.height - 1; y >= 0; --y) {
        const uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            out.push_back(static_cast<uint8_t>(row[x]));
            out.push_back(static_cast<uint8_t>(row[x] >> 8));
            out.push_back(static_cast<uint8_t>(row[x] >> 16));
        }
        // Pads the row with zeros up to the stride, 12 - 9 = 3 bytes for a width of 3.
        out.resize(out.size() + stride - 3 * static_cast<size_t>(image.width), 0);
    }
    return out;
}
