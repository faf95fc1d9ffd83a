#pragma once
// The records of a sheet's painting: the screen spans of the columns and rows the last full
// paint drew (CoordCalculator), and the record of hit tests, measuring and the painted range
// (CELLDETECT), which the sheet also hands to its in-place configurator.
#include "foundation/obj_array.h"
#include "foundation/value_templates.h"
#include "platform/win/gdi/gdi.h"

#include <cstdint>
#include <vector>

class CoordCalculator {
public:
    struct COORD {
        int32_t first = 0;
        int32_t last = 0;
        int32_t index = 0;
    };

    bool IsStale() const { return lastColSpan == -1; }
    // Stale too when the first shown cell is no longer the one the spans were recorded for:
    // a scroll moves every cell on the screen.
    bool IsStaleFor(int firstCol, int firstRow) const {
        return IsStale() || firstCol != recordedFirstCol || firstRow != recordedFirstRow;
    }
    void MakeStale() {
        colSpans.clear();
        rowSpans.clear();
        lastColSpan = lastRowSpan = maxRowRecorded = maxColRecorded = -1;
    }
    // The index of the span holding pixel p by halving; -1 outside every span.
    static int Find(const std::vector<COORD>& spans, int p, COORD* found);

    std::vector<COORD> colSpans;
    std::vector<COORD> rowSpans;
    int32_t lastColSpan = -1;
    int32_t lastRowSpan = -1;
    int32_t maxRowRecorded = -1;
    int32_t maxColRecorded = -1;
    // The first shown column and row of the paint that recorded the spans.
    int32_t recordedFirstCol = -1;
    int32_t recordedFirstRow = -1;
    vRect<int> foundRect;
};

struct CELLDETECT {
    int32_t editPos[2] = {0, 0};
    int32_t editPixPos[2] = {0, 0};
    bool editPosPending = false;
    bool cacheValue = false;
    bool cacheMode = false;
    int32_t wantedWidth = 0;
    int32_t wantedHeight = 0;
    int32_t hitX = 0;
    int32_t hitY = 0;
    vRect<int> hitRect;
    TPoint hitCell{};
    int32_t hitOffset[2] = {0, 0};
    int32_t neededWidth = 0;
    int32_t neededHeight = 0;
    bool hitFound = false;
    int32_t lastRowPart = 0;
    int32_t paintedRight = 0;
    int32_t paintedBottom = 0;
    int32_t rightCellLeft = 0;
    int32_t bottomCellTop = 0;
    int32_t firstPaintedLeft = 0;
    int32_t firstPaintedTop = 0;
    // The rectangle lists whose cells a partial paint visits.
    std::vector<ObjArray<vRect<int>>*> paintList;
    int32_t borderTolerance = 5;
    uint8_t hitBorder = 0;
    int32_t columnMaxWidth = 0;
    int32_t colLimit = 2147483647;
    int32_t rowLimit = 2147483647;
};

// The members of a cell's state set, as bits.
enum vCellStateBit : uint16_t {
    kCellSelected = 1 << 0,
    kCellCursor = 1 << 1,
    kCellFixed = 1 << 2,
    kCellLineSelected = 1 << 3,  // fixed header of a fully selected line
    kCellDropIndicator = 1 << 4,
    kCellSortDown = 1 << 5,
    kCellSortUp = 1 << 6,
    kCellPressed = 1 << 7,
    kCellCursorHeader = 1 << 8,
    kCellMarkedLine = 1 << 9,
    kCellLinePartly = 1 << 10,  // fixed header of a partly selected line
};
