// libFuzzer target over the BMP reader: whatever it accepts must have the size it says and
// must write and read back with the same pixels.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/vcl/graphics/bmp_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BmpImage image;
    std::string error;
    if (!DecodeBmp(data, size, image, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        std::abort();
    const std::vector<uint8_t> written = EncodeBmp(image);
    BmpImage again;
    if (!DecodeBmp(written.data(), written.size(), again, error) || again.pixels != image.pixels) std::abort();
    return 0;
}
