/*
 * Keeps rows as pixels in a memory bitmap, so that inserting or removing lines is a block move and
 * showing a row is a copy. CreateBitmapCache must succeed before a channel is of use; the moving
 * methods of vPatVisualCache return early for a channel without a context. ShiftRows moves a whole
 * band at once, while AddLines2 and RemoveLines2 walk the rows with two positions, one reading and
 * one writing, to step over hidden ones.
 */
#include "row_bitmap_cache.h"

namespace {

// Positions outside the flags count as visible, so the list may be shorter than the rows.
bool IsHidden(ObjArray<bool>& hidden, int position) {
    return position >= 0 && position < hidden.count && hidden.Get(position);
}

// Bytes of one 4-byte aligned row of the 16-bit cache.
int CacheStride(int width) { return ((width * 16 + 31) / 32) * 4; }

}  // namespace

OneChannelCache::~OneChannelCache() {
    // Bitmaps go first: they have to be selected out of the contexts while those still exist.
    DeleteHandle();
    DeleteTempDC();
}

bool OneChannelCache::CreateBitmapCache(HDC dc, int w, int h, int rowCount, int layerCount) {
    width = w;
    height = h;
    rows = rowCount;
    layers = layerCount;
    cacheInfo = BITMAPINFO{};
    cacheInfo.bmiHeader.biSize = 40;
    cacheInfo.bmiHeader.biWidth = w;
    cacheInfo.bmiHeader.biHeight = h * layerCount;
    cacheInfo.bmiHeader.biPlanes = 1;
    cacheInfo.bmiHeader.biBitCount = 16;
    cacheInfo.bmiHeader.biCompression = BI_RGB;
    rowInfo = cacheInfo;
    // Needs height and rows set above. With a height of 200, 10 rows and 2 layers, the cache is
    // 400 pixels high and this picture 20.
    rowInfo.bmiHeader.biHeight = GetOneRowH();
    rowInfo.bmiHeader.biBitCount = 32;
    DeleteTempDC();
    cacheDC = CreateCompatibleDC(dc);
    // On this and the later failures, what was made so far stays in the members for DeleteHandle
    // and DeleteTempDC to release.
    if (!cacheDC) return false;
    rowDC = CreateCompatibleDC(dc);
    if (!rowDC) return false;
    rowBitmap = CreateDIBSection(dc, &rowInfo, DIB_RGB_COLORS, &rowBits, nullptr, 0);
    if (!rowBitmap) return false;
    cacheBitmap = CreateDIBSection(rowDC, &cacheInfo, DIB_RGB_COLORS, &cacheBits, nullptr, 0);
    if (!cacheBitmap) return false;
    cacheOldBitmap = SelectObject(cacheDC, cacheBitmap);
    rowOldBitmap = SelectObject(rowDC, rowBitmap);
    return true;
}

void OneChannelCache::DeleteHandle() {
    if (cacheBitmap) {
        // GDI does not delete a bitmap that is still selected into a context, so the old one is
        // put back first.
        if (cacheDC && cacheOldBitmap) SelectObject(cacheDC, cacheOldBitmap);
        DeleteObject(cacheBitmap);
        cacheBitmap = nullptr;
        cacheBits = nullptr;
        cacheOldBitmap = nullptr;
    }
    if (rowBitmap) {
        if (rowDC && rowOldBitmap) SelectObject(rowDC, rowOldBitmap);
        DeleteObject(rowBitmap);
        rowBitmap = nullptr;
        rowBits = nullptr;
        rowOldBitmap = nullptr;
    }
    width = height = 0;
}

void OneChannelCache::DeleteTempDC() {
    if (cacheDC) DeleteDC(cacheDC);
    if (rowDC) DeleteDC(rowDC);
    cacheDC = rowDC = nullptr;
}

void OneChannelCache::RecolourRow(int sourceY, COLORREF colour) {
    if (!cacheBits || !rowBits) return;
    // A COLORREF has red in the low byte, a 32-bit DIB pixel has blue there: 0x0000FF becomes
    // 0xFF0000.
    const uint32_t background = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    const int rowHeight = GetOneRowH();
    const int total = height * layers;
    const int stride = CacheStride(width);
    const auto* cache = static_cast<const uint8_t*>(cacheBits);
    auto* row = static_cast<uint32_t*>(rowBits);
    for (int ry = 0; ry < rowHeight; ++ry) {
        const int y = sourceY + ry;
        // Lines outside the cache are skipped and keep what the row picture held before.
        if (y < 0 || y >= total) continue;
        // Both pictures are bottom-up.
        const auto* source = reinterpret_cast<const uint16_t*>(cache + static_cast<size_t>(total - 1 - y) * stride);
        uint32_t* target = row + static_cast<size_t>(rowHeight - 1 - ry) * width;
        for (int x = 0; x < width; ++x) {
            const uint16_t p = source[x];
            // Each 5-bit part is multiplied by 8, so a full 31 becomes 248: 0x7C00 gives 0xF80000.
            target[x] = p == 0x7FFF ? background
                                    : ((p >> 10) & 31u) * 8 << 16 | ((p >> 5) & 31u) * 8 << 8 | (p & 31u) * 8;
        }
    }
}

void OneChannelCache::DrawRect(int x, int y, HDC target, int sourceX, int sourceY, int w, int h, COLORREF colour) {
    if (colour == 0xFFFFFF) {
        BitBlt(target, x, y, w, h, cacheDC, sourceX, sourceY, SRCCOPY);
        return;
    }
    RecolourRow(sourceY, colour);
    BitBlt(target, x, y, w, h, rowDC, 0, 0, SRCCOPY);
}

void OneChannelCache::CopyRow(int fromPosition, int toPosition) {
    const int rowHeight = GetOneRowH();
    BitBlt(cacheDC, 0, (toPosition - 1) * rowHeight, width, rowHeight, cacheDC, 0, (fromPosition - 1) * rowHeight,
           SRCCOPY);
}

// Asking for channel 3 first also makes 0 to 2, all without bitmaps. The caches are held by
// pointer, so their addresses stay valid when the list grows.
OneChannelCache* vPatVisualCache::Channel(int channel) {
    if (channel < 0) return nullptr;
    while (static_cast<int>(channels.size()) <= channel) channels.push_back(std::make_unique<OneChannelCache>());
    return channels[static_cast<size_t>(channel)].get();
}

void vPatVisualCache::ShiftRows(int fromRow, int rowsCut, int rows, int channel) {
    if (channel == kAllChannels) {
        for (int c = 0; c < ChannelCount(); ++c) ShiftRows(fromRow, rowsCut, rows, c);
        return;
    }
    OneChannelCache* cache = Channel(channel);
    if (!cache || !cache->cacheDC) return;
    const int rowHeight = cache->GetOneRowH();
    for (int layer = 0; layer < 2; ++layer) {
        const int base = layer * cache->height;
        const RECT band{0, base + fromRow * rowHeight, cache->width, base + cache->height - rowsCut * rowHeight};
        ScrollDC(cache->cacheDC, 0, rows * rowHeight, &band, nullptr, nullptr, nullptr);
    }
}

void vPatVisualCache::AddLines(int at, int count, int channel) { ShiftRows(at, count, count, channel); }

void vPatVisualCache::RemoveLines(int first, int last, int channel) {
    // The distance is negative, which moves up: removing 2 to 4 shifts the rows from 5 on by -3.
    ShiftRows(last + 1, 0, first - last - 1, channel);
}

void vPatVisualCache::AddLines2(int at, int count, ObjArray<bool>& hidden, int tag, std::vector<POINT>* repaint,
                                int channel) {
    if (channel == kAllChannels) {
        for (int c = 0; c < ChannelCount(); ++c) AddLines(at, count, c);
        return;
    }
    OneChannelCache* cache = Channel(channel);
    if (!cache || !cache->cacheDC) return;
    const int positions = cache->height / cache->GetOneRowH();
    // Finds the lowest row that survives, by passing count visible rows from the bottom; those are
    // pushed out. With 10 positions, at 3, count 2 and none hidden, s stops at 7 and d starts at
    // 9.
    int s = positions - 1;
    for (int seen = 0; s > at - 1; --s) {
        if (!IsHidden(hidden, s) && ++seen == count + 1) break;
    }
    int d = positions - 1;
    while (s > at - 1) {
        while (s >= at && IsHidden(hidden, s)) --s;
        while (d > s && IsHidden(hidden, d)) --d;
        if (s <= at - 1) break;
        // Working from the bottom up, each row is read before a copy lands on it.
        if (s != d) cache->CopyRow(s, d);
        --s;
        --d;
    }
    if (!repaint) return;
    // In the example above s ends at 2 and d at 4, so positions 3 and 4 are reported.
    for (int p = s + 1; p <= d; ++p)
        if (!IsHidden(hidden, p)) repaint->push_back(POINT{tag, p});
}

void vPatVisualCache::RemoveLines2(int first, int last, ObjArray<bool>& hidden, int tag, std::vector<POINT>* repaint,
                                   int channel) {
    if (channel == kAllChannels) {
        for (int c = 0; c < ChannelCount(); ++c) RemoveLines(first, last, c);
        return;
    }
    OneChannelCache* cache = Channel(channel);
    if (!cache || !cache->cacheDC) return;
    const int positions = cache->height / cache->GetOneRowH();
    // j reads below the removed rows and k writes from the first of them, downwards, so no row is
    // overwritten before it is read. Removing 3 to 4 of 10 copies 5-9 to 3-7 and leaves 8 and 9 to
    // repaint.
    int j = last + 1, k = first;
    while (j < positions) {
        while (j < positions && IsHidden(hidden, j)) ++j;
        while (k < positions && IsHidden(hidden, k)) ++k;
        if (j >= positions) break;
        if (j != k) cache->CopyRow(j, k);
        ++j;
        ++k;
    }
    if (!repaint) return;
    for (int p = k; p <= j - 1; ++p)
        if (!IsHidden(hidden, p)) repaint->push_back(POINT{tag, p});
}
