#pragma once
// Off-screen pictures of views made of equal-height rows, one per channel, so that lines
// are inserted and removed by moving pixels and rows are shown on any background without
// being drawn again.
//
// A channel's cache is a bottom-up 16-bit DIB of 5-5-5 pixels (blue in the low bits) in one
// or more stacked layers of `height` pixels; 0x7FFF stands for the background. A one-row
// 32-bit DIB takes a row recoloured on its way to the screen.
//
// Threads: the painting thread of the view that owns it.
#include "foundation/obj_array.h"
#include "platform/win/gdi/gdi.h"

#include <cstdint>
#include <memory>
#include <vector>

class OneChannelCache {
public:
    OneChannelCache() = default;
    ~OneChannelCache();
    OneChannelCache(const OneChannelCache&) = delete;
    OneChannelCache& operator=(const OneChannelCache&) = delete;

    // False as soon as a bitmap or a context cannot be made; bitmaps of an earlier call
    // must be deleted first (DeleteHandle).
    bool CreateBitmapCache(HDC dc, int width, int height, int rows, int layers);
    // height / rows, or 16 without rows.
    int GetOneRowH() const { return rows > 0 ? height / rows : 16; }
    void DeleteHandle();
    void DeleteTempDC();
    // Copies w × h pixels to (x, y) of target: straight from the cache for white, else the
    // row band at sourceY recoloured onto colour first.
    void DrawRect(int x, int y, HDC target, int sourceX, int sourceY, int w, int h, COLORREF colour);
    // Cache row of hidden-flag position p: p - 1.
    void CopyRow(int fromPosition, int toPosition);

    HBITMAP cacheBitmap = nullptr;
    HBITMAP rowBitmap = nullptr;
    HGDIOBJ cacheOldBitmap = nullptr;
    HGDIOBJ rowOldBitmap = nullptr;
    HDC cacheDC = nullptr;
    HDC rowDC = nullptr;
    int32_t layers = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rows = 0;
    BITMAPINFO cacheInfo{};
    BITMAPINFO rowInfo{};
    void* cacheBits = nullptr;
    void* rowBits = nullptr;

private:
    void RecolourRow(int sourceY, COLORREF colour);
};

class vPatVisualCache {
public:
    static constexpr int kAllChannels = -1;

    // The channel's cache, made on first use; null for a negative channel.
    OneChannelCache* Channel(int channel);
    int ChannelCount() const { return static_cast<int>(channels.size()); }

    // Rows from `at` move down by count rows (in layers 0 and 1); the rows opened keep
    // their pixels until drawn.
    void AddLines(int at, int count, int channel);
    // Rows after `last` move up to `first` (in layers 0 and 1).
    void RemoveLines(int first, int last, int channel);
    // The same on layer 0, row by row, passing over hidden positions; repaint (when given)
    // receives (tag, position) for each visible position left to be drawn. Channel -1 moves
    // every channel with AddLines and RemoveLines instead.
    void AddLines2(int at, int count, ObjArray<bool>& hidden, int tag, std::vector<POINT>* repaint, int channel);
    void RemoveLines2(int first, int last, ObjArray<bool>& hidden, int tag, std::vector<POINT>* repaint,
                      int channel);

    std::vector<std::unique_ptr<OneChannelCache>> channels;

private:
    // Moves the rows from fromRow, less the last rowsCut rows, by rows rows (down when
    // positive) in layers 0 and 1 of the channel, or of every channel.
    void ShiftRows(int fromRow, int rowsCut, int rows, int channel);
};
