/*
 * Checks how one line keeps its appearance changes by position. A run is two changes: one at its
 * start, and one at its end with the same value plus 0x8000. The tests write changes singly, as
 * runs or from packed words, then read them back position by position.
 */
#include "cells/text_editor/line_appearance.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::pair<int, int>> Changes(const vLineAppearance& line, int pos) {
    std::vector<std::pair<int, int>> out;
    for (const vPlacedChange& c : line.ChangesAt(pos)) out.emplace_back(c.change.kind, c.change.value);
    return out;
}

TEST(LineAppearance, PacksThreeWordsPerChangeAndUnpacksThemAgain) {
    vLineAppearance line;
    line.AddChange(5, VDOChange{1, 0x8003});
    line.AddChange(2, VDOChange{1, 3});
    line.AddChange(5, VDOChange{static_cast<uint8_t>(0xF0), 7});
    std::vector<uint16_t> packed;
    line.PackAppear(packed);
    EXPECT_FALSE(line.HasAppear());
    // Triples of position, kind and value, sorted by position; the two changes at 5 keep the order
    // they were added in. Kind 0xF0 widens with its sign to 0xFFF0.
    EXPECT_EQ(packed, (std::vector<uint16_t>{2, 1, 3, 5, 1, 0x8003, 5, 0xFFF0, 7}));
    line.UnpackAppear(packed);
    EXPECT_EQ(Changes(line, 2), (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(Changes(line, 5), (std::vector<std::pair<int, int>>{{1, 0x8003}, {0xF0, 7}}));
}

TEST(LineAppearance, MarksRunsAndTakesKeptMarksBack) {
    vLineAppearance line;
    const int length = 8;
    line.MarkAppearDiap(4, 4, 1, 1, false, length);
    for (int pos = 0; pos <= 8; ++pos) EXPECT_TRUE(Changes(line, pos).empty());

    line.MarkAppearDiap(1, 6, 1, 2, false, length);
    line.MarkAppearDiap(3, 6, 3, 4, true, length);
    line.MarkAppearDiap(2, 6, 7, 1, true, length);
    EXPECT_EQ(Changes(line, 1), (std::vector<std::pair<int, int>>{{1, 2}}));
    // Kind 7 puts its end first; others append theirs.
    EXPECT_EQ(Changes(line, 6), (std::vector<std::pair<int, int>>{{7, 0x8001}, {1, 0x8002}, {3, 0x8004}}));
    // Takes the kind 7 run away at both ends; the other runs ending at 6 stay.
    line.UndoMark(2, 6);
    EXPECT_TRUE(Changes(line, 2).empty());
    EXPECT_EQ(Changes(line, 6), (std::vector<std::pair<int, int>>{{1, 0x8002}, {3, 0x8004}}));

    // Without keep the start empties what lies inside the run.
    line.MarkAppearDiap(0, 7, 1, 1, false, length);
    EXPECT_TRUE(Changes(line, 3).empty());
    EXPECT_EQ(Changes(line, 7), (std::vector<std::pair<int, int>>{{1, 0x8001}}));

    vLineAppearance open;
    // The end is open, so only the start is stored, and a search past it answers INT_MAX for no
    // further change.
    open.MarkAppearDiap(1, INT_MAX, 7, 1, true, 3);
    EXPECT_EQ(Changes(open, 1), (std::vector<std::pair<int, int>>{{7, 1}}));
    EXPECT_EQ(open.NextChangeAfter(0), 1);
    EXPECT_EQ(open.NextChangeAfter(1), INT_MAX);
    for (int pos : {0, 2, 3}) EXPECT_TRUE(Changes(open, pos).empty());
}

}  // namespace
