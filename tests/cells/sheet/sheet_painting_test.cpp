#include <gtest/gtest.h>

#include <string>

#include "sheet_surface.h"

namespace {

std::string Span(vCellEngine& sheet, int col) {
    vRect<int> r;
    sheet.Cell2Rect(col, 0, r);
    return std::to_string(r.left) + ".." + std::to_string(r.right);
}

TEST(SheetPainting, CellsEndOnTheNextGridLine) {
    SheetSurface s(200, 60, "colCount=3;rowCount=2;");
    s.Sizes(20, 15);
    s.sheet.colWidths.Get(1) = 30;
    s.sheet.colWidths.Get(2) = 40;
    EXPECT_EQ(Span(s.sheet, 0), "0..20");
    EXPECT_EQ(Span(s.sheet, 1), "21..51");
    EXPECT_EQ(Span(s.sheet, 2), "52..92");
    s.sheet.ChangeColsHidden(true, 1, 1);
    EXPECT_EQ(Span(s.sheet, 2), "21..61");
    vRect<int> kept;
    s.sheet.Cell2Rect3(2, 0, kept);
    EXPECT_EQ(kept.left, 52);

    SheetSurface f(200, 60, "colCount=6;rowCount=2;fixXCount=1;firstCellX=3;");
    f.Sizes(20, 15);
    EXPECT_EQ(Span(f.sheet, 3), "21..41");
}

TEST(SheetPainting, TheHitTestFindsTheCellOfAPointAndTheNearestOutside) {
    SheetSurface s(200, 60, "colCount=3;rowCount=2;");
    s.Sizes(20, 15);
    s.sheet.colWidths.Get(1) = 30;
    s.Paint();
    struct Case {
        int x, y, col, row;
    } const cases[] = {
        {20, 5, 0, 0},     // the grid line right of a column belongs to it
        {21, 5, 1, 0},
        {150, 5, 2, 0},    // right of the cells: the last whole column
        {5, 50, 0, 1},     // below the cells: the last whole row
        {150, 50, 2, 1},   // right of and below the cells
    };
    for (const Case& c : cases) {
        const TPoint cell = s.sheet.DetectCellAtMouse(c.x, c.y);
        EXPECT_EQ(cell.X, c.col) << c.x << "," << c.y;
        EXPECT_EQ(cell.Y, c.row) << c.x << "," << c.y;
    }
    SheetSurface fixed(200, 60, "colCount=4;rowCount=2;fixXCount=1;firstCellX=2;");
    fixed.Sizes(20, 15);
    fixed.Paint();
    EXPECT_EQ(fixed.sheet.DetectCellAtMouse(25, 5).X, 2);
    fixed.sheet.detect.firstPaintedLeft = 10;  // a point left of the painted cells
    fixed.sheet.coords.colSpans.erase(fixed.sheet.coords.colSpans.begin());
    EXPECT_EQ(fixed.sheet.DetectCellAtMouse(2, 5).X, -1);
}

TEST(SheetPainting, TheUpdateMatrixCountsDrawnCellsFromItsOrigin) {
    SheetSurface s(200, 60, "colCount=4;rowCount=4;fixXCount=1;fixYCount=1;");
    s.Sizes(20, 10);
    EXPECT_EQ(s.sheet.GetCellStateInUpdMatrix(1, 1), 0);
    s.Paint();
    s.sheet.SetCellStateInUpdMatrix(2, 2);
    EXPECT_EQ(s.sheet.GetCellStateInUpdMatrix(2, 2), 1);
    EXPECT_EQ(s.sheet.GetCellStateInUpdMatrix(0, 0), 0);  // before the origin
    EXPECT_EQ(s.sheet.GetCellStateInUpdMatrix(50, 50), 0);
    s.sheet.SetCellStateInUpdMatrix(50, 50);  // outside: skipped
    s.sheet.FreeUpdateMatrix();
    EXPECT_EQ(s.sheet.GetCellStateInUpdMatrix(2, 2), 0);
}

TEST(SheetPainting, AFullPaintFillsCellsGridAndTheOutside) {
    SheetSurface s(60, 40, "colCount=2;rowCount=2;fixYCount=1;xPos=1;yPos=1;");
    s.Sizes(20, 10);
    s.Paint();
    const std::map<COLORREF, char> legend = {
        {0xFFFFFF, '.'}, {0xFFFFF0, 'l'}, {0x808080, 's'}, {0xC0C0C0, 'g'},
        {0xE0E0E0, 'o'}, {0x808000, 'c'}, {0x000000, 'k'},
    };
    // The header row in the face colour, its text background over the frame's light left
    // edge, the shadow at the bottom and right (whose top pixel a frame of style 3 leaves
    // out); the cursor's column header in the focus colour. The scrollable row: white cells
    // with grid lines; the outside in its own grey.
    EXPECT_EQ(s.Picture(legend, 0, 0, 48, 26),
              "ggggggggggggggggggggkcccccccccccccccccccckoooooo\n"
              "ggggggggggggggggggggsccccccccccccccccccccsoooooo\n"
              "ggggggggggggggggggggsccccccccccccccccccccsoooooo\n"
              "ggggggggggggggggggggsccccccccccccccccccccsoooooo\n"
              "ggggggggggggggggggggsccccccccccccccccccccsoooooo\n"
              "ggggggggggggggggggggsccccccccccccccccccccsoooooo\n"
              "ggggggggggggggggggggsccccccccccccccccccccsoooooo\n"
              "ggggggggggggggggggggsccccccccccccccccccccsoooooo\n"
              "ggggggggggggggggggggsccccccccccccccccccccsoooooo\n"
              "ggggggggggggggggggggsccccccccccccccccccccsoooooo\n"
              "ssssssssssssssssssssssssssssssssssssssssssoooooo\n"
              "....................g....................goooooo\n"
              "....................g....................goooooo\n"
              "....................g....................goooooo\n"
              "....................g....................goooooo\n"
              "....................g....................goooooo\n"
              "....................g....................goooooo\n"
              "....................g....................goooooo\n"
              "....................g....................goooooo\n"
              "....................g....................goooooo\n"
              "....................g....................goooooo\n"
              "ggggggggggggggggggggggggggggggggggggggggggoooooo\n"
              "oooooooooooooooooooooooooooooooooooooooooooooooo\n"
              "oooooooooooooooooooooooooooooooooooooooooooooooo\n"
              "oooooooooooooooooooooooooooooooooooooooooooooooo\n"
              "oooooooooooooooooooooooooooooooooooooooooooooooo\n");
    EXPECT_EQ(s.Pixel(5, 21), 0xC0C0C0u);   // the grid line under a scrollable cell
    EXPECT_EQ(s.Pixel(20, 15), 0xC0C0C0u);  // the grid line right of it
    EXPECT_EQ(s.Pixel(5, 15), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(50, 5), 0xE0E0E0u);
    EXPECT_EQ(s.Pixel(5, 30), 0xE0E0E0u);
}

TEST(SheetPainting, ACopyFrameReachingBelowTheWindowHasNoBottomEdge) {
    SheetSurface s(60, 30, "colCount=2;rowCount=10;");
    s.Sizes(20, 10);
    s.sheet.copiedRects.Add(vRect<int>(0, 1, 1, 8));
    s.sheet.showCopied = true;
    s.Paint();
    // Pen 9 draws dots: some pixel of the top edge and of the left edge is black, none of
    // the window's last row.
    bool top = false, left = false, bottom = false;
    for (int x = 0; x < 40; ++x) top |= s.Pixel(x, 11) == 0;
    for (int y = 11; y < 30; ++y) left |= s.Pixel(0, y) == 0;
    for (int x = 1; x < 40; ++x) bottom |= s.Pixel(x, 29) == 0;
    EXPECT_TRUE(top);
    EXPECT_TRUE(left);
    EXPECT_FALSE(bottom);
}

}  // namespace

namespace {

std::string Pixels(const SheetSurface& s, int width, int height) {
    std::string all;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) all += std::to_string(s.Pixel(x, y)) + ",";
    return all;
}

TEST(SheetIndicators, TheDropIndicatorMovesAndLeavesNoTrace) {
    SheetSurface s(90, 40, "colCount=4;rowCount=3;");
    s.Sizes(20, 10);
    s.Paint();
    const std::string plain = Pixels(s, 90, 40);
    s.sheet.movingRow = true;
    s.sheet.ShowMCell(0, vPoint<int>(1, 1));
    EXPECT_EQ(s.Pixel(25, 12), 0x000000u);  // the top band of cell (1, 1) inverted
    EXPECT_EQ(s.Pixel(25, 17), 0xFFFFFFu);
    s.sheet.FreeUpdateMatrix();
    s.sheet.ShowMCell(0, vPoint<int>(2, 1));
    EXPECT_EQ(s.Pixel(25, 12), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(46, 12), 0x000000u);
    s.sheet.FreeUpdateMatrix();
    s.sheet.HideMCell(0);
    s.sheet.FreeUpdateMatrix();
    EXPECT_TRUE(Pixels(s, 90, 40) == plain);
}

TEST(SheetIndicators, APressedButtonIsDrawnAtOnceAndReported) {
    SheetSurface s(90, 40, "colCount=3;rowCount=3;");
    s.Sizes(20, 10);
    s.sheet.CreateButtonCell(0, 0, "b", qx(""), 0, "");
    s.Paint();
    EXPECT_FALSE(s.sheet.DrawLastOwn(5, 5, false));  // no object holds the mouse
    s.sheet.ownerIndex = 0;
    s.sheet.ownMousePoint = TPoint{0, 0};
    s.sheet.dragRect.Set(0, 0, 20, 10);
    EXPECT_TRUE(s.sheet.DrawLastOwn(5, 5, false));
    EXPECT_EQ(s.Pixel(0, 5), 0x000000u);  // pressed: dark left edge
    ASSERT_EQ(s.sheet.invalidRegions.count, 1);
    EXPECT_TRUE(s.sheet.invalidRegions[0] == vRect<int>(0, 0, 20, 10));
    s.sheet.FreeUpdateMatrix();
    EXPECT_TRUE(s.sheet.DrawLastOwn(5, 5, true));
    EXPECT_EQ(s.Pixel(0, 5), 0xFFFFF0u);  // released: raised again
}

}  // namespace

namespace {

TEST(SheetHitTest, APaintingHitTestFindsTheCellAndTheBorderPart) {
    SheetSurface s(200, 60, "colCount=3;rowCount=3;");
    s.Sizes(20, 15);
    struct Case {
        int x, y;
        bool found;
        int col, row;
        uint8_t border;
    } const cases[] = {
        // Cell (1, 1) spans (21..41) x (16..31); the tolerance is 5 pixels.
        {23, 18, true, 1, 1, 5},    // near its top-left corner
        {30, 20, true, 1, 1, 1},    // near its top edge
        {31, 24, true, 1, 1, 0},    // away from every edge
        {40, 24, true, 1, 1, 3},    // near its right edge
        {100, 24, false, -1, 1, 0}, // right of the cells: only the row is known
    };
    for (const Case& c : cases) {
        s.sheet.detect.hitX = c.x;
        s.sheet.detect.hitY = c.y;
        s.sheet.PaintCells(true, false, false);
        EXPECT_EQ(s.sheet.detect.hitFound, c.found) << c.x << "," << c.y;
        EXPECT_EQ(s.sheet.detect.hitCell.X, c.col) << c.x << "," << c.y;
        EXPECT_EQ(s.sheet.detect.hitCell.Y, c.row) << c.x << "," << c.y;
        if (c.found) {
            EXPECT_EQ(s.sheet.detect.hitBorder, c.border) << c.x << "," << c.y;
        }
    }
}

}  // namespace

namespace {

// Records the cells shown to it while the sheet fills its caches.
class CachingConfigurator : public vInplaceConfigurator {
public:
    bool ShowFromEdit(vCustomInplaceEditEngine*, vCellEngine*, int col, int row, const vRect<int>& rect, const qx&,
                      uint16_t*, CELLDETECT* detect) override {
        if (detect && detect->cacheMode) shown.push_back({col, row, rect.left, rect.top, detect->cacheValue});
        return false;
    }
    struct Shown {
        int col, row, left, top;
        bool value;
    };
    std::vector<Shown> shown;
};

TEST(SheetCaches, TheConfiguratorSeesEveryCellOfTheBlocksWithTheirColumnsTopRectangle) {
    SheetSurface s(200, 60, "colCount=4;rowCount=6;");
    s.Sizes(20, 10);
    CachingConfigurator configurator;
    s.sheet.editConfigurator = &configurator;
    vCellEngine::RectList blocks;
    blocks.Add(vRect<int>(2, 3, 1, 1));  // not normalised
    blocks.Add(vRect<int>(3, 5, 9, 9));  // cut to the grid
    s.sheet.UpdateRectsOfCache(blocks, true);
    ASSERT_EQ(configurator.shown.size(), 7u);
    EXPECT_EQ(configurator.shown[0].col, 1);
    EXPECT_EQ(configurator.shown[0].row, 1);
    EXPECT_EQ(configurator.shown[2].row, 3);
    EXPECT_EQ(configurator.shown[2].top, 11) << "the rectangle of the column's top cell";
    EXPECT_EQ(configurator.shown[3].col, 2);
    EXPECT_EQ(configurator.shown[6].col, 3);
    EXPECT_EQ(configurator.shown[6].row, 5);
    for (const auto& shown : configurator.shown) EXPECT_TRUE(shown.value);
    EXPECT_FALSE(s.sheet.detect.cacheMode);
    configurator.shown.clear();
    s.sheet.CreatePointsOfCache({POINT{0, 4}}, false);
    ASSERT_EQ(configurator.shown.size(), 1u);
    EXPECT_EQ(configurator.shown[0].top, 44);
    EXPECT_FALSE(configurator.shown[0].value);
    s.sheet.editConfigurator = nullptr;
}

}  // namespace

// The visible counts are those painting last measured, unless a new measure is asked for.
TEST(SheetPainting, VisibleCountsAreMeasuredAgainWhenAsked) {
    SheetSurface s(200, 100, "colCount=20;rowCount=50;");
    s.Sizes(20, 16);
    s.Paint();
    const int rows = s.sheet.GetVisibleRowCount(true);
    const int cols = s.sheet.GetVisibleColCount(true);
    EXPECT_GE(rows, 5);
    EXPECT_GE(cols, 8);
    s.Sizes(40, 32);
    EXPECT_EQ(s.sheet.GetVisibleRowCount(false), rows);
    EXPECT_EQ(s.sheet.GetVisibleColCount(false), cols);
    EXPECT_LT(s.sheet.GetVisibleRowCount(true), rows);
    EXPECT_LT(s.sheet.GetVisibleColCount(true), cols);
    EXPECT_EQ(s.sheet.GetVisibleRowCount(false), s.sheet.GetVisibleRowCount(true));
}
