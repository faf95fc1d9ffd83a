/*
 * Checks the change marks of a single editor line, both unpacked, as kind and value at a position,
 * and packed, as a flat list of 16-bit words. A run appears as two marks: its value at the first
 * position and the value with 0x8000 added at the position just past its end. The table test
 * applies one operation to a fresh marked line and compares the text and the marks; the other
 * tests cover the packed layout and copying between lines.
 */
#include "cells/text_editor/edit_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Changes = std::vector<std::pair<int, int>>;

// Keeps the order in which the line lists the changes, so comparisons pin the order within a
// position and not just the set.
Changes At(const vEditLine& line, int pos) {
    Changes out;
    for (const vPlacedChange& c : line.ChangesAt(pos)) out.emplace_back(c.change.kind, c.change.value);
    return out;
}

// Every position that has unpacked changes, with them.
std::vector<std::pair<int, Changes>> AllChanges(const vEditLine& line) {
    std::vector<std::pair<int, Changes>> out;
    // Only positions 0 to 15 are read, which covers the test lines of up to ten characters; a
    // change further on would go unnoticed.
    for (int pos = 0; pos < 16; ++pos)
        if (line.HasChangesAt(pos)) out.emplace_back(pos, At(line, pos));
    return out;
}

// A line of eight characters with a run of kind 1 over [1, 6) and a kind 3 change at 6.
vEditLine MarkedLine() {
    vEditLine line("abcdefgh");
    // Leaves {1, 2} at 1 and {1, 0x8002} at 6. The change added next lands behind that end mark,
    // which is why the cases expect {3, 4} last of the two at 6.
    line.MarkAppearDiap(1, 6, 1, 2, false);
    line.AddChange(6, VDOChange{3, 4});
    return line;
}

struct LineCase {
    const char* what;
    std::function<void(vEditLine&)> act;
    const char* text;
    std::vector<std::pair<int, Changes>> changes;
};

TEST(EditLine, EachOperationLeavesTheTextAndChangesItShould) {
    const LineCase cases[] = {
        {"a run from a position to itself is nothing", [](vEditLine& l) { l.MarkAppearDiap(4, 4, 1, 1, false); },
         "abcdefgh", {{1, {{1, 2}}}, {6, {{1, 0x8002}, {3, 4}}}}},
        {"kept marks add to what stands; kind 7 puts its end first",
         [](vEditLine& l) {
             // The end of this run, {7, 0x8001}, goes ahead of the kind 1 end already at 6, while
             // the kind 4 start below goes behind the {1, 2} at 1.
             l.MarkAppearDiap(0, 6, 7, 1, true);
             l.MarkAppearDiap(1, 3, 4, 1, true);
         },
         "abcdefgh",
         {{0, {{7, 1}}}, {1, {{1, 2}, {4, 1}}}, {3, {{4, 0x8001}}}, {6, {{7, 0x8001}, {1, 0x8002}, {3, 4}}}}},
        {"a run without keep takes the place of its ends and of what lies inside",
         [](vEditLine& l) { l.MarkAppearDiap(0, 6, 1, 5, false); }, "abcdefgh", {{0, {{1, 5}}}, {6, {{1, 0x8005}}}}},
        {"an open run writes its start only", [](vEditLine& l) { l.MarkAppearDiap(3, INT_MAX, 7, 1, true); },
         "abcdefgh", {{1, {{1, 2}}}, {3, {{7, 1}}}, {6, {{1, 0x8002}, {3, 4}}}}},
        {"a kept mark is taken back",
         [](vEditLine& l) {
             l.MarkAppearDiap(1, 6, 7, 1, true);
             // Both runs share the ends 1 and 6; only the kind 7 marks added last go, and the kind
             // 1 run stays.
             l.UndoMark(1, 6);
         },
         "abcdefgh", {{1, {{1, 2}}}, {6, {{1, 0x8002}, {3, 4}}}}},
        {"a longer size fills and keeps every change", [](vEditLine& l) { l.SetSize(10, '.'); }, "abcdefgh..",
         {{1, {{1, 2}}}, {6, {{1, 0x8002}, {3, 4}}}}},
        {"a shorter size drops the changes past the new end", [](vEditLine& l) { l.SetSize(5, '.'); }, "abcde",
         {{1, {{1, 2}}}}},
        {"the end of the text keeps its changes", [](vEditLine& l) { l.SetSize(6, '.'); }, "abcdef",
         {{1, {{1, 2}}}, {6, {{1, 0x8002}, {3, 4}}}}},
        {"packing and unpacking give the changes back",
         [](vEditLine& l) {
             l.PackAppear();
             l.UnpackAppear();
         },
         "abcdefgh", {{1, {{1, 2}}}, {6, {{1, 0x8002}, {3, 4}}}}},
        {"unpacking adds to what is unpacked, after the changes of the same position",
         [](vEditLine& l) {
             // Two changes of position, kind and value, deliberately not in position order: {5, 1}
             // at 6 and {4, 9} at 0.
             l.packedAppear = {6, 5, 1, 0, 4, 9};
             l.UnpackAppear();
         },
         "abcdefgh", {{0, {{4, 9}}}, {1, {{1, 2}}}, {6, {{1, 0x8002}, {3, 4}, {5, 1}}}}},
        {"the text alone changes", [](vEditLine& l) { l.SetText("xy"); }, "xy",
         {{1, {{1, 2}}}, {6, {{1, 0x8002}, {3, 4}}}}},
    };
    for (const LineCase& c : cases) {
        // A new line for each case, so no case sees the marks of the one before.
        vEditLine line = MarkedLine();
        c.act(line);
        EXPECT_EQ(line.text, c.text) << c.what;
        EXPECT_EQ(AllChanges(line), c.changes) << c.what;
    }
}

TEST(EditLine, PacksThreeWordsAChangeInPositionOrder) {
    vEditLine line("0123456789");
    // Added at 5, 2 and 5. Packing puts 2 first and keeps the two at 5 in the order they were
    // added.
    line.AddChange(5, VDOChange{1, 0x8003});
    line.AddChange(2, VDOChange{1, 3});
    line.AddChange(5, VDOChange{static_cast<uint8_t>(0xF0), 7});
    line.PackAppear();
    EXPECT_FALSE(line.HasAppear());
    // The kind's byte is sign-extended.
    EXPECT_EQ(line.packedAppear, (std::vector<uint16_t>{2, 1, 3, 5, 1, 0x8003, 5, 0xFFF0, 7}));
    line.UnpackAppear();
    EXPECT_EQ(line.packedAppear.size(), 9U) << "unpacking leaves the packed form";
    // The kind packed as 0xFFF0 comes back as the byte 0xF0.
    EXPECT_EQ(At(line, 5), (Changes{{1, 0x8003}, {0xF0, 7}}));
    EXPECT_EQ(line.NextChangeAfter(2), 5);
    EXPECT_EQ(line.NextChangeAfter(5), INT_MAX);
}

TEST(EditLine, CopiesPlaceAndChangesApartFromTheText) {
    vEditLine from = MarkedLine();
    from.SetXY(3, 44);
    from.SetMaxH(11);
    from.width = 52;
    // Deliberately different from the unpacked changes, so the checks show that each form is
    // copied in its own right.
    from.packedAppear = {0, 2, 1};
    vEditLine to("kept");
    from.CopyPropTo(to);
    EXPECT_EQ(to.text, "kept");
    EXPECT_EQ((std::vector<int>{to.x, to.y, to.height, to.width}), (std::vector<int>{3, 44, 11, 52}));
    EXPECT_EQ(to.packedAppear, from.packedAppear);
    EXPECT_EQ(AllChanges(to), AllChanges(from));

    vEditLine assigned("old");
    // Unlike CopyPropTo, assignment replaces the text as well.
    assigned = from;
    EXPECT_EQ(assigned.text, "abcdefgh");
    EXPECT_EQ(assigned.y, 44);
    EXPECT_EQ(AllChanges(assigned), AllChanges(from));
}

}  // namespace
