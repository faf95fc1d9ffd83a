// libFuzzer target over the cell-text mark-up: the text is measured and then drawn into a
// small surface on the test font. Only crashes, overflows and exceptions count.
#include "cells/drawing/formatted_text.h"
#include "cells/drawing/vcl_display_driver.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_fonts.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool testFont = (UseTestFont(true), true);
    (void)testFont;
    const std::string text(reinterpret_cast<const char*>(data), size);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 64, 24);
    HGDIOBJ old = SelectObject(dc, bitmap);
    {
        CANVASCOMMONSET common;
        VCLDisplayDriver driver;
        driver.common = &common;
        driver.SetCanvas(dc);
        int width = 0, height = 0;
        DrawExtended(driver, vRect<int>(1, 2, 60, 22), qx(text.c_str()), width, height, true, true);
        DrawExtended(driver, vRect<int>(1, 2, 60, 22), qx(text.c_str()), width, height, true, false);
        driver.SetCanvas(nullptr);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
