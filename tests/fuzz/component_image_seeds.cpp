// Writes the seed files of the component-image fuzz target: images of the fixture with its
// parts two and ten deep, with texts, and one that names a read-only property.
// Usage: component_image_seeds <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "component_image_fixture.h"
#include "platform/vcl/core/component_image.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: component_image_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    TFuzzLook shallow(2);
    shallow.color = 255;
    shallow.visible = false;
    shallow.text = "\xC2\xE5\xF0\xF5 \"quoted\"";
    TFuzzLook deep(10);
    deep.text = "deep";
    std::vector<uint8_t> readOnly = WriteComponentImage(TFuzzLook(0));
    const std::vector<uint8_t> kind = {1, 4, 0, 0, 0, 'K', 'i', 'n', 'd', 1, 0, 0, 0, 'x'};
    readOnly.insert(readOnly.end() - 1, kind.begin(), kind.end());
    const bool ok = Write(folder + "/shallow.tci", WriteComponentImage(shallow)) &&
                    Write(folder + "/deep.tci", WriteComponentImage(deep)) &&
                    Write(folder + "/read_only.tci", readOnly);
    return ok ? 0 : 1;
}
