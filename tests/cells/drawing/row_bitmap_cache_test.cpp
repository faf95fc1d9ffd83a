/*
 * Checks a bitmap cache that keeps drawn grid rows as 16-bit pixels, so that scrolling, inserting
 * and deleting rows can move pixels instead of drawing again. The fixture marks each row with its
 * own value, a test moves or draws rows, and the values read back show where each row went. Rows
 * that nothing is moved into keep their old pixels, which is why the expected lists contain
 * repeated values.
 */
#include "cells/drawing/row_bitmap_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kRowHeight = 4;

// A cache of `rows` rows of kRowHeight pixels in one layer; row r filled with value r + 1.
class RowCache : public ::testing::Test {
protected:
    void Make(int width, int rows, int channel = 0) {
        OneChannelCache* c = cache.Channel(channel);
        ASSERT_TRUE(c->CreateBitmapCache(nullptr, width, rows * kRowHeight, rows, 1));
        for (int r = 0; r < rows; ++r) FillRow(*c, r, static_cast<uint16_t>(r + 1));
    }
    static uint16_t* Pixel(OneChannelCache& c, int x, int y) {
        const int stride = ((c.width * 16 + 31) / 32) * 4;
        auto* bytes = static_cast<uint8_t*>(c.cacheBits);
        return reinterpret_cast<uint16_t*>(bytes + static_cast<size_t>(c.height * c.layers - 1 - y) * stride) + x;
    }
    static void FillRow(OneChannelCache& c, int row, uint16_t value) {
        for (int y = row * kRowHeight; y < (row + 1) * kRowHeight; ++y)
            for (int x = 0; x < c.width; ++x) *Pixel(c, x, y) = value;
    }
    // Reads one pixel from the second line of each row, enough because FillRow gives a whole row
    // one value.
    static std::vector<int> Rows(OneChannelCache& c, int rows) {
        std::vector<int> values;
        for (int r = 0; r < rows; ++r) values.push_back(*Pixel(c, 1, r * kRowHeight + 1));
        return values;
    }

    vPatVisualCache cache;
};

TEST_F(RowCache, RowsAreRecolouredOntoTheBackgroundAcrossRowFill) {
    Make(101, 3);
    OneChannelCache& c = *cache.Channel(0);
    EXPECT_EQ(c.GetOneRowH(), kRowHeight);
    FillRow(c, 1, 0x7FFF);
    *Pixel(c, 100, 5) = 31 << 10 | 1 << 5 | 16;  // the last pixel before a row's fill
    *Pixel(c, 0, 6) = 0x7C1F;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(dc, 101, kRowHeight);
    HGDIOBJ old = SelectObject(dc, target);
    c.DrawRect(0, 0, dc, 0, kRowHeight, 101, kRowHeight, 0x00FF8040);
    // The full 0xFF survives here, though a 5-bit channel would reach only 31 * 8 = 248, as in the
    // straight copy below.
    EXPECT_EQ(GetPixel(dc, 50, 0), 0x00FF8040u);  // background pixels take the colour
    EXPECT_EQ(GetPixel(dc, 100, 1), COLORREF(248 | 8 << 8 | 128 << 16));
    EXPECT_EQ(GetPixel(dc, 0, 2), COLORREF(248 | 248 << 16));
    EXPECT_EQ(GetPixel(dc, 100, 0), 0x00FF8040u);
    c.DrawRect(0, 0, dc, 0, kRowHeight, 101, kRowHeight, 0xFFFFFF);  // straight copy, converted by the device
    EXPECT_EQ(GetPixel(dc, 50, 0), 0xF8F8F8u);
    EXPECT_EQ(GetPixel(dc, 100, 1), COLORREF(248 | 8 << 8 | 128 << 16));
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);

    OneChannelCache empty;
    EXPECT_EQ(empty.GetOneRowH(), 16);
}

TEST_F(RowCache, RemovingAndAddingLinesMovesRowsInOneLayer) {
    Make(8, 10);
    // Both numbers are rows, first and last: rows 2 and 3 go, rows 4 to 9 move up by two, and rows
    // 8 and 9 keep their old 9 and 10.
    cache.RemoveLines(2, 3, 0);
    EXPECT_EQ(Rows(*cache.Channel(0), 10), (std::vector<int>{1, 2, 5, 6, 7, 8, 9, 10, 9, 10}));
    cache.AddLines(1, 2, 0);
    EXPECT_EQ(Rows(*cache.Channel(0), 10), (std::vector<int>{1, 2, 5, 2, 5, 6, 7, 8, 9, 10}));
}

TEST_F(RowCache, EveryChannelMovesWithChannelMinusOne) {
    Make(8, 6, 0);
    Make(8, 6, 1);
    ObjArray<bool> hidden;
    cache.RemoveLines2(0, 0, hidden, 0, nullptr, vPatVisualCache::kAllChannels);
    EXPECT_EQ(Rows(*cache.Channel(0), 6), (std::vector<int>{2, 3, 4, 5, 6, 6}));
    EXPECT_EQ(Rows(*cache.Channel(1), 6), (std::vector<int>{2, 3, 4, 5, 6, 6}));
}

TEST_F(RowCache, RowByRowMovesPassOverHiddenPositionsAndListWhatIsLeftToDraw) {
    // Position p is cache row p - 1; position 3 is hidden.
    Make(8, 10);
    ObjArray<bool> hidden;
    // The list covers positions 0 to 9, so cache row 9, which would be position 10, stays
    // untouched and keeps its 10 in both results.
    for (int p = 0; p < 10; ++p) hidden.Add(p == 3);
    std::vector<POINT> repaint;
    cache.RemoveLines2(2, 4, hidden, 7, &repaint, 0);
    // Positions 5..9 (rows 4..8) move to the visible positions 2, 4, 5, 6, 7.
    EXPECT_EQ(Rows(*cache.Channel(0), 10), (std::vector<int>{1, 5, 3, 6, 7, 8, 9, 8, 9, 10}));
    ASSERT_EQ(repaint.size(), 2u);
    EXPECT_EQ(repaint[0].x, 7);
    EXPECT_EQ(repaint[0].y, 8);
    EXPECT_EQ(repaint[1].y, 9);

    RowCache::Make(8, 10);
    repaint.clear();
    // The order matters because position 7 is both source and target: its row must reach 9 before
    // the row of position 5 is copied over it.
    cache.AddLines2(2, 2, hidden, 1, &repaint, 0);
    // From the bottom: positions 7, 6, 5, 4, 2 (3 hidden) move to 9, 8, 7, 6, 5; 2 and 4
    // are opened.
    EXPECT_EQ(Rows(*cache.Channel(0), 10), (std::vector<int>{1, 2, 3, 4, 2, 4, 5, 6, 7, 10}));
    ASSERT_EQ(repaint.size(), 2u);
    EXPECT_EQ(repaint[0].y, 2);
    EXPECT_EQ(repaint[1].y, 4);
}

}  // namespace
