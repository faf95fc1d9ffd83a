#pragma once
// Pictures checked against golden PNG files. Setting BROVANTA_UPDATE_GOLDEN writes the
// pictures instead (look at them before committing).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/system/win_types.h"

namespace testing_support {

// The top-left width × height pixels of a top-level window's surface, 0x00RRGGBB, row by row;
// empty when the window has no surface.
std::vector<uint32_t> WindowSurfacePicture(HWND window, int width, int height);

struct GoldenComparison {
    bool written = false;  // BROVANTA_UPDATE_GOLDEN was set: the picture became the golden one
    std::string error;     // the golden picture cannot be read or has another size
    int differing = 0;     // pixels that are not exactly the golden ones
};

// Switches the test font on for a golden test and off again however the test ends (a failed
// assertion returns early), so that the tests after it draw with the usual fonts.
class TestFontScope {
public:
    TestFontScope();
    ~TestFontScope();
    TestFontScope(const TestFontScope&) = delete;
    TestFontScope& operator=(const TestFontScope&) = delete;
};

// Compares picture (width × height, 0x00RRGGBB) with the golden PNG at path, pixel for pixel.
GoldenComparison CompareWithGolden(const std::string& path, int width, int height,
                                   const std::vector<uint32_t>& picture);

}  // namespace testing_support
