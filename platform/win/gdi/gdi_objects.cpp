// The handle table of the GDI layer: creation, selection, reading back and deletion.
#include "gdi_objects.h"

#include "gdi_counters.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace gdi_internal {
namespace {

// Owns the objects and the DCs. One counter numbers both, so a handle names at most one of them.
// The mutex guards the maps, the counter and the selection counts; pointers that Find and FindDC
// hand out are used after it is released.
struct Table {
    std::mutex mutex;
    std::map<uintptr_t, std::unique_ptr<GdiObject>> objects;
    std::map<uintptr_t, std::unique_ptr<DeviceContext>> dcs;
    uintptr_t next = 0x20000;  // apart from window handles, so a mix-up is not an object
    HGDIOBJ stock[SYSTEM_FONT + 1] = {};
    HBITMAP stockBitmap = nullptr;
};

// The caller holds the table's mutex, except MakeTable, which runs before the table is shared.
// Handles count upwards, so a deleted one is not soon given to another object.
HGDIOBJ AddLocked(Table& t, std::unique_ptr<GdiObject> object) {
    uintptr_t handle = t.next++;
    t.objects.emplace(handle, std::move(object));
    Count(GdiCounter::objectsMade);
    return reinterpret_cast<HGDIOBJ>(handle);
}

std::unique_ptr<GdiObject> MakePen(UINT style, int width, COLORREF color) {
    auto o = std::make_unique<GdiObject>();
    o->kind = OBJ_PEN;
    o->pen.lopnStyle = style;
    o->pen.lopnWidth = {std::max(width, 0), 0};
    o->pen.lopnColor = color & 0xFFFFFF;
    return o;
}

std::unique_ptr<GdiObject> MakeBrush(UINT style, COLORREF color) {
    auto o = std::make_unique<GdiObject>();
    o->kind = OBJ_BRUSH;
    o->brush.lbStyle = style;
    o->brush.lbColor = color & 0xFFFFFF;
    return o;
}

// Runs once, inside the initialisation of Instance's static, which C++ gives to a single thread.
// It must add through AddLocked: AddObject would call Instance again during that initialisation.
Table& MakeTable() {
    static Table t;
    auto stock = [&](int index, std::unique_ptr<GdiObject> o) {
        o->stock = true;
        t.stock[index] = AddLocked(t, std::move(o));
    };
    stock(WHITE_BRUSH, MakeBrush(BS_SOLID, 0xFFFFFF));
    stock(BLACK_BRUSH, MakeBrush(BS_SOLID, 0));
    stock(NULL_BRUSH, MakeBrush(BS_NULL, 0));
    stock(WHITE_PEN, MakePen(PS_SOLID, 0, 0xFFFFFF));
    stock(BLACK_PEN, MakePen(PS_SOLID, 0, 0));
    stock(NULL_PEN, MakePen(PS_NULL, 0, 0));
    auto font = std::make_unique<GdiObject>();
    font->kind = OBJ_FONT;
    font->font.lfHeight = 16;
    font->font.lfWeight = FW_BOLD;
    std::strcpy(font->font.lfFaceName, "System");
    stock(SYSTEM_FONT, std::move(font));
    // A memory DC starts with a 1 x 1 bitmap selected.
    auto bitmap = std::make_unique<GdiObject>();
    bitmap->kind = OBJ_BITMAP;
    bitmap->stock = true;
    bitmap->bitmap = std::make_unique<Surface>(1, 1);
    t.stockBitmap = static_cast<HBITMAP>(AddLocked(t, std::move(bitmap)));
    return t;
}

Table& Instance() {
    static Table& t = MakeTable();
    return t;
}

// One more DC holds the object selected: counted under the table's lock, as Deselect and
// DeleteObject count and read it (stock objects are selected by DCs of every thread).
void Hold(HGDIOBJ object) {
    Table& t = Instance();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(object));
    if (it != t.objects.end()) ++it->second->selections;
}

// Swaps the object a DC holds in one slot and keeps the selection counts.
template <typename Handle>
HGDIOBJ Swap(Handle& slot, HGDIOBJ object) {
    HGDIOBJ previous = slot;
    // Selecting what is already held leaves the counts alone.
    if (previous == object) return previous;
    Hold(object);
    slot = static_cast<Handle>(object);
    // This may erase previous if its deletion was pending, and the handle returned then names
    // nothing.
    Deselect(previous);
    return previous;
}

}  // namespace

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
    Table& t = Instance();
    std::lock_guard lock(t.mutex);
    return AddLocked(t, std::move(object));
}

HDC AddDC(std::unique_ptr<DeviceContext> dc) {
    // Hold takes the table's mutex itself, and a std::mutex must not be locked twice by one
    // thread, so this runs before the lock below. DropDC undoes these counts.
    for (HGDIOBJ o : {HGDIOBJ(dc->pen), HGDIOBJ(dc->brush), HGDIOBJ(dc->font), HGDIOBJ(dc->bitmap)}) Hold(o);
    Table& t = Instance();
    std::lock_guard lock(t.mutex);
    uintptr_t handle = t.next++;
    t.dcs.emplace(handle, std::move(dc));
    return reinterpret_cast<HDC>(handle);
}

// Erases at once, whatever the stock flag or the selection count say. A DC still holding the
// handle then finds no object behind it.
void ForceDelete(HGDIOBJ object) {
    Table& t = Instance();
    std::lock_guard lock(t.mutex);
    if (t.objects.erase(reinterpret_cast<uintptr_t>(object)) > 0) Count(GdiCounter::objectsDeleted);
}

void Deselect(HGDIOBJ object) {
    Table& t = Instance();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(object));
    if (it == t.objects.end()) return;
    // The last holder carries out a deletion that DeleteObject put off. With two DCs holding a
    // pen, the first Deselect leaves 1 and the second reaches 0 and erases it.
    if (--it->second->selections == 0 && it->second->deletePending) {
        t.objects.erase(it);
        Count(GdiCounter::objectsDeleted);
    }
}

// A surface whose pixels live in the Cairo image alone; bits stays empty, by which GetObjectA
// tells it apart. The image is sized from the members, already raised to at least 1, so they must
// be declared before it.
Surface::Surface(int w, int h)
    : width(std::max(w, 1)), height(std::max(h, 1)),
      image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {}

// A surface that keeps its pixels in bits, in a chosen depth and row order. Rows are padded to 4
// bytes: width 3 at 16 bits is 48 bits, so the stride is 8 bytes and not 6.
Surface::Surface(int w, int h, int bpp, bool up)
    : width(w), height(h), image(nullptr), bitsPerPixel(bpp), bitsStride((w * bpp + 31) / 32 * 4), bottomUp(up) {
    bits.assign(static_cast<size_t>(bitsStride) * h, 0);
    if (Indirect()) {
        // The new image is black, as the zeroed bits are.
        image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        // Both copies start equal to what they shadow, so the first exchange converts only rows
        // written since.
        shadowBits_ = bits;
        shadowImage_.assign(static_cast<size_t>(w) * h, 0);
    } else {
        // The image draws straight into bits, which therefore must not be resized while it lives.
        image = cairo_image_surface_create_for_data(bits.data(), CAIRO_FORMAT_RGB24, w, h, bitsStride);
    }
}

// Runs before the members are destroyed, so the image goes while the bits it may draw into still
// exist.
Surface::~Surface() { cairo_surface_destroy(image); }

// Flushing first completes Cairo's drawing, then the load brings in rows written directly to the
// bits. Pair it with EndPixels, or changes to a separate working image do not reach the bits.
uint32_t* Surface::BeginPixels() {
    cairo_surface_flush(image);
    LoadFromBits();
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
}

// Marked dirty last, as StoreToBits may itself rewrite pixels.
void Surface::EndPixels() {
    StoreToBits();
    cairo_surface_mark_dirty(image);
}

// The load may have changed pixels behind Cairo's back, so they are marked dirty before a context
// is made. With antialiasing off, a shape's edge pixels are painted fully or not at all. Hand the
// context back to EndCairo, which destroys it.
cairo_t* Surface::BeginCairo() {
    BeginPixels();
    cairo_surface_mark_dirty(image);
    cairo_t* cr = cairo_create(image);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    return cr;
}

// The flush must precede StoreToBits, which reads the image's memory directly.
void Surface::EndCairo(cairo_t* cr) {
    cairo_destroy(cr);
    cairo_surface_flush(image);
    StoreToBits();
    cairo_surface_mark_dirty(image);
}

namespace {
// 5-5-5 with blue in bits 0-4: each component widens by x 8 and narrows back exactly.
uint32_t Widen555(uint16_t v) {
    // 0x7FFF widens to 0xF8F8F8, not 0xFFFFFF: the low three bits of a component stay 0.
    return (static_cast<uint32_t>((v >> 10) & 0x1F) << 19) | (static_cast<uint32_t>((v >> 5) & 0x1F) << 11) |
           (static_cast<uint32_t>(v & 0x1F) << 3);
}
uint16_t Narrow555(uint32_t p) {
    return static_cast<uint16_t>((((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) | ((p >> 3) & 0x1F));
}
}  // namespace

// Only rows that changed since the last exchange are converted: the bits and the working
// image keep a copy each of what they held then.
void Surface::LoadFromBits() {
    if (!Indirect() || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return;
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
    int stride = StridePixels();
    size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // Bottom-up bits hold the top row last: of 10 rows, y = 0 is stored row 9.
        size_t stored = static_cast<size_t>(bottomUp ? height - 1 - y : y) * bitsStride;
        const uint8_t* row = bits.data() + stored;
        if (std::memcmp(row, shadowBits_.data() + stored, bitsStride) == 0) continue;
        std::memcpy(shadowBits_.data() + stored, row, bitsStride);
        uint32_t* out = data + static_cast<size_t>(y) * stride;
        if (bitsPerPixel == 32) {
            std::memcpy(out, row, rowBytes);
        } else {
            for (int x = 0; x < width; ++x) out[x] = Widen555(static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8)));
        }
        // Recorded as already seen, or StoreToBits would take the loaded row for new drawing. The
        // copy is packed at width pixels a row, while the image steps by its stride.
        std::memcpy(shadowImage_.data() + static_cast<size_t>(y) * width, out, rowBytes);
    }
}

void Surface::StoreToBits() {
    if (!Indirect() || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return;
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
    int stride = StridePixels();
    size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        uint32_t* in = data + static_cast<size_t>(y) * stride;
        uint32_t* seen = shadowImage_.data() + static_cast<size_t>(y) * width;
        if (std::memcmp(in, seen, rowBytes) == 0) continue;
        size_t stored = static_cast<size_t>(bottomUp ? height - 1 - y : y) * bitsStride;
        uint8_t* row = bits.data() + stored;
        if (bitsPerPixel == 32) {
            std::memcpy(row, in, rowBytes);
        } else {
            // The image keeps what the bits hold, so that reading it gives the widened values.
            for (int x = 0; x < width; ++x) {
                // A red of 0xFF is stored as 31 and comes back into the image as 0xF8.
                uint16_t v = Narrow555(in[x]);
                row[2 * x] = static_cast<uint8_t>(v & 0xFF);
                row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                in[x] = Widen555(v);
            }
        }
        // Copied after the conversion, which may have changed the row. Updating the other copy as
        // well keeps LoadFromBits from reading this write as a change from outside.
        std::memcpy(seen, in, rowBytes);
        std::memcpy(shadowBits_.data() + stored, row, bitsStride);
    }
}

// Cairo counts bytes and a pixel is four. The stride can exceed the width, so step between rows
// with this value.
int Surface::StridePixels() const { return cairo_image_surface_get_stride(image) / 4; }

// The lock covers the lookup only; the pointer is good until the object is erased.
GdiObject* Find(HGDIOBJ handle) {
    Table& t = Instance();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second.get();
}

GdiObject* FindKind(HGDIOBJ handle, UINT kind) {
    GdiObject* o = Find(handle);
    return o && o->kind == kind ? o : nullptr;
}

DeviceContext* FindDC(HDC dc) {
    Table& t = Instance();
    std::lock_guard lock(t.mutex);
    auto it = t.dcs.find(reinterpret_cast<uintptr_t>(dc));
    return it == t.dcs.end() ? nullptr : it->second.get();
}

Surface* SurfaceOf(const DeviceContext& dc) {
    GdiObject* o = FindKind(dc.bitmap, OBJ_BITMAP);
    return o ? o->bitmap.get() : nullptr;
}

}  // namespace gdi_internal

using namespace gdi_internal;

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index > SYSTEM_FONT) return nullptr;
    return Instance().stock[index];
}

HPEN CreatePen(int style, int width, COLORREF color) {
    // Only the style bits are checked; the end-cap bits stay in the pen for the line code to read.
    UINT kind = static_cast<UINT>(style) & PS_STYLE_MASK;
    if (kind != PS_SOLID && kind != PS_DASH && kind != PS_DOT && kind != PS_NULL) return nullptr;
    return static_cast<HPEN>(AddObject(MakePen(static_cast<UINT>(style), width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return nullptr;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(AddObject(MakeBrush(BS_SOLID, color))); }

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
    return static_cast<HBRUSH>(AddObject(MakeBrush(brush->lbStyle, brush->lbColor)));
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font || TakeFontCreationFailure()) return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = OBJ_FONT;
    o->font = *font;
    // The caller's name may fill the array without a terminator; only the stored copy is changed.
    o->font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(AddObject(std::move(o)));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    return CreateBitmap(width, height, 1, 32, nullptr);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // The largest side a Cairo image surface takes.
    constexpr int kMaxSide = 32767;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || planes != 1 || bitsPerPixel != 32)
        return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = OBJ_BITMAP;
    o->bitmap = std::make_unique<Surface>(width, height);
    // Cairo returns an error surface instead of null when it cannot create one, so the status must
    // be asked. The unique_ptr then frees the object.
    if (cairo_surface_status(o->bitmap->image) != CAIRO_STATUS_SUCCESS) return nullptr;
    uint32_t* pixels = o->bitmap->BeginPixels();
    int stride = o->bitmap->StridePixels();
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        // The source rows are packed at width pixels, without padding; with no source the bitmap
        // starts black.
        if (bits)
            std::memcpy(row, static_cast<const uint32_t*>(bits) + static_cast<size_t>(y) * width, width * 4u);
        else
            std::fill(row, row + width, 0u);
    }
    o->bitmap->EndPixels();
    return static_cast<HBITMAP>(AddObject(std::move(o)));
}

BOOL DeleteObject(HGDIOBJ object) {
    Table& t = Instance();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(object));
    if (it == t.objects.end() || it->second->stock || it->second->deletePending) return FALSE;
    // Deleting a selected object is deferred until the last DC holding it lets go of it.
    if (it->second->selections > 0) {
        it->second->deletePending = true;
        return TRUE;
    }
    t.objects.erase(it);
    Count(GdiCounter::objectsDeleted);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) {
    if (GdiObject* o = Find(object)) return o->kind;
    return FindDC(static_cast<HDC>(object)) ? OBJ_MEMDC : 0;
}

int GetObjectA(HGDIOBJ object, int bufferSize, LPVOID buffer) {
    GdiObject* o = Find(object);
    if (!o) return 0;
    BITMAP bm{};
    const void* data = nullptr;
    int size = 0;
    switch (o->kind) {
    case OBJ_PEN: data = &o->pen; size = sizeof(LOGPEN); break;
    case OBJ_BRUSH: data = &o->brush; size = sizeof(LOGBRUSH); break;
    case OBJ_FONT: data = &o->font; size = sizeof(LOGFONTA); break;
    case OBJ_BITMAP:
        // Bitmaps without their own bits report no address. The others hand out the live bits, and
        // LoadFromBits later picks up what is written there.
        if (o->bitmap->bits.empty())
            bm = {0, o->bitmap->width, o->bitmap->height, o->bitmap->width * 4, 1, 32, nullptr};
        else
            bm = {0, o->bitmap->width, o->bitmap->height, o->bitmap->bitsStride, 1,
                  static_cast<WORD>(o->bitmap->bitsPerPixel), o->bitmap->bits.data()};
        data = &bm;
        size = sizeof(BITMAP);
        break;
    default: return 0;
    }
    // With no buffer the answer is the size needed; a buffer that is too small is left untouched
    // and gives 0.
    if (!buffer) return size;
    if (bufferSize < size) return 0;
    std::memcpy(buffer, data, size);
    return size;
}

HDC CreateCompatibleDC(HDC) {
    auto dc = std::make_unique<DeviceContext>();
    Table& t = Instance();
    // Read without the lock, since the stock handles do not change once MakeTable is done. AddDC
    // then counts the selections.
    dc->pen = static_cast<HPEN>(t.stock[BLACK_PEN]);
    dc->brush = static_cast<HBRUSH>(t.stock[WHITE_BRUSH]);
    dc->font = static_cast<HFONT>(t.stock[SYSTEM_FONT]);
    dc->bitmap = t.stockBitmap;
    return AddDC(std::move(dc));
}

BOOL DeleteDC(HDC dc) {
    DeviceContext* d = FindDC(dc);
    if (!d || d->window) return FALSE;  // a window's DC goes back through ReleaseDC
    return DropDC(dc);
}

BOOL gdi_internal::DropDC(HDC dc) {
    DeviceContext* d = FindDC(dc);
    if (!d) return FALSE;
    // Must come before the lock, which Deselect takes itself. Objects whose deletion waited on
    // this DC alone are erased here.
    for (HGDIOBJ o : {HGDIOBJ(d->pen), HGDIOBJ(d->brush), HGDIOBJ(d->font), HGDIOBJ(d->bitmap)}) Deselect(o);
    Table& t = Instance();
    std::lock_guard lock(t.mutex);
    t.dcs.erase(reinterpret_cast<uintptr_t>(dc));
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Count(GdiCounter::selectObject);
    DeviceContext* d = FindDC(dc);
    GdiObject* o = Find(object);
    // An object awaiting deletion cannot be selected anew, so its count can run down to 0.
    if (!d || !o || o->deletePending) return nullptr;
    switch (o->kind) {
    case OBJ_PEN: return Swap(d->pen, object);
    case OBJ_BRUSH: return Swap(d->brush, object);
    case OBJ_FONT: return Swap(d->font, object);
    case OBJ_BITMAP:
        // A bitmap is drawn on through one DC at a time.
        if (o->selections > 0 && d->bitmap != object) return nullptr;
        return Swap(d->bitmap, object);
    // The result is SelectClipRgn's status number cast to a handle, not a previous object.
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
    DeviceContext* d = FindDC(dc);
    if (!d) return nullptr;
    switch (kind) {
    case OBJ_PEN: return d->pen;
    case OBJ_BRUSH: return d->brush;
    case OBJ_FONT: return d->font;
    case OBJ_BITMAP: return d->bitmap;
    default: return nullptr;
    }
}

namespace {
// Sets one field of a DC's state and returns the previous value, or fail when dc is no DC.
template <typename T>
T Exchange(HDC dc, T DeviceContext::*field, T value, T fail) {
    DeviceContext* d = FindDC(dc);
    if (!d) return fail;
    T previous = d->*field;
    d->*field = value;
    return previous;
}
template <typename T>
T Read(HDC dc, T DeviceContext::*field, T fail) {
    DeviceContext* d = FindDC(dc);
    return d ? d->*field : fail;
}
}  // namespace

// Colours are masked to 24 bits, so a stored one cannot be mistaken for CLR_INVALID.
COLORREF SetTextColor(HDC dc, COLORREF c) { return Exchange(dc, &DeviceContext::textColor, c & 0xFFFFFF, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return Read(dc, &DeviceContext::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF c) { return Exchange(dc, &DeviceContext::bkColor, c & 0xFFFFFF, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return Read(dc, &DeviceContext::bkColor, CLR_INVALID); }
int SetBkMode(HDC dc, int mode) {
    // Both modes are nonzero, so 0 can stand for failure.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return Exchange(dc, &DeviceContext::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return Read(dc, &DeviceContext::bkMode, 0); }
int SetROP2(HDC dc, int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return Exchange(dc, &DeviceContext::rop2, mode, 0);
}
int GetROP2(HDC dc) { return Read(dc, &DeviceContext::rop2, 0); }
int SetTextCharacterExtra(HDC dc, int extra) {
    // Zero and negative spacing are accepted, so failure needs a value of its own, the lowest int.
    constexpr int kFailed = static_cast<int>(0x80000000u);
    return Exchange(dc, &DeviceContext::charExtra, extra, kFailed);
}
int GetTextCharacterExtra(HDC dc) { return Read(dc, &DeviceContext::charExtra, static_cast<int>(0x80000000u)); }

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    DeviceContext* d = FindDC(dc);
    if (!d) return FALSE;
    if (previous) *previous = d->position;
    // LineTo starts from this position and moves it to its end point.
    d->position = {x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
    DeviceContext* d = FindDC(dc);
    if (!d || !position) return FALSE;
    *position = d->position;
    return TRUE;
}

// Nothing is batched, so there is nothing to flush; the batch limit of 1 below says the same.
BOOL GdiFlush() { return TRUE; }
DWORD GdiSetBatchLimit(DWORD) { return 1; }
