// The grid's published properties: defaults, what each setter changes in the active sheet,
// which setters repaint, and the ones that do nothing when the value is unchanged.
#include "cells/controls/vgrid.h"

#include <gtest/gtest.h>

#include "platform/vcl/forms/forms.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"
#include "storage/drawing/font_bridges.h"
#include "storage/packed/objequ_holder.h"

namespace {

// The form owns the grid, so no test here deletes it. The checks lean on a clean starting point: a
// pending repaint left by an earlier step would look like one caused by the setter under test,
// hence the Settle calls before each repaint check.
class VGridPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        form.SetBounds(0, 0, 240, 140);
        grid = new TVGrid(&form);
        grid->SetBounds(0, 0, 200, 100);
        grid->SetParent(&form);
        // Asking for the handle creates the window, and GetUpdateRect needs one to look at.
        form.Handle();
        Settle();
    }
    void TearDown() override {
        HeadlessBackend::Instance().Reset();
        UseTestFont(false);
    }
    vCellEngine& Sheet() { return *grid->GetActiveSheet(); }
    // Paints what is pending, so that the next Invalidate shows.
    void Settle() {
        // Queued messages go first, as handling them may invalidate more; Update then paints what
        // is left at once.
        Application->ProcessMessages();
        grid->Update();
    }
    // True while some part of the grid's window waits for painting. GetUpdateRect only reads the
    // region and does not validate it, so asking changes nothing and the answer stays true until
    // something paints.
    bool Invalidated() {
        RECT r{};
        return GetUpdateRect(grid->Handle(), &r, FALSE) != 0;
    }

    TWinControl form{nullptr};
    TVGrid* grid = nullptr;
};

// One boolean property and what is expected of it. The accessors are plain function pointers,
// which works because the table's lambdas capture nothing.
struct SwitchCase {
    const char* name;
    bool byDefault;
    bool (*get)(TVGrid&);
    void (*set)(TVGrid&, bool);
    bool vCellEngine::*field;  // null: read through the getter only
    bool repaints;
};

// The name is both turned into text and pasted onto Get and Set: LeftNumerate gives the label
// "LeftNumerate" and calls to GetLeftNumerate and SetLeftNumerate. A property whose accessors do
// not follow this pattern cannot use the macro.
#define SWITCH(Name, def, field, repaints)                                                                   \
    {#Name, def, [](TVGrid& g) { return g.Get##Name(); }, [](TVGrid& g, bool on) { g.Set##Name(on); }, field, \
     repaints}
const SwitchCase kSwitches[] = {
    SWITCH(LeftNumerate, false, &vCellEngine::leftNumerate, true),
    SWITCH(TopNumerate, false, &vCellEngine::topNumerate, true),
    SWITCH(NeedHGrid, true, &vCellEngine::needHGrid, true),
    SWITCH(NeedVGrid, true, &vCellEngine::needVGrid, true),
    SWITCH(LineSelect, false, &vCellEngine::lineSelect, false),
    SWITCH(AutoResizeLastColumn, false, &vCellEngine::autoResizeLastColumn, true),
    SWITCH(AllowSelect, true, &vCellEngine::allowSelect, false),
    SWITCH(AllowMultiSelect, true, &vCellEngine::allowMultiSelect, false),
    SWITCH(AllowVertMoving, false, &vCellEngine::allowVertMoving, true),
    SWITCH(AllowHorzMoving, false, &vCellEngine::allowHorzMoving, false),
    SWITCH(AllowFixedLProect, true, &vCellEngine::allowFixedLProect, true),
    SWITCH(AllowFixedTProect, true, &vCellEngine::allowFixedTProect, true),
    SWITCH(AllowFixedCLProect, true, &vCellEngine::allowFixedCLProect, true),
    SWITCH(AllowFixedCTProect, true, &vCellEngine::allowFixedCTProect, true),
    SWITCH(AllowFixedSelect, true, &vCellEngine::allowFixedSelect, false),
    SWITCH(AllowEdit, true, &vCellEngine::allowEdit, false),
    SWITCH(AllowMoveSelectionWithMouseDown, true, &vCellEngine::allowMoveSelectionWithMouseDown, false),
    SWITCH(AllowF2Edit, true, &vCellEngine::allowF2Edit, false),
    SWITCH(AllowKeybClipboard, true, &vCellEngine::allowKeybClipboard, false),
    SWITCH(AllowColSizing, true, &vCellEngine::allowColSizing, false),
    SWITCH(AllowRowSizing, true, &vCellEngine::allowRowSizing, false),
    SWITCH(NotifyClpPasteCell, true, &vCellEngine::notifyClpPasteCell, false),
    SWITCH(AllowVSort, false, &vCellEngine::allowVSort, false),
};
#undef SWITCH

// Each row is driven to the opposite of its default and back, so later rows start from an
// unchanged sheet. Writing the default back may leave a repaint pending, which the Settle at the
// top of the next round clears.
TEST_F(VGridPropertiesTest, SwitchesReadAndWriteTheSheetAndRepaintAsListed) {
    for (const SwitchCase& c : kSwitches) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.get(*grid), c.byDefault);
        Settle();
        c.set(*grid, !c.byDefault);
        // The sheet's field is read directly as well as through the getter, so a setter and getter
        // that merely agreed with each other would not pass.
        EXPECT_EQ(Sheet().*c.field, !c.byDefault);
        EXPECT_EQ(c.get(*grid), !c.byDefault);
        // This is checked in both directions: LeftNumerate must leave a repaint pending, while
        // LineSelect must leave none.
        EXPECT_EQ(Invalidated(), c.repaints);
        // Writing the value it has repaints nothing.
        Settle();
        c.set(*grid, !c.byDefault);
        EXPECT_FALSE(Invalidated());
        c.set(*grid, c.byDefault);
    }
    // The parser switch creates or deletes the sheet's parser, whatever it had.
    grid->SetAllowParser(true);
    EXPECT_TRUE(Sheet().parser != nullptr);
    EXPECT_TRUE(grid->GetAllowParser());
    grid->SetAllowParser(false);
    EXPECT_FALSE(grid->GetAllowParser());
}

// Every switch is set to true and must still read false. For those that default to true, such as
// NeedHGrid, this also shows that the getter does not fall back on the default.
TEST_F(VGridPropertiesTest, WithoutABookGettersAnswerZeroAndSettersDoNothing) {
    grid->DeleteBookEngine();
    for (const SwitchCase& c : kSwitches) {
        c.set(*grid, true);
        EXPECT_FALSE(c.get(*grid)) << c.name;
    }
    grid->SetColCount(5);
    EXPECT_EQ(grid->GetColCount(), 0);
    EXPECT_EQ(grid->GetYPosOfMarkedLine(), 0);
    EXPECT_EQ(grid->GetColorOfBk(), 0);
    grid->SetYPosOfMarkedLine(3);
    // There is nothing to compare here; the call only has to return without a book.
    grid->SetFontOfDefault(grid->GetFontOfDefault());
}

// The blocks build on each other: the grid begins at 10 by 40, and from the first block on it has
// 12 columns and 30 rows, which the later limits refer to.
TEST_F(VGridPropertiesTest, NumbersAndColours) {
    OBJEQU_HOLDER holder;
    holder.AddBreaked("colCount=10;rowCount=40;fixXCount=1;fixYCount=1;xPos=1;yPos=1;");
    Sheet().ConfigureFrom(holder, false);
    Sheet().ChangeColsWidth(20, 0, 9);
    Sheet().ChangeRowsHeight(10, 0, 39);
    Settle();

    // The grid size: the other dimension stays; the same value does nothing.
    grid->SetColCount(12);
    EXPECT_EQ(Sheet().ColCount(), 12);
    EXPECT_EQ(Sheet().RowCount(), 40);
    EXPECT_TRUE(Invalidated());
    Settle();
    // Both calls repeat the current size, 12 by 40, so neither may leave a repaint pending.
    grid->SetColCount(12);
    grid->SetRowCount(40);
    EXPECT_FALSE(Invalidated());
    grid->SetRowCount(30);
    EXPECT_EQ(grid->GetRowCount(), 30);
    EXPECT_EQ(grid->GetColCount(), 12);

    // The cursor moves and is scrolled into view.
    grid->SetYPos(25);
    EXPECT_EQ(Sheet().yPos, 25);
    // Rows 0 to 24 take at least 250 pixels at 10 each, and the control is 100 high, so row 25 can
    // only show after scrolling.
    EXPECT_GT(Sheet().firstCellY, 1);
    grid->SetXPos(3);
    EXPECT_EQ(grid->GetXPos(), 3);

    // The default heights are written to every row even when the default does not change.
    Sheet().ChangeRowsHeight(30, 4, 4);
    const int height = grid->GetDefaultCellH();
    Settle();
    grid->SetDefaultCellH(height);
    EXPECT_EQ(Sheet().rowHeights.Get(4), height);
    EXPECT_TRUE(Invalidated());
    grid->SetDefaultCellW(33);
    EXPECT_EQ(grid->GetDefaultCellW(), 33);
    // Column 11 is the last of the twelve and was added by SetColCount, outside the range 0 to 9
    // sized above, so the default reaches added columns too.
    EXPECT_EQ(Sheet().colWidths.Get(11), 33);

    // Out-of-range first shown column and fixed counts are ignored.
    grid->SetLeftCol(3);
    EXPECT_EQ(grid->GetLeftCol(), 3);
    // With one fixed column and twelve in all, 0 lies in the fixed part and 13 lies past the last
    // index, 11. The earlier 3 must survive both.
    for (int bad : {0, 13}) {
        grid->SetLeftCol(bad);
        EXPECT_EQ(grid->GetLeftCol(), 3) << bad;
    }
    // The count of 1 comes from the configuration string; 13 is more than the twelve columns there
    // are.
    for (int bad : {-1, 13}) {
        grid->SetFixedCols(bad);
        EXPECT_EQ(grid->GetFixedCols(), 1) << bad;
    }
    grid->SetFixedRows(2);
    EXPECT_EQ(grid->GetFixedRows(), 2);
    grid->SetTopRow(5);
    EXPECT_EQ(grid->GetTopRow(), 5);

    // Colours: the sheet's, repainted when changed.
    struct Colour {
        TColor (*get)(TVGrid&);
        void (*set)(TVGrid&, TColor);
        TColor (*sheetGet)(vCellEngine&);
    };
#define COLOUR(Name)                                                                              \
    Colour{[](TVGrid& g) { return g.Get##Name(); }, [](TVGrid& g, TColor c) { g.Set##Name(c); }, \
           [](vCellEngine& s) { return s.Get##Name(); }}
    const Colour colours[] = {COLOUR(ColorOfSelection), COLOUR(ColorOfFocus), COLOUR(ColorOfOutBk),
                              COLOUR(ColorOfBk), COLOUR(ColorOfVGrid), COLOUR(ColorOfHGrid)};
#undef COLOUR
    // The current value is written first and must repaint nothing. The second half relies on
    // 0x123456 differing from all six starting colours, since an unchanged value would leave no
    // repaint to find.
    for (const Colour& c : colours) {
        Settle();
        c.set(*grid, c.get(*grid));
        EXPECT_FALSE(Invalidated());
        c.set(*grid, 0x123456);
        EXPECT_TRUE(Invalidated());
        EXPECT_EQ(c.sheetGet(Sheet()), 0x123456);
        EXPECT_EQ(c.get(*grid), 0x123456);
    }
}

TEST_F(VGridPropertiesTest, TheMarkedLineInvalidatesNothing) {
    OBJEQU_HOLDER holder;
    holder.AddBreaked("colCount=6;rowCount=8;fixXCount=1;fixYCount=1;");
    Sheet().ConfigureFrom(holder, false);
    Settle();
    grid->SetYPosOfMarkedLine(3);
    EXPECT_EQ(grid->GetYPosOfMarkedLine(), 3);
    EXPECT_FALSE(Invalidated());
    // Rows outside the grid are not drawn.
    grid->SetYPosOfMarkedLine(100);
    grid->SetYPosOfMarkedLine(-1);
    // The value is stored as given, not clamped to the eight rows.
    EXPECT_EQ(Sheet().markedLine, -1);
    EXPECT_FALSE(Invalidated());
}

TEST_F(VGridPropertiesTest, AFontGoesToItsPresetAndTheControlKeepsItsOwn) {
    TFont* own = grid->GetFontOfDefault();
    // The size is kept apart because own points to the control's live font: comparing the pointer
    // alone would miss a change made inside it.
    const int ownSize = own->Size;
    TFont larger;
    larger.Size = ownSize + 10;
    Settle();
    grid->SetFontOfDefault(&larger);
    EXPECT_TRUE(Invalidated());
    EXPECT_EQ(grid->GetFontOfDefault(), own);
    EXPECT_EQ(own->Size, ownSize);
    vFont converted;
    // The expected size goes through the same TFont to vFont conversion, so the comparison does
    // not depend on how vFont measures sizes.
    AssignVFont(converted, &larger);
    EXPECT_EQ(Sheet().GetFontOf(1)->size, converted.size);
    // Guards the comparison above, which would prove little if the converted size equalled the
    // control's own number.
    EXPECT_NE(converted.size, ownSize);
}

}  // namespace
