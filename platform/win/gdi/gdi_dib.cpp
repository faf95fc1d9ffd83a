// DIB sections and scrolling a DC's pixels.
#include <algorithm>
#include <vector>

#include "gdi_pixels.h"

using namespace gdi_internal;

static_assert(sizeof(BITMAPINFOHEADER) == 40, "the header is read as Win32 lays it out");

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    // The largest side a Cairo image surface takes.
    constexpr LONG kMaxSide = 32767;
    // Cleared first, so each refusal below leaves the caller a null pointer.
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Widened before the sign is dropped: a biHeight of -2147483648 has no positive 32-bit
    // counterpart, but becomes 2147483648 here and is refused as above kMaxSide.
    long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biWidth > kMaxSide || height <= 0 ||
        height > kMaxSide || h.biPlanes != 1 || h.biCompression != BI_RGB ||
        (h.biBitCount != 16 && h.biBitCount != 32))
        return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = OBJ_BITMAP;
    o->bitmap = std::make_unique<Surface>(h.biWidth, static_cast<int>(height), h.biBitCount, h.biHeight > 0);
    if (cairo_surface_status(o->bitmap->image) != CAIRO_STATUS_SUCCESS) return nullptr;
    // Taken before o is moved away; the surface sits behind its own unique_ptr, so the move leaves
    // it and its bits where they are.
    void* data = o->bitmap->bits.data();
    HBITMAP made = static_cast<HBITMAP>(AddObject(std::move(o)));
    if (bits) *bits = data;
    return made;
}

namespace {
// r less m, as up to four bands.
Region Subtract(const RECT& r, const RECT& m) {
    RECT cut = Intersect(r, m);
    if (IsEmpty(cut)) return IsEmpty(r) ? Region{} : Region{r};
    Region out;
    // For r {0,0,10,10} and m {2,3,5,6} the bands are {0,0,10,3} above, {0,6,10,10} below,
    // {0,3,2,6} left and {5,3,10,6} right. The side bands span only the height of cut, so no pixel
    // is in two bands.
    for (RECT band : {RECT{r.left, r.top, r.right, cut.top}, RECT{r.left, cut.bottom, r.right, r.bottom},
                      RECT{r.left, cut.top, cut.left, cut.bottom}, RECT{cut.right, cut.top, r.right, cut.bottom}})
        if (!IsEmpty(band)) out.push_back(band);
    return out;
}
}  // namespace

BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect) {
    PixelWriter w(dc);
    if (!w.Valid()) return FALSE;
    RECT whole = w.Whole();
    RECT source = Intersect(scroll ? *scroll : whole, whole);
    RECT limit = clip ? Intersect(*clip, whole) : whole;
    // Pixels are read before any is written, so overlapping moves are exact.
    int sw = std::max<int>(source.right - source.left, 0), sh = std::max<int>(source.bottom - source.top, 0);
    std::vector<uint32_t> copy(static_cast<size_t>(sw) * sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) copy[static_cast<size_t>(y) * sw + x] = w.At(source.left + x, source.top + y);
    RECT moved{source.left + dx, source.top + dy, source.right + dx, source.bottom + dy};
    // Written pixels lie inside moved, which has the size of source, so the index stays inside
    // copy.
    w.ForEach(Intersect(moved, limit), [&](uint32_t& pixel, int x, int y) {
        pixel = copy[static_cast<size_t>(y - moved.top) * sw + (x - moved.left)];
    });
    // Scrolling {0,0,100,50} by dy = -10 gives moved {0,-10,100,40} and leaves {0,40,100,50}
    // uncovered. Those pixels keep their old values here.
    Region uncovered = Subtract(Intersect(source, limit), moved);
    if (updateRect) {
        *updateRect = {};
        // The first band replaces the empty rectangle instead of joining it, which would stretch
        // the bounds to (0, 0).
        for (const RECT& r : uncovered) {
            if (IsEmpty(*updateRect)) *updateRect = r;
            else *updateRect = {std::min(updateRect->left, r.left), std::min(updateRect->top, r.top),
                                std::max(updateRect->right, r.right), std::max(updateRect->bottom, r.bottom)};
        }
    }
    if (GdiObject* region = FindKind(update, OBJ_REGION)) region->region = uncovered;
    return TRUE;
}
