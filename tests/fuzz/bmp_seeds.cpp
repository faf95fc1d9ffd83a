// Writes the seed files of the BMP fuzz target: a 24-bpp file from the writer, and the same
// pixels as 1, 8, 16 (5-5-5 and bit fields) and 32 bpp, bottom-up and top-down.
// Usage: bmp_seeds <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/vcl/graphics/bmp_codec.h"

namespace {

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    if (b.size() < at + bytes) b.resize(at + bytes);
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A file with a 40-byte header, extra words (palette or masks) and rows of bytes.
std::vector<uint8_t> File(int bpp, int width, int height, uint32_t compression, const std::vector<uint32_t>& extra,
                          const std::vector<uint8_t>& rows) {
    const uint32_t offset = 54 + static_cast<uint32_t>(extra.size()) * 4;
    std::vector<uint8_t> b(offset);
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, offset + static_cast<uint32_t>(rows.size()), 4);
    Put(b, 10, offset, 4);
    Put(b, 14, 40, 4);
    Put(b, 18, static_cast<uint32_t>(width), 4);
    Put(b, 22, static_cast<uint32_t>(height), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, static_cast<uint32_t>(bpp), 2);
    Put(b, 30, compression, 4);
    for (size_t i = 0; i < extra.size(); ++i) Put(b, 54 + 4 * i, extra[i], 4);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = argv[1];
    BmpImage image{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0, 0xFFFFFF, 0x808080}, false};
    bool ok = Write(folder + "/rgb24.bmp", EncodeBmp(image));
    ok = Write(folder + "/mono.bmp", File(1, 3, 2, 0, {0, 0xFFFFFF}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0})) && ok;
    ok = Write(folder + "/pal8.bmp", File(8, 3, -2, 0, {0xFF0000, 0xFF00, 0xFF}, {0, 1, 2, 0, 2, 1, 0, 0})) && ok;
    ok = Write(folder + "/rgb555.bmp", File(16, 2, 1, 0, {}, {0x1F, 0x7C, 0xE0, 0x03})) && ok;
    ok = Write(folder + "/rgb565.bmp", File(16, 2, 1, 3, {0xF800, 0x07E0, 0x1F}, {0x1F, 0xF8, 0xE0, 0x07})) && ok;
    ok = Write(folder + "/rgb32.bmp", File(32, 1, 2, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0})) && ok;
    return ok ? 0 : 1;
}
