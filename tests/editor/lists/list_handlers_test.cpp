// The lists' wheel, "Set default profile" and the keyboard panel's button.
#include "editor/form_fixture.h"
#include "engine/host_interface/frm_dummy.h"
#include "platform/vcl/forms/menus.h"

namespace {

using editor_testing::FormTest;

// Runs the form's own handlers through its grids, menu item and button, then checks what they
// leave in the lists, the instrument and the sampler's settings. The two list tests place an
// instrument first and call Open() before they touch a grid.
class ListHandlers : public FormTest {};

TEST_F(ListHandlers, TheWheelScrollsOneRowWithinTheListAndLeavesTheSelection) {
    Place(0, 0, "piano");
    Open();
    TVStringGrid* grid = form->sgIList;
    grid->SetBounds(0, 0, 200, 200);
    // The largest top row that still fills the view: with 129 rows and 9 visible it would be 120.
    const int lastTop = grid->RowCount() - grid->VisibleRowCount();
    // Row 2 must lie short of the limit, or the first step down could not be told from a clamped
    // one.
    ASSERT_GT(lastTop, 2);
    bool handled = false;
    auto wheel = [&](bool down) {
        // Cleared before each call, so a true afterwards comes from this step, even one that moved
        // nothing.
        handled = false;
        (down ? grid->OnMouseWheelDown : grid->OnMouseWheelUp)(grid, 0, TPoint{5, 5}, handled);
    };
    const int row = grid->Row();
    wheel(true);
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_TRUE(handled);
    grid->SetTopRow(lastTop);
    wheel(true);  // the last row is in view already
    EXPECT_EQ(grid->TopRow(), lastTop);
    EXPECT_TRUE(handled);
    wheel(false);
    EXPECT_EQ(grid->TopRow(), lastTop - 1);
    grid->SetTopRow(1);
    wheel(false);
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_EQ(grid->Row(), row);
}

TEST_F(ListHandlers, SetDefaultProfileTakesAnOccupiedRowAndMarksTheInstrumentAnyway) {
    vInstr* instr = Place(0, 0, "piano");
    instr->GetOrCreateProfile(2, "soft");
    Open();
    auto choose = [&](int row) {
        form->sgPList->SetRow(row);
        // Zeroed before the click, so the counts read later belong to the last choice alone.
        instr->bodyModified = instr->wavesModified = 0;
        auto* item = dynamic_cast<TMenuItem*>(form->FindByName("miSetdefaultprofile"));
        ASSERT_NE(item, nullptr);
        item->Click();
    };
    // Row 3 is profile slot 2, as rows run one ahead of slots.
    choose(3);
    EXPECT_EQ(instr->header.defaultProfile, 2);
    EXPECT_EQ(form->sgPList->GetRowState(3), 2);
    choose(5);  // an empty slot
    EXPECT_EQ(instr->header.defaultProfile, 2);
    EXPECT_EQ(instr->bodyModified, 1);
    EXPECT_EQ(instr->wavesModified, 1);
}

TEST_F(ListHandlers, TheKeyboardButtonTogglesThePanelAndStoresItsState) {
    form->bbKeyb->OnClick(form->bbKeyb);
    EXPECT_FALSE(form->pnlB->Visible());
    EXPECT_EQ(sampler.hardSet.keyboardPanel, 0);
    EXPECT_TRUE(form->NeedStoreGuiState);
    form->bbKeyb->OnClick(form->bbKeyb);
    EXPECT_TRUE(form->pnlB->Visible());
    EXPECT_EQ(sampler.hardSet.keyboardPanel, 1);
}

}  // namespace
