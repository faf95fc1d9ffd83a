// libFuzzer target over the component-image reader: an image it refuses leaves the object as
// it was; one it reads writes back into an image that reads the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "component_image_fixture.h"
#include "platform/vcl/core/component_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzLook look(10);
    look.text = "before";
    const std::vector<uint8_t> before = WriteComponentImage(look);
    try {
        ReadComponentImage(look, data, size);
    } catch (const EReadError&) {
        if (WriteComponentImage(look) != before) std::abort();
        return 0;
    }
    const std::vector<uint8_t> after = WriteComponentImage(look);
    TFuzzLook again(10);
    ReadComponentImage(again, after.data(), after.size());
    if (WriteComponentImage(again) != after) std::abort();
    return 0;
}
