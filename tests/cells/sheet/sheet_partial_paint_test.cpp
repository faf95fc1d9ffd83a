/*
 * Repaints parts of a sheet and checks each result twice: by the cells an object covering the grid
 * reports as drawn, and by the pixels, which must equal those of a full paint made straight
 * afterwards. The fixture tests remember the painted state, change the sheet, clear the record and
 * only then let the sheet work out what to redraw. The scroll test moves pixels already on the
 * window instead, so its record shows which rows had to be drawn anew.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "cells/drawing/frames.h"
#include "sheet_surface.h"

namespace {

using Cell = std::pair<int, int>;

// Covers the whole grid, draws each cell's text in the sheet's way and records which cells
// were drawn.
class DrawRecorder : public vCellObject {
public:
    explicit DrawRecorder(std::multiset<Cell>& drawn) : drawn_(drawn) {
        ownerDraw = true;
        preDraw = true;
        postDraw = true;
    }
    // Calls that only measure are left out of the record, and a cell drawn twice is counted twice
    // by the multiset.
    void OwnerDraw(int x, int y, vRect<int>& rect, qx& text, uint16_t state, bool measureOnly) override {
        if (measureOnly) return;
        drawn_.insert({x, y});
        if (!(state & kCellFixed)) owner->DrawCellText(x, y, rect, text, state, false);
    }

private:
    std::multiset<Cell>& drawn_;
};

class PartialPaint : public ::testing::Test {
protected:
    void SetUp() override {
        s.Sizes(20, 10);
        auto* recorder = new DrawRecorder(drawn);
        recorder->name = "recorder";
        recorder->rect.Set(0, 0, 5, 5);
        s.sheet.AddObject(recorder);
        // Each value names its cell, as 32 for column 3, row 2, so a text drawn in the wrong place
        // changes the pixels.
        for (int c = 1; c < 6; ++c)
            for (int r = 1; r < 6; ++r) s.sheet.SetValue(c, r, qx(std::to_string(c * 10 + r).c_str()));
    }
    std::string Surface() const {
        std::string all;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) all += std::to_string(s.Pixel(x, y)) + ",";
        return all;
    }
    // After the action: drawn cells recorded, the surface equal to a full paint's.
    void ExpectEqualToFullPaint() {
        s.sheet.FreeUpdateMatrix();
        // Taken before the full paint, which overwrites the same window.
        const std::string partial = Surface();
        s.Paint();
        // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 20000 pixels.
        EXPECT_TRUE(partial == Surface());
    }

    SheetSurface s{200, 100, "colCount=6;rowCount=6;fixXCount=1;fixYCount=1;xPos=1;yPos=1;"};
    std::multiset<Cell> drawn;
};

TEST_F(PartialPaint, ACursorMoveRedrawsTheTwoCursorCellsAndTheirHeaders) {
    s.Paint();
    // The old state has to be remembered before the cursor moves, as CheckInvalidating is told
    // nothing about what changed.
    ASSERT_TRUE(s.sheet.RememberInvalidateObjects());
    s.sheet.xPos = 3;
    s.sheet.yPos = 2;
    drawn.clear();
    s.sheet.CheckInvalidating(false, false);
    // The new cursor cell (3, 2) with its headers, then the old one (1, 1) with its own; equality
    // also means that each was drawn once.
    EXPECT_EQ(drawn, (std::multiset<Cell>{{3, 2}, {0, 2}, {3, 0}, {1, 1}, {0, 1}, {1, 0}}));
    EXPECT_FALSE(s.sheet.RememberInvalidateObjects());  // the matrix lives until the host frees it
    ExpectEqualToFullPaint();
}

TEST_F(PartialPaint, AGrowingSelectionSparesCellsWhoseBorderIsUnchanged) {
    // The cursor stands away from the selection, so its cells do not mix with those under test.
    s.Configure("xPos=5;yPos=5;");
    s.sheet.selections.Add(vRect<int>(1, 1, 2, 2));
    s.Paint();
    ASSERT_TRUE(s.sheet.RememberInvalidateObjects());
    s.sheet.selections[0] = vRect<int>(1, 1, 3, 2);
    drawn.clear();
    s.sheet.CheckInvalidating(false, false);
    // Column 3 joins the selection, and column 2 loses the right edge it carried. Column 1 keeps
    // its borders and is spared.
    for (Cell changed : {Cell{2, 1}, Cell{2, 2}, Cell{3, 1}, Cell{3, 2}}) EXPECT_EQ(drawn.count(changed), 1u);
    EXPECT_EQ(drawn.count({1, 1}), 0u);
    EXPECT_EQ(drawn.count({1, 2}), 0u);
    for (const Cell& c : drawn) EXPECT_TRUE(c.first == 0 || c.second == 0 || c.first >= 2) << c.first << "," << c.second;
    ExpectEqualToFullPaint();
}

TEST_F(PartialPaint, ScrollingAsksTheHostForAFullRepaint) {
    s.Paint();
    ASSERT_TRUE(s.sheet.RememberInvalidateObjects());
    s.sheet.firstCellY = 3;
    s.sheet.CheckInvalidating(false, false);
    ASSERT_EQ(s.sheet.invalidRegions.count, 1);
    EXPECT_TRUE(s.sheet.invalidRegions[0] == vRect<int>(0, 0, 200, 100));
    EXPECT_TRUE(s.sheet.fullRepaint);
    EXPECT_TRUE(s.sheet.coords.IsStale());
}

TEST_F(PartialPaint, ABlockOfCellsSkipsItsHiddenRows) {
    s.Paint();
    s.sheet.ChangeRowsHidden(true, 2, 2);
    s.Paint();
    drawn.clear();
    // The block starts at (1, 2) and is two by two. The hidden row 2 counts towards its height, so
    // only row 3 is left to draw.
    s.sheet.DrawRectOfCells(1, 2, 2, 2, true);
    EXPECT_EQ(drawn, (std::multiset<Cell>{{1, 3}, {2, 3}}));
}

}  // namespace

namespace {

TEST(ScrollByBlitting, OnlyTheRowsThatCameIntoViewAreDrawn) {
    SheetSurface s(120, 60, "colCount=4;rowCount=20;fixXCount=1;fixYCount=1;xPos=1;yPos=1;");
    s.Sizes(20, 9);
    std::multiset<Cell> drawn;
    auto* recorder = new DrawRecorder(drawn);
    recorder->name = "recorder";
    recorder->rect.Set(0, 0, 3, 19);
    s.sheet.AddObject(recorder);
    for (int r = 1; r < 20; ++r) s.sheet.SetValue(1, r, qx(std::to_string(r).c_str()));
    s.Paint();
    // 60 pixels show the header and five whole rows (1 to 5) and a part of row 6.
    ASSERT_EQ(s.sheet.GetLastVisibleRect().bottom, 5);
    // From 1 to 3 the rows move up and new ones appear from row 6 on; from 3 to 2 only row 2
    // returns at the top. The second step starts from the window the first one left.
    for (const auto& [from, to] : {std::pair{1, 3}, std::pair{3, 2}}) {
        s.sheet.firstCellY = to;
        drawn.clear();
        s.sheet.ScrollAreaY(from, to);
        s.sheet.FreeUpdateMatrix();
        // The rows that came into view, and the column headers mirroring their cells.
        for (const Cell& c : drawn) {
            if (c.second == 0) continue;
            if (from < to) EXPECT_GE(c.second, 6) << c.first << "," << c.second;
            else EXPECT_EQ(c.second, 2) << c.first << "," << c.second;
        }
        EXPECT_FALSE(drawn.empty());
        std::string scrolled, full;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) scrolled += std::to_string(s.Pixel(x, y)) + ",";
        s.Paint();
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) full += std::to_string(s.Pixel(x, y)) + ",";
        EXPECT_TRUE(scrolled == full) << from << " to " << to;
    }
}

}  // namespace
