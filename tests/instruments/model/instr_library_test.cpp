// Placing instruments in a library by bank and program.
#include "instruments/model/instr_library.h"
#include "model_helpers.h"

#include <gtest/gtest.h>

namespace {

// Only puts the instrument in the list; it has no place in the bank table until PlaceInstr is
// called.
vInstr* AddNamed(vInstrLibrary& library, const char* name) {
    auto* instr = new vInstr();
    instr->SetName(name);
    library.AddInstr(instr);
    return instr;
}

TEST(PlaceInstr, GrowsTheTableAndGivesTheRow128Entries) {
    vInstrLibrary library;
    vInstr* instr = AddNamed(library, "a");
    EXPECT_EQ(library.GetBankCount(), 0);
    EXPECT_EQ(library.GetInstr(0, 0), nullptr);
    ASSERT_TRUE(library.PlaceInstr(instr, 3, 44));
    EXPECT_EQ(library.GetBankCount(), 4);
    // Only the row in use gets its 128 entries. Row 1 exists but is empty, so a lookup has to
    // respect the row's own count as well as the number of banks.
    EXPECT_EQ(library.bankTable.data[3].count, 128);
    EXPECT_EQ(library.bankTable.data[1].count, 0);
    EXPECT_EQ(library.GetInstr(3, 44), instr);
    EXPECT_EQ(library.GetInstr(3, 45), nullptr);
    EXPECT_EQ(library.GetInstr(1, 44), nullptr);
    EXPECT_EQ(instr->header.bank, 3);
    EXPECT_EQ(instr->header.program, 44);
}

TEST(PlaceInstr, OccupiedPlaceKeepsTheFirstInTheList) {
    vInstrLibrary library;
    vInstr* first = AddNamed(library, "first");
    vInstr* second = AddNamed(library, "second");
    library.PlaceInstr(first, 0, 5);
    library.PlaceInstr(second, 0, 5);
    // The table entry is overwritten, but the displaced instrument stays in the list at its old
    // position.
    EXPECT_EQ(library.GetInstr(0, 5), second);
    EXPECT_EQ(library.GetInstrCount(), 2);
    EXPECT_EQ(library.instruments[0], first);
}

TEST(PlaceInstr, PlacesOutsideThirteenBanksOf128AreRefused) {
    vInstrLibrary library;
    vInstr* instr = AddNamed(library, "a");
    // The last pair would ask for two billion rows if the table grew before the range check; the
    // bank count of 0 below shows that refusal comes first.
    const int32_t refused[][2] = {{13, 0}, {-1, 0}, {0, 128}, {0, -1}, {2000000000, 5}};
    for (const auto& place : refused) {
        EXPECT_FALSE(library.PlaceInstr(instr, place[0], place[1])) << place[0] << "," << place[1];
        EXPECT_EQ(library.GetInstr(place[0], place[1]), nullptr);
    }
    EXPECT_EQ(library.GetBankCount(), 0);
    EXPECT_EQ(instr->header.bank, 0);
    EXPECT_TRUE(library.PlaceInstr(instr, 12, 127));
    EXPECT_EQ(library.GetInstr(12, 127), instr);
}

TEST(DeleteInstr, LeavesNoEntryBehind) {
    vInstrLibrary library;
    vInstr* instr = AddNamed(library, "a");
    vInstr* other = AddNamed(library, "b");
    library.PlaceInstr(instr, 1, 1);
    // The same instrument is placed a second time, while its header has room for one bank and
    // program. Deleting it must leave neither place pointing at it.
    library.PlaceInstr(instr, 2, 2);
    library.PlaceInstr(other, 1, 2);
    EXPECT_TRUE(library.DeleteInstr(instr));
    EXPECT_EQ(library.GetInstr(1, 1), nullptr);
    EXPECT_EQ(library.GetInstr(2, 2), nullptr);
    EXPECT_EQ(library.GetInstr(1, 2), other);
    EXPECT_EQ(library.GetInstrCount(), 1);
    // This one lives on the stack and was never added, so being refused must also mean it is not
    // freed.
    vInstr stranger;
    EXPECT_FALSE(library.DeleteInstr(&stranger));
}

TEST(ClearEntry, ReturnsWhatStoodThere) {
    vInstrLibrary library;
    vInstr* instr = AddNamed(library, "a");
    library.PlaceInstr(instr, 0, 9);
    EXPECT_EQ(library.ClearEntry(0, 9), instr);
    EXPECT_EQ(library.GetInstr(0, 9), nullptr);
    EXPECT_EQ(library.ClearEntry(0, 9), nullptr);
    // Bank 7 lies beyond the single row in the table and must read as empty.
    EXPECT_EQ(library.ClearEntry(7, 9), nullptr);
    EXPECT_EQ(library.GetInstrCount(), 1);
}

TEST(ClearLibrary, EmptiesTableAndListAndTakesPlacesAgain) {
    vInstrLibrary library;
    library.PlaceInstr(AddNamed(library, "a"), 4, 4);
    library.Clear();
    EXPECT_EQ(library.GetBankCount(), 0);
    EXPECT_EQ(library.GetInstrCount(), 0);
    EXPECT_EQ(library.GetInstr(4, 4), nullptr);
    vInstr* again = AddNamed(library, "b");
    EXPECT_TRUE(library.PlaceInstr(again, 0, 0));
    EXPECT_EQ(library.GetInstr(0, 0), again);
    // Placing in bank 0 grows the table again; the old entry in bank 4 must not come back with it.
    EXPECT_EQ(library.GetInstr(4, 4), nullptr);
}

TEST(ClearLibrary, TableSizedToNothingByHandStillTakesPlaces) {
    vInstrLibrary library;
    library.bankTable.Resize(0);
    vInstr* instr = AddNamed(library, "a");
    EXPECT_TRUE(library.PlaceInstr(instr, 5, 5));
    EXPECT_EQ(library.GetInstr(5, 5), instr);
}

}  // namespace
