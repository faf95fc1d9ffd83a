/*
 * Measures text and draws the edge of fields; each measuring call makes its own memory DC and
 * frees it once the canvas on it is gone.
 */
#include "control_parts.h"
#include "panel.h"

SIZE MeasureText(const TFont& font, const AnsiString& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size{};
    {
        TCanvas canvas(dc);
        canvas.Font = font;
        // Empty text still gets the height of a line, measured from "Wg".
        size = {canvas.TextWidth(text), canvas.TextHeight(text.IsEmpty() ? AnsiString("Wg") : text)};
    }
    DeleteDC(dc);
    return size;
}

void MeasureCharWidths(const TFont& font, int (&widths)[256]) {
    HDC dc = CreateCompatibleDC(nullptr);
    {
        TCanvas canvas(dc);
        canvas.Font = font;
        for (int byte = 0; byte < 256; ++byte) widths[byte] = canvas.TextWidth(AnsiString(static_cast<char>(byte)));
    }
    DeleteDC(dc);
}

void DrawSunkenEdge(TCanvas& canvas, TRect& rect) {
    Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
    // Drawn within the first frame, since Frame3D shrinks rect.
    Frame3D(canvas, rect, SystemColor(21), SystemColor(22), 1);  // COLOR_3DDKSHADOW, COLOR_3DLIGHT
}
