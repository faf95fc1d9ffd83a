/*
 * Checks the parts of the grid engine that work without a window: hit tests, ownership of the
 * display driver, tracking of modifier keys, and colours kept in the driver's brushes and pens. It
 * also covers the object an engine informs, which supplies variable values and can veto events,
 * and the ordering of appearance changes. The engine and its source are linked by plain pointers,
 * so whichever is pointed to has to outlive its use.
 */
#include "cells/engine/interactive_engine.h"
#include "cells/text/appearance_change.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class TestEngine : public vInteractiveEngine {
public:
    bool ProcessCommandKey(unsigned short) override { return false; }
};

TEST(InteractiveEngine, PixelRectangleIncludesItsEdges) {
    TestEngine engine;
    engine.SetXYOffset(10, 0);
    engine.SetVisualSize(100, 50);
    EXPECT_TRUE(engine.IsInPixRect(10, 0));
    // Offset 10 plus size 100 gives 110, which still counts as inside; the area thus spans 101
    // pixel columns, 10 to 110.
    EXPECT_TRUE(engine.IsInPixRect(110, 50));
    EXPECT_FALSE(engine.IsInPixRect(111, 0));
    EXPECT_FALSE(engine.IsInPixRect(9, 0));
}

TEST(InteractiveEngine, RectsAreTestedNormalisedAndTheFirstHolderWins) {
    TestEngine engine;
    ObjArray<vRect<int>> rects;
    // The position lies far past the end of an empty array, yet the two new elements end up at
    // indexes 0 and 1.
    rects.Insert(2147483647, 2);
    // Left and right, top and bottom are swapped on purpose: normalised, this covers x 2 to 5 and
    // y 3 to 8. The point (2, 3) lies in both rectangles, so the result shows that the lower index
    // wins.
    rects.data[0] = vRect<int>(5, 8, 2, 3);
    rects.data[1] = vRect<int>(0, 0, 9, 9);
    EXPECT_EQ(engine.IsInRects(2, 3, rects), &rects.data[0]);
    EXPECT_EQ(engine.IsInRects(9, 9, rects), &rects.data[1]);
    EXPECT_EQ(engine.IsInRects(10, 9, rects), nullptr);
}

TEST(InteractiveEngine, ALentDriverStaysAnOwnedOneIsDeleted) {
    VCLDisplayDriver lent;
    TestEngine borrower;
    borrower.SetDisplayDriver(&lent);
    EXPECT_EQ(lent.parent, &borrower);
    // DeleteCanvas leaves a driver the engine was only lent; deleting it would destroy a local
    // variable of this test.
    borrower.DeleteCanvas();
    EXPECT_EQ(borrower.driver, &lent);

    TestEngine owner;
    // The engine creates a driver of its own here, so ownsDriver is set and DeleteCanvas must both
    // delete it and clear the pointer.
    owner.CopyCanvasFrom(lent);
    ASSERT_NE(owner.driver, nullptr);
    EXPECT_NE(owner.driver, &lent);
    EXPECT_TRUE(owner.ownsDriver);
    owner.DeleteCanvas();
    EXPECT_EQ(owner.driver, nullptr);
    EXPECT_FALSE(owner.ownsDriver);
    borrower.SetDisplayDriver(nullptr);
}

TEST(InteractiveEngine, OnlyControlAndShiftAreHeld) {
    TestEngine engine;
    vShiftSet shift;
    shift << vssAlt;
    unsigned short key = vInteractiveEngine::kKeyControl;
    // The held key comes from the key code, while lastShift is taken from the set passed in, so
    // Control and Alt land in different places.
    engine.KeyDown(key, shift, nullptr);
    EXPECT_TRUE(engine.heldKeys.Contains(vssCtrl));
    EXPECT_TRUE(engine.lastShift.Contains(vssAlt));
    engine.KeyUp(key, shift, nullptr);
    EXPECT_FALSE(engine.heldKeys.Contains(vssCtrl));

    vShiftSet other;
    other << vssShift;
    unsigned short letter = 65;
    // A letter adds nothing to the held keys even with Shift in the set, and lastShift is replaced
    // rather than merged, so Alt disappears.
    engine.KeyDown(letter, other, nullptr);
    EXPECT_FALSE(engine.heldKeys.Contains(vssShift));
    EXPECT_TRUE(engine.lastShift.Contains(vssShift));
    EXPECT_FALSE(engine.lastShift.Contains(vssAlt));
}

TEST(InteractiveEngine, ColoursNeedADriver) {
    TestEngine engine;
    // With no driver there is nowhere to store a colour: the value is dropped and the getters
    // answer 1.
    engine.SetColorOfSelection(0x123456);
    EXPECT_EQ(engine.GetColorOfSelection(), 1);
    EXPECT_EQ(engine.GetColorOfHGrid(), 1);

    VCLDisplayDriver driver;
    engine.SetDisplayDriver(&driver);
    engine.SetColorOfSelection(0x123456);
    engine.SetColorOfVGrid(0x00FF00);
    EXPECT_EQ(engine.GetColorOfSelection(), 0x123456);
    EXPECT_EQ(engine.GetColorOfVGrid(), 0x00FF00);
    EXPECT_EQ(driver.brushes[14]->color, 0x123456u);
    EXPECT_EQ(driver.pens[7]->color, 0x00FF00u);
    // The driver was declared after the engine and is destroyed before it, so the engine must let
    // go of it first.
    engine.SetDisplayDriver(nullptr);
}

// Answers variables from a table and records the events it hears; vetoes one number.
class RecordingSource : public vVariableValueSourcer {
public:
    AnsiString GetVarValue(const AnsiString& varName, bool* found, bool) override {
        const auto it = values.find(varName.c_str());
        // Callers may pass null for found, as the "neg" lookup below does.
        if (found) *found = it != values.end();
        return it == values.end() ? AnsiString() : AnsiString(it->second.c_str());
    }
    bool SendCommandArg(int event, void*) override {
        // The event is recorded before the veto is applied, so refused events show up in the list
        // too.
        events.push_back(event);
        return event != veto;
    }
    std::map<std::string, std::string> values;
    std::vector<int> events;
    int veto = -1;
};

TEST(VariableValueSourcer, NumbersOfVariablesFoundAndNot) {
    RecordingSource source;
    source.values = {{"gain", "2.75"}, {"hex", "0x1F"}, {"neg", "-3.9"}};
    bool found = true;
    EXPECT_DOUBLE_EQ(static_cast<double>(source.GetVarAsFloat("gain", &found)), 2.75);
    EXPECT_TRUE(found);
    EXPECT_EQ(source.GetVarAsInt("hex", &found), 31);
    // The fraction is cut off towards zero: -3.9 becomes -3, where rounding down would give -4.
    EXPECT_EQ(source.GetVarAsInt("neg", nullptr), -3);
    EXPECT_EQ(source.GetVarAsFloat("none", &found), 0);
    EXPECT_FALSE(found);
    // A missing variable also reads as 0, so only found tells it from a variable whose value is 0.
    EXPECT_EQ(source.GetVarAsInt("none", &found), 0);

    vVariableValueSourcer base;
    EXPECT_EQ(base.GetVarAsInt("x", nullptr), 0);
    EXPECT_TRUE(base.SendCommandArg(kEventStoreCellText, nullptr));
    EXPECT_EQ(base.GetPacket("tables"), nullptr);
}

TEST(VariableValueSourcer, CarriesAPointerWideArgument) {
    RecordingSource source;
    TestEngine engine;
    engine.SetInformedObject(&source);
    // The argument is as wide as a pointer; a 32-bit integer would lose the upper half of a 64-bit
    // address.
    source.argX = reinterpret_cast<intptr_t>(&engine);
    EXPECT_EQ(reinterpret_cast<TestEngine*>(source.argX), &engine);
    source.veto = kEventEditStarts;
    EXPECT_FALSE(engine.GetInformedObject()->SendCommandArg(kEventEditStarts, &engine));
    EXPECT_TRUE(engine.GetInformedObject()->SendCommandArg(kEventChanged, &engine));
    EXPECT_EQ(source.events, (std::vector<int>{kEventEditStarts, kEventChanged}));
}

TEST(AppearanceChange, OrdersBySignedKind) {
    VDOChange low, high;
    high.kind = 5;
    // Compared as an unsigned byte this would be 128 and rank above 5.
    low.kind = 0x80;  // -128 as a signed byte
    EXPECT_TRUE(high > low);
    EXPECT_TRUE(low < high);
    EXPECT_EQ(VDOChange().kind, 12);
}

}  // namespace
