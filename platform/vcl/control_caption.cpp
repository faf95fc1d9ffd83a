/*
 * Measures a text through a canvas on a temporary memory DC; an empty text still gets a line's
 * height.
 */
#include "platform/vcl/control_caption.h"
#include "platform/vcl/graphics.h"

SIZE MeasureText(const TFont& font, const AnsiString& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size{};
    {
        // The inner block ends the canvas before its DC is deleted.
        TCanvas canvas(dc);
        canvas.Font = font;
        size = {canvas.TextWidth(text), canvas.TextHeight(text.IsEmpty() ? AnsiString("Wg") : text)};
    }
    DeleteDC(dc);
    return size;
}
