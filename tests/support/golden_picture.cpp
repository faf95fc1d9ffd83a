/*
 * Copies the pixels of a window's surface and compares them with a stored PNG, or replaces the PNG
 * when the update variable is set. WindowSurfacePicture reports failure as an empty picture, which
 * CompareWithGolden turns into an error text. A match therefore means an empty error as well as no
 * differing pixels.
 */
#include "golden_picture.h"

#include <cstdlib>

#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/gdi/gdi_png.h"
#include "platform/win/windows/window_surface.h"

namespace testing_support {

TestFontScope::TestFontScope() { UseTestFont(true); }

TestFontScope::~TestFontScope() { UseTestFont(false); }

std::vector<uint32_t> WindowSurfacePicture(HWND window, int width, int height) {
    WindowPixels p{};
    // A surface smaller than asked for also gives an empty picture; a larger one is cropped.
    if (!GetWindowSurfacePixels(window, &p) || p.width < width || p.height < height) return {};
    std::vector<uint32_t> picture;
    picture.reserve(static_cast<size_t>(width) * height);
    // Rows may be wider than the picture, so each starts at its stride, divided by 4 for 32-bit
    // pixels. The top byte is masked off.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.push_back(p.data[y * p.strideBytes / 4 + x] & 0xFFFFFFu);
    return picture;
}

GoldenComparison CompareWithGolden(const std::string& path, int width, int height,
                                   const std::vector<uint32_t>& picture) {
    GoldenComparison result;
    // Checked before the update branch, so that a failed capture cannot replace a golden file.
    if (picture.size() != static_cast<size_t>(width) * height) {
        result.error = "no picture of " + std::to_string(width) + " x " + std::to_string(height) + " was drawn";
        return result;
    }
    // Being set is enough, whatever the value.
    if (std::getenv("BROVANTA_UPDATE_GOLDEN")) {
        result.written = WritePngFile(path, width, height, picture.data());
        if (!result.written) result.error = "cannot write " + path;
        return result;
    }
    int storedWidth = 0, storedHeight = 0;
    std::vector<uint32_t> stored;
    if (!ReadPngFile(path, storedWidth, storedHeight, stored, int64_t{width} * height)) {
        result.error = "cannot read " + path;
    } else if (storedWidth != width || storedHeight != height) {
        result.error = path + " is " + std::to_string(storedWidth) + " x " + std::to_string(storedHeight);
    } else {
        for (size_t i = 0; i < picture.size(); ++i) result.differing += picture[i] != (stored[i] & 0xFFFFFFu) ? 1 : 0;
    }
    return result;
}

}  // namespace testing_support
