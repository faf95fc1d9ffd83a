// Filled shapes and pixel operations.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi_pixels.h"
#include "gdi_shape_mask.h"

using namespace gdi_internal;

namespace {

// Puts corners given in either order into left <= right and top <= bottom: (10, 0, 4, 8) becomes
// {4, 0, 10, 8}.
RECT Normalized(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// The colour of a brush handle, which may also be a system colour index + 1 as in Win32.
bool BrushColor(HBRUSH brush, uint32_t& color) {
    constexpr uintptr_t kLastSystemBrush = 31;
    auto value = reinterpret_cast<uintptr_t>(brush);
    // Small values are taken as system colours before any handle lookup: COLOR_BTNFACE + 1 is 16
    // and gives index 15. Zero falls through to the lookup.
    if (value >= 1 && value <= kLastSystemBrush) {
        color = PixelOf(GetSysColor(static_cast<int>(value - 1)));
        return true;
    }
    GdiObject* o = FindKind(brush, OBJ_BRUSH);
    // A hollow brush ends here as an unknown handle does; the shapes take false as "no fill" and
    // go on to their outline.
    if (!o || o->brush.lbStyle != BS_SOLID) return false;
    color = PixelOf(o->brush.lbColor);
    return true;
}

// The pen to outline with, or null when there is none to draw. The style is masked because end cap
// bits share the field: PS_NULL | PS_ENDCAP_FLAT is 0x205 and must still count as PS_NULL. The
// pointer leads into the pen object itself, so it is good only while that object lives.
const LOGPEN* PenOf(const DeviceContext& d) {
    GdiObject* o = FindKind(d.pen, OBJ_PEN);
    return o && (o->pen.lopnStyle & PS_STYLE_MASK) != PS_NULL ? &o->pen : nullptr;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    PixelWriter w(dc);
    if (!w.Valid() || !rect) return 0;
    uint32_t color;
    // A brush that exists but has no solid colour paints nothing and still counts as success; only
    // an unknown handle returns 0.
    if (!BrushColor(brush, color)) return FindKind(brush, OBJ_BRUSH) ? 1 : 0;
    // The colour is stored directly, without the DC's ROP2 mode that Rectangle applies through
    // Mix.
    w.ForEach(*rect, [&](uint32_t& pixel, int, int) { pixel = color; });
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* d = FindDC(dc);
    if (!d) return FALSE;
    RECT r = Normalized(left, top, right, bottom);
    const LOGPEN* pen = PenOf(*d);
    int penWidth = pen ? std::max<int>(pen->lopnWidth.x, 1) : 0;
    uint32_t brush;
    if (BrushColor(d->brush, brush)) {
        PixelWriter w(dc);
        // A one-pixel pen draws the border itself, so the fill stays off it: {0,0,10,10} is filled
        // as {1,1,9,9}. Under R2_XORPEN a border pixel mixed with both brush and pen would come
        // out wrong. Without a pen, or with a wider one, the fill takes the whole rectangle.
        int inset = pen && penWidth == 1 ? 1 : 0;
        RECT inside{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
        int rop2 = d->rop2;
        w.ForEach(inside, [&](uint32_t& pixel, int, int) { pixel = Mix(rop2, pixel, brush); });
    }
    if (!pen || IsEmpty(r)) return TRUE;
    if (penWidth == 1) {
        // The border pixels of [left, right) x [top, bottom), each once.
        POINT outline[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                            {r.left, r.bottom - 1}, {r.left, r.top}};
        // One pixel wide or high, the outline would run back over its own pixels, and an XOR pen
        // would undo itself. A single pass mixes each pixel once, in the plain pen colour whatever
        // the dash style.
        if (r.right - r.left == 1 || r.bottom - r.top == 1) {
            PixelWriter w(dc);
            w.ForEach(r, [&](uint32_t& pixel, int, int) { pixel = Mix(d->rop2, pixel, PixelOf(pen->lopnColor)); });
            return TRUE;
        }
        // Drawing a shape must leave the DC's current position as it was, so it is put back
        // whatever Polyline does with it.
        POINT saved = d->position;
        BOOL ok = Polyline(dc, outline, 5);
        d->position = saved;
        return ok;
    }
    // The path runs through the centres of the border pixels, hence the 0.5, and the stroke
    // spreads to both sides of it. A pen of 3 covers left - 1 to left + 2, so the bounds are
    // widened by the pen width to hold the outer part.
    return PaintShape(dc, {r.left - penWidth, r.top - penWidth, r.right + penWidth, r.bottom + penWidth},
                      PixelOf(pen->lopnColor), [&](cairo_t* cr) {
                          cairo_set_line_width(cr, penWidth);
                          cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
                          cairo_stroke(cr);
                      });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* d = FindDC(dc);
    if (!d) return FALSE;
    RECT r = Normalized(left, top, right, bottom);
    if (IsEmpty(r)) return TRUE;
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    // Builds the path as a unit circle under a scaled matrix. The matrix is restored before the
    // caller strokes, or the pen would be scaled too and vary in width around the oval. The floor
    // of 0.01 covers a pen wider than the shape: a scale of 0 would put the Cairo context into an
    // error state.
    auto oval = [&](cairo_t* cr, double inset) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, std::max(rx - inset, 0.01), std::max(ry - inset, 0.01));
        cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
        cairo_restore(cr);
    };
    uint32_t brush;
    if (BrushColor(d->brush, brush))
        PaintShape(dc, r, brush, [&](cairo_t* cr) {
            oval(cr, 0);
            cairo_fill(cr);
        });
    const LOGPEN* pen = PenOf(*d);
    if (!pen) return TRUE;
    int penWidth = std::max<int>(pen->lopnWidth.x, 1);
    return PaintShape(dc, r, PixelOf(pen->lopnColor), [&](cairo_t* cr) {
        // Half the pen width inwards, so the stroke's outer edge meets the rectangle: in
        // {0,0,20,10} a pen of 2 gives radii 9 and 4, and the stroke reaches 10 and 5.
        oval(cr, penWidth / 2.0);
        cairo_set_line_width(cr, penWidth);
        cairo_stroke(cr);
    });
}

BOOL InvertRect(HDC dc, const RECT* rect) {
    PixelWriter w(dc);
    if (!w.Valid() || !rect) return FALSE;
    // The mask keeps the unused top byte 0, as the pixel format demands: 0xFF0000 becomes
    // 0x00FFFF, and a second call restores it.
    w.ForEach(*rect, [](uint32_t& pixel, int, int) { pixel = ~pixel & 0xFFFFFF; });
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    PixelWriter w(dc);
    if (!w.Valid() || !rect || IsEmpty(*rect)) return FALSE;
    // Every other pixel of the border, inverted: drawing it twice restores the pixels.
    const RECT& r = *rect;
    // Each pixel is tested once, so a corner, which lies on two edges, is not inverted twice.
    w.ForEach(r, [&](uint32_t& pixel, int x, int y) {
        bool border = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
        if (border && ((x + y) & 1) == 0) pixel = ~pixel & 0xFFFFFF;
    });
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    PixelWriter w(dc);
    if (!w.Valid() || !w.Inside(x, y)) return CLR_INVALID;
    w.At(x, y) = PixelOf(color);
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    PixelWriter w(dc);
    if (!w.Valid()) return CLR_INVALID;
    RECT whole = w.Whole();
    if (x < whole.left || y < whole.top || x >= whole.right || y >= whole.bottom) return CLR_INVALID;
    return ColorOf(w.At(x, y));
}

namespace {

// Reads the source rectangle first, so that a copy within one surface is not disturbed by
// its own writes. Destination pixels whose source lies outside the source surface are left as they are.
// key: the source colour left out (0x00RRGGBB), or above 0xFFFFFF for none.
BOOL Blit(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
          DWORD rop, uint32_t key = 0xFFFFFFFF) {
    // An empty copy succeeds without a look at either DC; a negative size is refused, not
    // mirrored.
    if (width <= 0 || height <= 0) return width >= 0 && height >= 0;
    PixelWriter w(destination);
    if (!w.Valid()) return FALSE;
    // Only the part on the destination surface is read and written.
    RECT visible = Intersect({x, y, x + width, y + height}, w.Whole());
    // These three operations use the destination alone, so source may be null for them and its
    // size is not checked.
    bool needsSource = rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
    int vw = std::max<int>(visible.right - visible.left, 0), vh = std::max<int>(visible.bottom - visible.top, 0);
    std::vector<uint32_t> copy;
    std::vector<uint8_t> present;
    if (needsSource) {
        if (sw <= 0 || sh <= 0) return FALSE;
        DeviceContext* sd = FindDC(source);
        Surface* s = sd ? SurfaceOf(*sd) : nullptr;
        if (!s) return FALSE;
        copy.assign(static_cast<size_t>(vw) * vh, 0);
        // Marks which pixels of copy were really read, since 0 in copy is also the colour black.
        present.assign(copy.size(), 0);
        uint32_t* pixels = s->BeginPixels();
        int stride = s->StridePixels();
        // The source is read inside what its DC may touch, at its origin.
        RECT readable = Intersect({0, 0, s->width, s->height}, sd->limited ? sd->limit : RECT{0, 0, s->width, s->height});
        if (sw == width && sh == height) {
            // Unstretched, each row's readable part is one run of the source.
            const int baseX = sx + sd->origin.x + visible.left - x, baseY = sy + sd->origin.y + visible.top - y;
            // Columns of the visible part that have a readable source. With baseX = -3, vw = 10
            // and readable from 0 to 100, first is 3 and end is 10; columns 0 to 2 stay absent.
            // Without overlap first is not below end, and the loop is skipped before a length
            // could go negative.
            const int first = std::clamp<int>(readable.left - baseX, 0, vw), end = std::clamp<int>(readable.right - baseX, 0, vw);
            for (int j = 0; j < vh && first < end; ++j) {
                const int fy = baseY + j;
                if (fy < readable.top || fy >= readable.bottom) continue;
                const size_t row = static_cast<size_t>(j) * vw;
                std::memcpy(&copy[row + first], &pixels[static_cast<size_t>(fy) * stride + baseX + first],
                            static_cast<size_t>(end - first) * sizeof(uint32_t));
                std::fill(present.begin() + static_cast<ptrdiff_t>(row + first), present.begin() + static_cast<ptrdiff_t>(row + end), 1);
            }
        }
        // Runs only for a stretched copy; the unstretched one is already done above.
        for (int j = 0; j < vh && (sw != width || sh != height); ++j) {
            // Nearest source row, rounded down and counted from y, not from visible.top, so
            // clipping does not shift the scale. Stretching 4 rows to 8 reads 0,0,1,1,2,2,3,3;
            // shrinking 8 to 4 reads 0,2,4,6. The 64-bit product cannot overflow.
            int fy = sy + sd->origin.y + static_cast<int>(static_cast<long long>(visible.top + j - y) * sh / height);
            for (int i = 0; i < vw; ++i) {
                int fx = sx + sd->origin.x + static_cast<int>(static_cast<long long>(visible.left + i - x) * sw / width);
                if (fx < readable.left || fy < readable.top || fx >= readable.right || fy >= readable.bottom) continue;
                copy[static_cast<size_t>(j) * vw + i] = pixels[static_cast<size_t>(fy) * stride + fx];
                present[static_cast<size_t>(j) * vw + i] = 1;
            }
        }
    }
    uint32_t brush = 0;
    // MERGECOPY takes the brush of the destination DC; without a solid one the mask is 0 and the
    // copied pixels turn black.
    if (rop == MERGECOPY && !BrushColor(w.Dc().brush, brush)) brush = 0;
    w.ForEach(visible, [&](uint32_t& pixel, int px, int py) {
        size_t i = static_cast<size_t>(py - visible.top) * vw + (px - visible.left);
        // needsSource is tested first because present and copy are empty for the operations
        // without a source.
        if (needsSource && (!present[i] || copy[i] == key)) return;
        switch (rop) {
        case SRCCOPY: pixel = copy[i]; break;
        case SRCINVERT: pixel = (pixel ^ copy[i]) & 0xFFFFFF; break;
        case MERGECOPY: pixel = copy[i] & brush; break;
        case DSTINVERT: pixel = ~pixel & 0xFFFFFF; break;
        case BLACKNESS: pixel = 0; break;
        case WHITENESS: pixel = 0xFFFFFF; break;
        default: break;
        }
    });
    return TRUE;
}

// Asked before Blit, which would leave the pixels alone for another code and still return TRUE.
bool KnownRop(DWORD rop) {
    return rop == SRCCOPY || rop == SRCINVERT || rop == MERGECOPY || rop == DSTINVERT || rop == BLACKNESS ||
           rop == WHITENESS;
}

}  // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    if (!KnownRop(rop)) return FALSE;
    // Passing the same size twice selects the row-by-row copy in Blit.
    return Blit(destination, x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                DWORD rop) {
    if (!KnownRop(rop)) return FALSE;
    return Blit(destination, x, y, width, height, source, sx, sy, sw, sh, rop);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ew, int eh) {
    DeviceContext* d = FindDC(dc);
    if (!d) return FALSE;
    RECT r = Normalized(left, top, right, bottom);
    if (IsEmpty(r)) return TRUE;
    uint32_t brush;
    if (BrushColor(d->brush, brush))
        PaintShape(dc, r, brush, [&](cairo_t* cr) {
            RoundRectPath(cr, r.left, r.top, r.right, r.bottom, ew, eh);
            cairo_fill(cr);
        });
    const LOGPEN* pen = PenOf(*d);
    if (!pen) return TRUE;
    double inset = std::max<int>(pen->lopnWidth.x, 1) / 2.0;
    return PaintShape(dc, r, PixelOf(pen->lopnColor), [&](cairo_t* cr) {
        // The path moves in by half the pen and the corner ellipses shrink by the whole pen,
        // keeping the stroke's outer edge on the filled shape. A pen of 4 on {0,0,100,100} with
        // corners of 20 gives a path from 2 to 98 with corners of 16.
        RoundRectPath(cr, r.left + inset, r.top + inset, r.right - inset, r.bottom - inset, ew - 2 * inset,
                      eh - 2 * inset);
        cairo_set_line_width(cr, 2 * inset);
        cairo_stroke(cr);
    });
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    DeviceContext* d = FindDC(dc);
    if (!d || !points || count < 2) return FALSE;
    // Right and bottom are exclusive, hence the + 1: points (2,3), (7,3) and (7,9) give
    // {2,3,8,10}.
    RECT bounds{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
    for (int i = 1; i < count; ++i)
        bounds = {std::min<LONG>(bounds.left, points[i].x), std::min<LONG>(bounds.top, points[i].y),
                  std::max<LONG>(bounds.right, points[i].x + 1), std::max<LONG>(bounds.bottom, points[i].y + 1)};
    uint32_t brush;
    if (BrushColor(d->brush, brush))
        PaintShape(dc, bounds, brush, [&](cairo_t* cr) {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            // On an empty path cairo_line_to acts as a move, so the first point needs no separate
            // call.
            for (int i = 0; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
    std::vector<POINT> closed(points, points + count);
    // Polyline joins only consecutive points, so the first one is repeated to draw the closing
    // edge.
    closed.push_back(points[0]);
    POINT saved = d->position;
    BOOL ok = Polyline(dc, closed.data(), static_cast<int>(closed.size()));
    d->position = saved;
    return ok;
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                    UINT transparent) {
    // The key is converted from COLORREF to pixel order, so 0x0000FF (red) is compared as
    // 0xFF0000. Blit picks single source pixels and never blends them, so stretching makes no
    // in-between colours that would miss the key.
    return Blit(destination, x, y, width, height, source, sx, sy, sw, sh, SRCCOPY, PixelOf(transparent));
}
