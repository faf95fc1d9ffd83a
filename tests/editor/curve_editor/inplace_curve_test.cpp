/*
 * Checks one curve item on a chart: how its rectangle answers the mouse and moves within bounds,
 * how its end follows count and scale, how it is saved and loaded, and how it is taken apart. Each
 * test gets a fresh item and an owner whose tick time of 0.5 feeds the index and scale arithmetic.
 * Storage is a map in memory that logs opens, writes and closes, so their order and sizes can be
 * compared; tests also plant or remove entries there before a read. Error texts and message boxes
 * are captured to check destruction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/curve_editor/inplace_curve.h"
#include "editor/curve_editor/proto_storage.h"
#include "editor/main_form/main_core.h"
#include "platform/chart/chart.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/message_box.h"

namespace {

// The tick can be told from 1 in the results: a start of 3.2 gives index 6, and 100 ticks make the
// unit step of 50.
struct Owner : vMainCoreLink {
    void NotifyChanged(int) override { ++changes; }
    double GetTickTime() override { return tick; }
    int changes = 0;
    double tick = 0.5;
};

// Entries by name; records every call. Reading a missing entry throws.
struct FakeStorage : IProtoStorage {
    // The name stays in open for the calls that follow, so an entry must be opened before it is
    // sized, read or written. The mode goes into the log, where the tests check it.
    int OpenObject(const char* name, int mode) override {
        open = name;
        calls.push_back("open " + open + " " + std::to_string(mode));
        return 0;
    }
    // Indexing the map adds an empty entry for a missing name, so the size is 0 and a Read after
    // that finds the entry instead of throwing.
    int GetSize(int32_t* size) override {
        *size = static_cast<int32_t>(entries[open].size());
        return 0;
    }
    int GetOpenedObjectMem(int, int, void** value) override {
        *value = entries[open].data();
        return 0;
    }
    int Write(const void* data, int size) override {
        calls.push_back("write " + std::to_string(size));
        entries[open].assign(static_cast<const char*>(data), static_cast<size_t>(size));
        return 0;
    }
    int Read(void* buffer, int size) override {
        // Uses find so that a missing entry is not created by the lookup and can be told from an
        // empty one.
        auto it = entries.find(open);
        if (it == entries.end()) throw std::runtime_error("no entry");
        // Copies the smaller of the two sizes: a short entry leaves the rest of the buffer as the
        // caller set it.
        std::memcpy(buffer, it->second.data(), std::min<size_t>(it->second.size(), static_cast<size_t>(size)));
        return 0;
    }
    int CloseObject() override {
        calls.push_back("close");
        return 0;
    }
    // Plants a value as its raw bytes, the same form Write stores, and leaves no trace in the call
    // log.
    template <class T>
    void Put(const std::string& name, const T& value) {
        entries[name].assign(reinterpret_cast<const char*>(&value), sizeof value);
    }
    std::map<std::string, std::string> entries;
    std::vector<std::string> calls;
    std::string open;
};

class InplaceCurveTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        chart.SetBounds(0, 0, 400, 300);
        chart.Title.Visible = false;
        chart.BottomAxis()->SetMinMax(0, 128);
        chart.LeftAxis()->SetMinMax(0, 127);
        // Drawing lays out the axes, which Place needs to turn axis values into pixels.
        chart.Draw();
        item = new vInplaceCurve(&chart, &owner);
        item->name = "Z";
    }
    void TearDown() override {
        // Runs before chart and owner are destroyed, both of which the item was given. A test that
        // deletes the item itself sets the pointer to null, which makes this delete do nothing.
        delete item;
        UseTestFont(false);
    }
    // Sets the rectangle and answers its pixels: start X, end X, start Y, end Y.
    std::vector<int> Place(double x0, double x1, double y0, double y1) {
        item->shape->SetX0(x0), item->shape->SetX1(x1), item->shape->SetY0(y0), item->shape->SetY1(y1);
        // Pixel Y grows downwards, so the start Y, the lower value, has the larger pixel number.
        return {item->shape->CalcXPosValue(x0), item->shape->CalcXPosValue(x1), item->shape->CalcYPosValue(y0),
                item->shape->CalcYPosValue(y1)};
    }
    MessageBoxScript boxes;
    TChart chart{nullptr};
    Owner owner;
    vInplaceCurve* item = nullptr;
};

TEST_F(InplaceCurveTest, HitTestClassifiesEdgesBodyAndCorners) {
    const auto p = Place(20, 60, 20, 100);
    const int xs = p[0], xe = p[1], ys = p[2], ye = p[3];
    const int ym = (ys + ye) / 2, xm = (xs + xe) / 2;
    // The item must be wide and high enough that the 3 pixel bands at opposite edges do not meet
    // and the middle is plain body.
    ASSERT_GT(xe - xs, 20);
    ASSERT_GT(ys - ye, 20);
    // The answers are 0 for a miss, 1 body, 2 end edge, 3 start edge, 4 top and 5 bottom. In the
    // corners the end edge wins over top and bottom, while the start-side corners count as a miss.
    struct Case {
        const char* what;
        int x, y, expected;
    } cases[] = {
        {"4 px inside the start edge", xs + 4, ym, 1},  {"3 px inside the start edge", xs + 3, ym, 3},
        {"4 px inside the end edge", xe - 4, ym, 1},    {"3 px inside the end edge", xe - 3, ym, 2},
        {"3 px below the top edge", xm, ye + 3, 4},     {"3 px above the bottom edge", xm, ys - 3, 5},
        {"end-side top corner", xe - 1, ye + 1, 2},     {"end-side bottom corner", xe - 1, ys - 1, 2},
        {"start-side top corner", xs + 1, ye + 1, 0},   {"start-side bottom corner", xs + 1, ys - 1, 0},
        {"left of the item", xs - 1, ym, 0},            {"above the item", xm, ye - 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(item->HitTest(c.x, c.y, false), c.expected) << c.what;

    // Horizontal-only mode: the halves, nothing on the middle pixel or the ends.
    const int middle = xs / 2 + xe / 2;
    // Y is passed as 0, above the item, because this mode looks at X alone.
    EXPECT_EQ(item->HitTest(xs + 1, 0, true), 1);
    // Each end is halved before adding, so two odd ends give one pixel less than halving their
    // sum: 51 and 81 give 25 + 40 = 65, not 66.
    EXPECT_EQ(item->HitTest(middle, 0, true), 0);
    EXPECT_EQ(item->HitTest(xe - 1, 0, true), 2);
    EXPECT_EQ(item->HitTest(xe, 0, true), 0);
}

TEST_F(InplaceCurveTest, ANarrowItemAnswersBodyOnItsEdgeBands) {
    // Find a start X whose rectangle is 3 px or less wide on screen.
    const auto p = Place(20, 20.5, 20, 100);
    const int xs = p[0], xe = p[1], ys = p[2], ye = p[3];
    // Half a unit of 128 on a chart 400 pixels wide is at most 1.6 pixels, so even after rounding
    // the item stays within 3.
    ASSERT_LE(xe - xs, 3);
    for (int x = xs; x <= xe; ++x) EXPECT_EQ(item->HitTest(x, (ys + ye) / 2, false), 1) << x - xs;
}

TEST_F(InplaceCurveTest, MovesStayInsideTheirBounds) {
    // A rectangle 10 wide moved to a start of -3; one 200 wide against maxX 128.
    struct Case {
        // A positive dx moves left, as the move is subtracted: 10 - 13 is -3, which is pushed back
        // to 0 with the width of 10 kept. An item wider than the range is held at its upper end,
        // so 0 to 200 becomes -72 to 128.
        double start, end, dx, expectStart, expectEnd;
    } cases[] = {{10, 20, 13, 0, 10}, {0, 200, 0, -72, 128}};
    for (const Case& c : cases) {
        // MoveBy works from the rectangle stored at the start of a drag, not from where the shape
        // stands now.
        item->dragStartX = c.start, item->dragEndX = c.end, item->dragStartY = 10, item->dragEndY = 20;
        EXPECT_TRUE(item->MoveBy(c.dx, 0, 128, 127, 0, 0));
        EXPECT_DOUBLE_EQ(item->GetStart(), c.expectStart);
        EXPECT_DOUBLE_EQ(item->GetEnd(), c.expectEnd);
    }
    // Y as well: the drag rectangle 100..120 lifted by 10 stops at 127.
    item->dragStartX = 0, item->dragEndX = 1, item->dragStartY = 100, item->dragEndY = 120;
    // Subtracting -10 gives 110 to 130, which is 3 over the limit of 127, so both ends drop by 3
    // and the height of 20 stays.
    item->MoveBy(0, -10, 128, 127, 0, 0);
    EXPECT_DOUBLE_EQ(item->GetY0(), 107);
    EXPECT_DOUBLE_EQ(item->GetY1(), 127);

    item->SetStart(-5);
    EXPECT_EQ(item->GetStart(), 0);
    item->SetStart(3.2);
    EXPECT_EQ(item->startIndex, 6);  // trunc(3.2 / 0.5)
    EXPECT_EQ(item->modified, 1);

    item->shape->SetY0(30), item->shape->SetY1(35);
    // With kKeepY only X changes, and the end is worked out again from the start, the unit count
    // and the scale.
    item->MoveTo(7, vInplaceCurve::kKeepY);
    EXPECT_DOUBLE_EQ(item->GetStart(), 7);
    EXPECT_DOUBLE_EQ(item->GetEnd(), 8);  // one unit of 1.0 at scale 1
    EXPECT_EQ(item->GetY0(), 30);
    EXPECT_EQ(item->GetY1(), 35);
    item->MoveTo(2, 12.37);
    // The Y of 12.37 is cut to tenths, not rounded to 12.4, and the height of 5 is carried along:
    // 12.3 + 5 = 17.3.
    EXPECT_NEAR(item->GetY0(), 12.3, 1e-5);
    EXPECT_NEAR(item->GetY1(), 17.3, 1e-5);
}

TEST_F(InplaceCurveTest, TheEndFollowsCountAndScale) {
    item->SetStart(10);
    // 14.5 lies 4.5 units past the start of 10; only whole units count, so the end snaps back to
    // 14.
    item->SetEndByCount(14.5);
    EXPECT_EQ(item->settings.unitCount, 4);
    EXPECT_DOUBLE_EQ(item->GetEnd(), 14);
    item->SetEndByCount(10.5);  // within one step: the count stays
    EXPECT_EQ(item->settings.unitCount, 4);
    EXPECT_DOUBLE_EQ(item->GetEnd(), 14);

    // The unit step is 100 x 0.5 = 50: a scale is set only beyond it.
    item->SetEndByScale(50);
    // 50 is only 40 past the start, less than the unit step, so the scale stays.
    EXPECT_EQ(item->timeScaleText, "1");
    // The distance of 82 is beyond 50 and is shared by 4 units: 82 / 4 = 20.5.
    item->SetEndByScale(10 + 4 * 20.5);
    EXPECT_EQ(item->timeScaleText, "20.5");
    EXPECT_DOUBLE_EQ(item->GetEnd(), 92);
    // 99990 / 4 would be 24997.5; the scale is capped at 1000, which puts the end at 10 + 4 *
    // 1000.
    item->SetEndByScale(100000);
    EXPECT_DOUBLE_EQ(item->settings.timeScale, 1000);
    EXPECT_DOUBLE_EQ(item->GetEnd(), 4010);

    // The scale text is held between 0.001 and 1000. Text that is no number, or is empty, ends at
    // the lower limit just as 0 does, so the item never collapses to zero length.
    struct Case {
        const char* text;
        double scale;
    } scales[] = {{"5000", 1000}, {"0", 0.001}, {"abc", 0.001}, {"", 0.001}, {"2.5", 2.5}};
    for (const Case& c : scales) {
        item->timeScaleText = c.text;
        item->Apply(0);
        EXPECT_DOUBLE_EQ(item->settings.timeScale, c.scale) << c.text;
        EXPECT_NEAR(item->GetEnd(), 10 + 4 * c.scale, 1e-5) << c.text;  // the shape holds floats
    }
    item->timeScaleText = "3";
    item->Apply(1);  // only flag 0 applies
    EXPECT_DOUBLE_EQ(item->settings.timeScale, 2.5);
}

TEST_F(InplaceCurveTest, LooksAndFlags) {
    item->SetHighlighted(true);
    EXPECT_EQ(item->shape->SeriesColor(), TColor(14210769));
    EXPECT_EQ(item->shape->Brush.Color, clSilver);
    item->shape->Gradient.Visible = true;
    item->SetHighlighted(false);
    EXPECT_EQ(item->shape->SeriesColor(), TColor(16102621));
    EXPECT_EQ(item->shape->Gradient.Direction, gdBottomTop);
    item->SetOutlined(true);
    EXPECT_EQ(item->shape->Pen.Width, 2);
    EXPECT_EQ(item->shape->Pen.Style, psDash);
    item->SetShift(200);
    // The shift is held within -96 to 96 on both sides.
    EXPECT_EQ(item->settings.shift, 96);
    item->SetShift(-97);
    EXPECT_EQ(item->settings.shift, -96);

    EXPECT_TRUE(item->TestFlags(0));
    EXPECT_FALSE(item->TestFlags(1));
    EXPECT_TRUE(item->TestFlags(2));
    item->settings.marked = 1;
    item->settings.enabled = 0;
    EXPECT_TRUE(item->TestFlags(1));
    EXPECT_FALSE(item->TestFlags(3));
}

TEST_F(InplaceCurveTest, SerializeWritesAndReadsItsEntriesInOrder) {
    FakeStorage storage;
    Place(2, 6, 10, 20);
    item->settings.marked = 1;
    item->timeScaleText = "2";
    EXPECT_TRUE(item->Serialize(1, &storage, 7));
    const std::vector<std::string> written = {
        "open Z.st 7",  "write 8", "close", "open Z.en 7",  "write 8",  "close", "open Z.stY 7", "write 8", "close",
        "open Z.enY 7", "write 8", "close", "open Z.set 7", "write 25", "close", "open Z.tms 7", "write 1", "close"};
    // Four doubles of 8 bytes come first, then the settings block of 25 bytes, then the scale text
    // without a terminator, so "2" takes 1 byte. The last argument of Serialize becomes the open
    // mode when writing.
    EXPECT_EQ(storage.calls, written);

    // Read back into a fresh item; then direction 2 touches nothing.
    vInplaceCurve copy(&chart, &owner);
    copy.name = "Z";
    storage.calls.clear();
    EXPECT_TRUE(copy.Serialize(0, &storage, 7));
    // Reading opens with mode 0 even though 7 was passed.
    EXPECT_EQ(storage.calls.front(), "open Z.st 0");
    // The stored end of 6 does not last: Apply takes the scale from the text that was read and
    // works the end out again.
    copy.Apply(0);
    EXPECT_EQ(copy.GetStart(), 2);
    EXPECT_EQ(copy.GetEnd(), 4);  // start + 1 unit x scale 2
    EXPECT_EQ(copy.GetY0(), 10);
    EXPECT_EQ(copy.GetY1(), 20);
    EXPECT_EQ(copy.settings.marked, 1);
    EXPECT_EQ(copy.timeScaleText, "2");
    storage.calls.clear();
    EXPECT_TRUE(copy.Serialize(2, &storage, 7));
    EXPECT_TRUE(storage.calls.empty());
    copy.Destroyng();

    // A missing ".st" reads 0; a missing later double repeats the one before it.
    storage.entries.erase("Z.st");
    storage.entries.erase("Z.enY");
    // Missing entries alone do not make Serialize fail; the values that replace them are checked
    // below.
    EXPECT_TRUE(item->Serialize(0, &storage, 0));
    EXPECT_EQ(item->GetStart(), 0);
    EXPECT_EQ(item->GetY1(), 10);
}

TEST_F(InplaceCurveTest, AStoredItemThatIsNotANumberIsRefused) {
    Place(2, 6, 10, 20);
    FakeStorage storage;
    item->Serialize(1, &storage, 0);
    vInplaceCurveSettings held = item->settings;
    storage.Put("Z.en", std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(item->Serialize(0, &storage, 0));
    // A good end is put back so that the next refusal can come only from the scale in the
    // settings.
    storage.Put("Z.en", 6.0);
    vInplaceCurveSettings bad = held;
    bad.timeScale = std::numeric_limits<double>::infinity();
    storage.Put("Z.set", bad);
    EXPECT_FALSE(item->Serialize(0, &storage, 0));
    // A refused read leaves the item as it was, both its rectangle and every byte of its settings.
    EXPECT_EQ(item->GetEnd(), 6);
    EXPECT_EQ(std::memcmp(&item->settings, &held, sizeof held), 0);
    // A short or empty entry, or an entry claiming a negative size, is no crash.
    storage.entries["Z.set"] = "abc";
    storage.entries["Z.tms"] = "";
    EXPECT_TRUE(item->Serialize(0, &storage, 0));
    item->Apply(0);
    EXPECT_DOUBLE_EQ(item->settings.timeScale, 0.001);
}

// Gives the link tests a suite name of their own on the same fixture.
struct Links : InplaceCurveTest {};

TEST_F(Links, DestructionIsTwoStepAndDropsLinks) {
    auto* other = new vInplaceCurve(&chart, &owner);
    other->name = "O";
    // other's end side points at this item's start side; the objects know each other.
    other->links[1] = {item, 0};
    // The back link mirrors the forward one: side 1 of the other item points at side 0 here, so
    // list 0 here names the other item and its side 1.
    item->backLinks[0].push_back({other, 1});
    item->linked.push_back(other);
    other->linked.push_back(item);
    // A count above 0 makes the delete below report an error, yet destruction still goes on and
    // clears the links.
    item->refCount = 1;
    struct Reporter : vErrorReporter {
        void Report(const AnsiString& text) override { texts.push_back(std::string(text.c_str())); }
        std::vector<std::string> texts;
    } reporter;
    SetErrorReporter(&reporter);
    delete item;
    item = nullptr;
    // The reporter is a local object, so it is taken out again before it goes out of scope.
    SetErrorReporter(nullptr);
    EXPECT_EQ(reporter.texts, std::vector<std::string>{"Try delete obj with refCount>0 : Z"});
    EXPECT_EQ(other->links[1].item, nullptr);
    // The slot is set to null and not removed, so the list keeps its length and code that walks it
    // must expect null entries.
    EXPECT_EQ(other->linked[0], nullptr);
    // No box means that the item's own destructor saw to Destroyng; the plain object below has
    // nothing that does.
    EXPECT_TRUE(boxes.Shown().empty());
    delete other;

    // A work object whose Destroyng never ran: one "Stop" box, and destruction completes.
    { vWorkObject plain; }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "must be call Destroyng() in destructor in ancestor vWorkObject");
    EXPECT_EQ(boxes.Shown()[0].caption, "Stop");
}

TEST_F(Links, BringToFrontMovesTheShapeLast) {
    vInplaceCurve second(&chart, &owner);
    // A chart draws its series in index order, so the last one lies on top. The fixture's item was
    // made first and therefore starts at 0.
    EXPECT_EQ(chart.Series(0), item->shape);
    // The answer is the new index, the last of the two series.
    EXPECT_EQ(item->BringToFront(), 1);
    EXPECT_EQ(chart.Series(1), item->shape);
    second.Destroyng();
}

}  // namespace
