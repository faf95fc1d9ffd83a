#include "control_parts.h"
#include "panel.h"

SIZE MeasureText(const TFont& font, const AnsiString& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size{};
    {
        TCanvas canvas(dc);
        canvas.Font = font;
        size = {canvas.TextWidth(text), canvas.TextHeight(text.IsEmpty() ? AnsiString("Wg") : text)};
    }
    DeleteDC(dc);
    return size;
}

void DrawSunkenEdge(TCanvas& canvas, TRect& rect) {
    Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
    Frame3D(canvas, rect, SystemColor(21), SystemColor(22), 1);  // COLOR_3DDKSHADOW, COLOR_3DLIGHT
}
