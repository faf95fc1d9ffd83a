#pragma once
// Internal state of the GDI layer: the objects behind the handles and the device contexts.
#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "gdi.h"

namespace gdi_internal {

// A region: pixel rectangles whose union is the region (they may overlap).
using Region = std::vector<RECT>;

// A 32-bit surface with its Cairo image; pixels are 0x00RRGGBB.
//
// A DIB section keeps its bits exactly as declared. A top-down 32-bpp section is its own
// image; any other layout (bottom-up, 16 bpp 5-5-5) draws on a 32-bit working image that
// is loaded from the bits when drawing begins and written back when it ends, so that reads
// and writes through the bits pointer always agree with drawing.
struct Surface {
    explicit Surface(int width, int height);
    // A DIB section: zeroed bits of bitsPerPixel 16 or 32, rows padded to 4 bytes.
    Surface(int width, int height, int bitsPerPixel, bool bottomUp);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width;
    int height;
    cairo_surface_t* image;
    // Direct pixel access: Begin flushes Cairo, End marks the pixels changed.
    uint32_t* BeginPixels();
    void EndPixels();
    int StridePixels() const;
    // Drawing through Cairo: the context is clipped by the caller; End writes the result back.
    cairo_t* BeginCairo();
    void EndCairo(cairo_t* cr);

    // The bits of a DIB section (null for a plain bitmap).
    std::vector<uint8_t> bits;
    int bitsPerPixel = 32;
    int bitsStride = 0;
    bool bottomUp = false;

private:
    bool Indirect() const { return !bits.empty() && (bitsPerPixel != 32 || bottomUp); }
    void LoadFromBits();
    void StoreToBits();
    std::vector<uint8_t> shadowBits_;
    std::vector<uint32_t> shadowImage_;
};

struct GdiObject {
    UINT kind = 0;  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION
    bool stock = false;
    // DCs holding this object selected: changed under the handle table's lock, read whole
    // anywhere.
    std::atomic<int> selections{0};
    bool deletePending = false;  // deleted while selected: goes when the last DC lets go
    LOGPEN pen{};
    LOGBRUSH brush{};
    LOGFONTA font{};
    std::unique_ptr<Surface> bitmap;
    Region region;
};

struct DeviceContext {
    HBITMAP bitmap = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int charExtra = 0;
    POINT position{};
    bool clipped = false;
    Region clip;          // logical coordinates
    // Where logical (0, 0) lies on the surface, and the part of the surface the DC may touch
    // (surface coordinates): a window's DC draws at its client origin, inside its client area.
    POINT origin{};
    bool limited = false;
    RECT limit{};
    // A window DC under window regions (its window's and its ancestors'): only these pixels
    // (surface coordinates) may be touched, whatever the clip.
    bool shaped = false;
    Region shape;
    HWND window = nullptr;  // the window of a DC from GetDC
};

// Enters a new object into the table.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
// Enters a DC into the table.
HDC AddDC(std::unique_ptr<DeviceContext> dc);
// Removes any DC, a window's included, and lets go of its objects.
BOOL DropDC(HDC dc);
// Deletes an object whatever holds it (a window's surface whose window is gone).
void ForceDelete(HGDIOBJ object);
// One DC lets go of an object; a deletion deferred while it was selected happens now.
void Deselect(HGDIOBJ object);
// Lookups; null when the handle is not an object of that kind. The returned object stays
// valid until it is deleted on the UI thread.
GdiObject* Find(HGDIOBJ handle);
GdiObject* FindKind(HGDIOBJ handle, UINT kind);
DeviceContext* FindDC(HDC dc);
// The surface a DC draws on (its selected bitmap).
Surface* SurfaceOf(const DeviceContext& dc);

inline uint32_t PixelOf(COLORREF color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
inline COLORREF ColorOf(uint32_t pixel) {
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

// The pixel rectangles a drawing may touch on this DC, in surface coordinates: the clip
// moved by the origin and cut to the limit, the shape and the surface.
Region DrawableArea(const DeviceContext& dc, const Surface& surface);
bool Contains(const Region& region, int x, int y);
RECT Intersect(const RECT& a, const RECT& b);
// Two regions combined by RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF, in canonical form.
Region CombineRegions(const Region& a, const Region& b, int mode);
bool IsEmpty(const RECT& r);

// Combines one pixel with a pen colour under a mix mode.
uint32_t Mix(int rop2, uint32_t destination, uint32_t pen);

}  // namespace gdi_internal
