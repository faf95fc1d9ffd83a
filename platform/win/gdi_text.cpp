// Text output and measuring over the realised fonts.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/gdi_fonts.h"
#include "platform/win/gdi_pixels.h"

using namespace gdi_internal;

namespace {

// Looks the selected font up again at each call. The result is null when the DC's font handle
// names no font object, and the callers turn that into FALSE or 0.
const LOGFONTA* FontOf(const DeviceContext& d) {
    GdiObject* o = FindKind(d.font, OBJ_FONT);
    return o ? &o->font : nullptr;
}

// The left offset of each byte from the start of the run, and the run's width.
int Layout(const RealFont& font, std::string_view bytes, int extra, const int* dx, std::vector<int>& offsets) {
    offsets.resize(bytes.size());
    int pen = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        offsets[i] = pen;
        // Caller-given distances replace both the font's advance and extra. With advances 7 and 5
        // and extra 1 the offsets are 0 and 8 and the width is 14; with dx {10, 10} they are 0 and
        // 10 and the width is 20. The cast keeps bytes from 0x80 up from becoming negative
        // indexes.
        pen += dx ? dx[i] : font.advance[static_cast<unsigned char>(bytes[i])] + extra;
    }
    return pen;
}

}  // namespace

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
    DeviceContext* d = FindDC(dc);
    const LOGFONTA* font = d ? FontOf(*d) : nullptr;
    // A null text is accepted with count 0; the width is then 0 and the height still that of a
    // line.
    if (!font || !size || count < 0 || (count > 0 && !text)) return FALSE;
    const RealFont& real = Realize(*font);
    std::vector<int> offsets;
    size->cx = Layout(real, {text ? text : "", static_cast<size_t>(count)}, d->charExtra, nullptr, offsets);
    size->cy = real.ascent + real.descent;
    return TRUE;
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, int* widths) {
    DeviceContext* d = FindDC(dc);
    const LOGFONTA* font = d ? FontOf(*d) : nullptr;
    // The bound on last keeps the index within the byte range.
    if (!font || !widths || first > last || last > 255) return FALSE;
    const RealFont& real = Realize(*font);
    // widths needs last - first + 1 entries: 'A' to 'C' fills widths[0] to widths[2]. The DC's
    // charExtra is not added here, unlike in GetTextExtentPoint32A.
    for (UINT c = first; c <= last; ++c) widths[c - first] = real.advance[c];
    return TRUE;
}

int GetTextFaceA(HDC dc, int size, LPSTR name) {
    DeviceContext* d = FindDC(dc);
    const LOGFONTA* font = d ? FontOf(*d) : nullptr;
    if (!font || size <= 0 || !name) return 0;
    // strnlen stops at the array's end if the name has no zero, and size - 1 keeps room for one.
    // "Arial" with size 4 gives "Ari" and returns 3.
    size_t length = std::min<size_t>(strnlen(font->lfFaceName, LF_FACESIZE), static_cast<size_t>(size - 1));
    std::memcpy(name, font->lfFaceName, length);
    name[length] = '\0';
    return static_cast<int>(length);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx) {
    DeviceContext* d = FindDC(dc);
    const LOGFONTA* font = d ? FontOf(*d) : nullptr;
    if (!font || (count > 0 && !text)) return FALSE;
    const RealFont& real = Realize(*font);
    std::vector<int> offsets;
    int width = Layout(real, {text ? text : "", count}, d->charExtra, dx, offsets);
    RECT cell{x, y, x + width, y + real.ascent + real.descent};
    {
        // Backgrounds are copied, whatever the DC's mix mode.
        PixelWriter w(dc);
        if (!w.Valid()) return FALSE;
        uint32_t bk = PixelOf(d->bkColor);
        // This fill covers the caller's rectangle whatever the text's width, so a call with count
        // 0 can be used just to paint a rectangle.
        if ((options & ETO_OPAQUE) && rect) w.ForEach(*rect, [&](uint32_t& p, int, int) { p = bk; });
        if (d->bkMode == OPAQUE) {
            RECT box = (options & ETO_CLIPPED) && rect ? Intersect(cell, *rect) : cell;
            w.ForEach(box, [&](uint32_t& p, int, int) { p = bk; });
        }
    }
    // Glyphs are drawn in surface coordinates.
    Surface* surface = SurfaceOf(*d);
    Region clip = DrawableArea(*d, *surface);
    if ((options & ETO_CLIPPED) && rect) {
        // The rectangle comes in DC coordinates, so it is shifted to match the clip: with origin
        // (10, 20), {0, 0, 50, 12} becomes {10, 20, 60, 32}.
        RECT moved{rect->left + d->origin.x, rect->top + d->origin.y, rect->right + d->origin.x,
                   rect->bottom + d->origin.y};
        Region cut;
        for (const RECT& r : clip)
            if (RECT c = Intersect(r, moved); !IsEmpty(c)) cut.push_back(c);
        clip = std::move(cut);
    }
    real.Draw(*surface, clip, x + d->origin.x, y + d->origin.y, {text ? text : "", count}, offsets.data(),
              PixelOf(d->textColor));
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    // Tested before the cast, which would turn -1 into 4294967295.
    if (count < 0) return FALSE;
    return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}
