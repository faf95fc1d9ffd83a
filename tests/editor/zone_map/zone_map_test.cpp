// The zone map driven through the main form's chart handlers, with pixels computed from
// the chart's own axes.
#include "controls/charts/chart_ext.h"
#include "editor/form_fixture.h"
#include "editor/keyboard/keyboard_form.h"
#include "editor/zone_map/ws_pat.h"
#include "platform/chart/chart.h"

namespace {

using editor_testing::FormTest;

// Both ends are inclusive, as in the sample's header: keys 40..59 are twenty keys, and the zone's
// right border lies at 60 on the key axis.
struct Range {
    int keyLow, keyHigh, velLow, velHigh;
};

// A test shows some ranges, selects a zone, sends presses and moves straight to the form's
// handlers and reads the ranges back from the sample headers, so it checks what a drag stored and
// not just what the chart draws. The handlers run within the call, so results can be read on the
// next line.
class ZoneMap : public FormTest {
protected:
    // Bank 0, program 0 with one sample per range, shown on the form.
    void Show(std::initializer_list<Range> ranges) {
        vInstr* instr = Place(0, 0, "zones", static_cast<int>(ranges.size()));
        int i = 0;
        for (const Range& r : ranges) {
            vSampleHeader& h = instr->GetSample(i++)->header;
            h.keyLow = static_cast<uint8_t>(r.keyLow);
            h.keyHigh = static_cast<uint8_t>(r.keyHigh);
            h.velocityLow = static_cast<uint8_t>(r.velLow);
            h.velocityHigh = static_cast<uint8_t>(r.velHigh);
        }
        Open();
        // A fixed size and key axis make px and py give repeatable pixels. The layout is
        // recalculated again after the axis changes, since the tests take their pixels from it.
        chart()->SetBounds(0, 0, 691, 400);
        chart()->RecalcLayout();
        chart()->BottomAxis()->SetMinMax(0, 128);
        chart()->RecalcLayout();
    }
    // Gives sample i the range and rebuilds the zones.
    void Reset(int i, const Range& r) {
        vSampleHeader& h = At(0, 0)->GetSample(i)->header;
        h.keyLow = static_cast<uint8_t>(r.keyLow);
        h.keyHigh = static_cast<uint8_t>(r.keyHigh);
        h.velocityLow = static_cast<uint8_t>(r.velLow);
        h.velocityHigh = static_cast<uint8_t>(r.velHigh);
        // The rebuild drops the active zone and makes new ones, so call Select again afterwards
        // and keep no pointer from pat() across it.
        form->RebuildZoneRects();
    }
    TChartExt* chart() const { return form->chA; }
    vWSPat* pat(int i) const { return form->Pats[i]; }
    Range rangeOf(int i) const {
        const vSampleHeader& h = At(0, 0)->GetSample(i)->header;
        return {h.keyLow, h.keyHigh, h.velocityLow, h.velocityHigh};
    }
    // Key k covers k to k + 1 on the axis, so a test aims at 50.5 for the middle of key 50 and at
    // 60 for the right border of a zone that ends with key 59.
    int px(double key) const { return chart()->BottomAxis()->CalcPosValue(key); }
    int py(double vel) const { return chart()->LeftAxis()->CalcPosValue(vel); }
    // Takes the place of the double click, setting the active zone and the selection directly, so
    // that drag tests don't depend on that handler.
    void Select(int i) {
        form->ActivePat = pat(i);
        form->SelectPat(pat(i));
    }
    void Down(int x, int y, TMouseButton b = mbLeft, TShiftState s = 0) { form->chAMouseDown(chart(), b, s, x, y); }
    void Move(int x, int y, TShiftState s = 0) { form->chAMouseMove(chart(), s, x, y); }
    void Up(int x, int y, TMouseButton b = mbLeft, TShiftState s = 0) { form->chAMouseUp(chart(), b, s, x, y); }
    // The whole distance comes in a single move, and the release is at the point of that move.
    void Drag(int x0, int y0, int x1, int y1, TShiftState s = 0) {
        Down(x0, y0, mbLeft, s);
        Move(x1, y1, s);
        Up(x1, y1, mbLeft, s);
    }
};

bool operator==(const Range& a, const Range& b) {
    return a.keyLow == b.keyLow && a.keyHigh == b.keyHigh && a.velLow == b.velLow && a.velHigh == b.velHigh;
}
// GoogleTest finds this by argument lookup and prints a failed comparison as readable ranges
// instead of raw bytes.
void PrintTo(const Range& r, std::ostream* os) {
    *os << "keys " << r.keyLow << ".." << r.keyHigh << " vel " << r.velLow << ".." << r.velHigh;
}

TEST_F(ZoneMap, EachSampleGetsARectangleFromItsRangesAndARebuildForgetsTheOldZones) {
    Show({{0, 127, 0, 127}, {40, 59, 10, 90}});
    ASSERT_EQ(form->Pats.GetCount(), 2);
    // The key end is one past the high key (127 gives 128, 59 gives 60), while the velocities are
    // taken as they stand.
    EXPECT_EQ(pat(0)->GetStart(), 0);
    EXPECT_EQ(pat(0)->GetEnd(), 128);
    EXPECT_EQ(pat(1)->GetStart(), 40);
    EXPECT_EQ(pat(1)->GetEnd(), 60);
    EXPECT_EQ(pat(1)->GetY0(), 10);
    EXPECT_EQ(pat(1)->GetY1(), 90);
    // The wide label reads across, the narrow one upward.
    EXPECT_EQ(pat(0)->LabelSeries->Marks.Angle, 0);
    EXPECT_EQ(pat(1)->LabelSeries->Marks.Angle, 0);
    EXPECT_EQ(pat(1)->LabelSeries->Count(), 1);

    Select(1);
    EXPECT_EQ(At(0, 0)->GetSample(1)->wsPat, pat(1));
    // The old zones are replaced here, so the pointers to them in the form and in the sample must
    // be null afterwards, or later mouse events would reach zones that are gone.
    form->RebuildZoneRects();
    EXPECT_EQ(form->ActivePat, nullptr);
    EXPECT_EQ(form->HoverPat, nullptr);
    EXPECT_EQ(At(0, 0)->GetSample(1)->wsPat, nullptr);
    // A press and a double click after the rebuild reach only the new zones.
    Down(px(50), py(50));
    Up(px(50), py(50));
    form->chADblClickChart(chart(), mbLeft, 0, px(50), py(50));
    EXPECT_EQ(form->ActivePat, pat(1));
    EXPECT_TRUE(pat(1)->IsSelected());
    EXPECT_EQ(form->CurWave, 1);
}

TEST_F(ZoneMap, LabelsTurnUprightUnderSixtyPixels) {
    Show({{60, 60, 0, 127}});
    // 128 keys on a chart 691 pixels wide leave less than 5.4 pixels a key, so a zone of one key
    // is far below sixty.
    EXPECT_LT(px(61) - px(60), 60);
    EXPECT_EQ(pat(0)->LabelSeries->Marks.Angle, 90);
    Select(0);
    // Widens the zone from one key to about twenty. The test calls no rebuild, so the label has to
    // turn as part of the drag.
    Drag(px(61), py(64), px(80), py(64));  // the right edge
    EXPECT_GE(px(pat(0)->GetEnd()) - px(pat(0)->GetStart()), 60);
    EXPECT_EQ(pat(0)->LabelSeries->Marks.Angle, 0);
}

TEST_F(ZoneMap, ABodyDragMovesBothRangesByWholeSteps) {
    Show({{40, 59, 20, 60}});
    Select(0);
    // The steps are whole: the key and velocity under the pixels, truncated toward zero.
    const int x0 = px(50.5), y0 = py(40.5), x1 = px(61), y1 = py(30);
    // From 50.5 to 61 is about 10.5 keys, which truncates to 10. The velocity step hangs on pixel
    // rounding, so it is computed here and only given a lower bound.
    const int dk = static_cast<int>(chart()->BottomAxis()->CalcPosPoint(x1) - chart()->BottomAxis()->CalcPosPoint(x0));
    const int dv = static_cast<int>(chart()->LeftAxis()->CalcPosPoint(y0) - chart()->LeftAxis()->CalcPosPoint(y1));
    ASSERT_EQ(dk, 10);
    ASSERT_GT(dv, 5);
    Drag(x0, y0, x1, y1);
    EXPECT_EQ(rangeOf(0), (Range{40 + dk, 59 + dk, 20 - dv, 60 - dv}));
    // Pushed back inside keys 0..128 and velocities 0..127.
    Drag(px(60.5), py(30.5), px(127.5), py(126.5));
    // The zone stood at keys 50..69, and 67 more would make 117..136; it is pushed back as a whole
    // to 108..127. The velocities keep their span of 40 in the same way and end at 87..127.
    EXPECT_EQ(rangeOf(0), (Range{108, 127, 87, 127}));
    EXPECT_GT(form->UnsavedCount() + form->NeedRefreshSave, 0);
}

// An edge dragged across its opposite stops just short of it. Keys may shrink to a single one
// (40..40 or 59..59), but velocities keep two values, so a top edge pulled far below 40 stops at
// 41.
TEST_F(ZoneMap, EdgesAreRoundedClampedAndKeptInOrder) {
    struct Case {
        const char* what;
        Range start;
        double fromKey, fromVel, toKey, toVel;
        Range expected;
    } cases[] = {
        {"right edge released in place keeps 127", {0, 127, 0, 127}, 128, 64, 128, 64, {0, 127, 0, 127}},
        {"right edge dragged past the end", {0, 100, 0, 127}, 101, 64, 140, 64, {0, 127, 0, 127}},
        {"right edge dragged before the start", {40, 59, 0, 127}, 60, 64, 10, 64, {40, 40, 0, 127}},
        {"left edge dragged past the end", {40, 59, 0, 127}, 40, 64, 100, 64, {59, 59, 0, 127}},
        {"top edge dragged down below the bottom", {30, 90, 40, 80}, 60, 80, 60, 10, {30, 90, 40, 41}},
    };
    Show({{0, 127, 0, 127}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(0, c.start);
        Select(0);
        // Key 128 is the very end of the axis, so the press goes one pixel to its left to land
        // inside the zone. In the first case the drag is then one pixel long and must still round
        // to a high key of 127.
        Drag(px(c.fromKey) - (c.fromKey >= 128 ? 1 : 0), py(c.fromVel), px(c.toKey), py(c.toVel));
        EXPECT_EQ(rangeOf(0), c.expected);
    }
}

// A velocity span of two values cannot shrink further; the bottom edge stops below the top.
TEST_F(ZoneMap, TheBottomEdgeOfATwoValueSpanStopsAtTheTop) {
    Show({{30, 90, 40, 41}});
    // With all velocities on 400 pixels the edges at 40 and 41 would lie about three pixels apart,
    // and a press could take the wrong one. Ten values on the axis set them well apart.
    chart()->LeftAxis()->SetMinMax(35, 45);
    chart()->RecalcLayout();
    form->RefreshZoneLabels();
    Select(0);
    Drag(px(60), py(40) - 1, px(60), py(44));
    EXPECT_EQ(rangeOf(0), (Range{30, 90, 40, 41}));
}

TEST_F(ZoneMap, MarkedZonesMoveTogetherAndCtrlMarksWithoutDragging) {
    Show({{100, 109, 0, 20}, {110, 119, 0, 20}, {60, 69, 0, 20}});
    // The loop leaves zone 1 active, which the drag below relies on: its press at key 115.5 is in
    // that zone.
    for (int i : {0, 1}) {
        Select(i);
        Down(px(pat(i)->GetStart() + 5), py(10), mbLeft, ssCtrl);
        Move(px(pat(i)->GetStart() + 30), py(10), ssCtrl);
        Up(px(pat(i)->GetStart() + 30), py(10), mbLeft, ssCtrl);
        EXPECT_TRUE(pat(i)->IsMarked());
    }
    EXPECT_EQ(rangeOf(0), (Range{100, 109, 0, 20}));  // the Ctrl press dragged nothing
    // 10.5 keys truncate to 10. Zone 0 goes to 110..119; zone 1 would reach 120..129 and is moved
    // back to 118..127 without holding zone 0 back, so the two then overlap. Zone 2 is not marked
    // and stays.
    Drag(px(115.5), py(10), px(126), py(10));
    EXPECT_EQ(rangeOf(0), (Range{110, 119, 0, 20}));
    EXPECT_EQ(rangeOf(1), (Range{118, 127, 0, 20}));  // shifted back alone
    EXPECT_EQ(rangeOf(2), (Range{60, 69, 0, 20}));
    // Shift+right at key 60 unmarks the zones starting above it.
    Down(px(60), py(10), mbRight, ssShift);
    EXPECT_FALSE(pat(0)->IsMarked());
    EXPECT_FALSE(pat(1)->IsMarked());
}

TEST_F(ZoneMap, APressOnAnUnselectedZoneDoesNothingUntilADoubleClickSelectsIt) {
    Show({{40, 59, 0, 127}, {80, 99, 0, 127}});
    Select(0);
    Drag(px(90), py(60), px(100), py(60));
    EXPECT_EQ(rangeOf(1), (Range{80, 99, 0, 127}));
    EXPECT_EQ(form->ActivePat, pat(0));
    // The active zone, the selected flags, the current wave and the sample's link to its zone are
    // held separately, so each is checked after the switch.
    form->chADblClickChart(chart(), mbLeft, 0, px(90), py(60));
    EXPECT_EQ(form->ActivePat, pat(1));
    EXPECT_TRUE(pat(1)->IsSelected());
    EXPECT_FALSE(pat(0)->IsSelected());
    EXPECT_EQ(form->CurWave, 1);
    EXPECT_EQ(At(0, 0)->GetSample(1)->wsPat, pat(1));
}

TEST_F(ZoneMap, ARightClickOpensTheZoneMenuOnlyWithAnActiveZoneAndNoModifier) {
    Show({{40, 59, 0, 127}});
    form->SelectPat(nullptr);  // the wave panel selected the current wave's zone
    int opened = 0;
    form->popmOnWS->OnPopup = [&](TObject*) { ++opened; };
    // moveBy is the distance in pixels between press and release; three pixels are already enough
    // to keep the menu closed.
    auto click = [&](TShiftState s, int moveBy) {
        Down(px(50), py(60), mbRight, s);
        Move(px(50) + moveBy, py(60), s);
        Up(px(50) + moveBy, py(60), mbRight, s);
    };
    click(0, 0);
    EXPECT_EQ(opened, 0);  // no active zone
    EXPECT_TRUE(chart()->CancelMouse);
    Select(0);
    click(0, 0);
    EXPECT_EQ(opened, 1);
    click(ssCtrl, 0);
    click(0, 3);
    EXPECT_EQ(opened, 1);
}

TEST_F(ZoneMap, TheCursorShowsWhatAPressOnTheSelectedZoneWouldGrab) {
    Show({{40, 59, 0, 127}, {80, 99, 0, 127}});
    Select(0);
    struct Case {
        double key, vel;
        TCursor cursor;
        bool hint;
    } cases[] = {{50, 64, crHandPoint, true}, {60, 64, crSizeWE, false}, {40, 64, crSizeWE, false},
                 {90, 64, 6, false}};  // the unselected zone shows nothing
    // The cases share one chart, so each also checks that what the one before left is replaced:
    // the hint shown at key 50 must be gone at key 60.
    for (const Case& c : cases) {
        Move(px(c.key) - (c.key == 60 ? 1 : 0), py(c.vel));
        EXPECT_EQ(chart()->Cursor, c.cursor) << c.key;
        EXPECT_EQ(chart()->Hint.IsEmpty(), !c.hint) << c.key;
    }
}

TEST_F(ZoneMap, AScrollNarrowerThanTwoKeysIsRefusedAndTheMapNeverZoomsByARectangle) {
    Show({});
    bool allow = true;
    // A span of 1.5 keys is refused, while 60 to 62, exactly two keys, is allowed: the limit
    // itself still passes.
    double lo = 60, hi = 61.5;
    chart()->OnAllowScroll(chart()->BottomAxis(), lo, hi, allow);
    EXPECT_FALSE(allow);
    // Cleared first, so that the check below can only pass if the allowed scroll sets it.
    form->Keyb->FollowLinked = false;
    allow = true, hi = 62;
    chart()->OnAllowScroll(chart()->BottomAxis(), lo, hi, allow);
    EXPECT_TRUE(allow);
    EXPECT_TRUE(form->Keyb->FollowLinked);  // the keyboard follows the allowed scroll
    // allow is still true from the scroll before, so the false that follows comes from this
    // handler.
    chart()->OnBeforeZoom(chart(), allow);
    EXPECT_FALSE(allow);
}

}  // namespace
