/*
 * Saves sheets into packs, in memory or in files, and loads them into fresh sheets, or writes pack
 * entries by hand to see what a load accepts. Entries are found by the sheet's name followed by a
 * dot and a field, so the loading sheet must be given the same name before it loads. A round trip
 * is judged by the values read back, a refused load by the sheet keeping what it held, and a
 * refused save by the file keeping its bytes.
 */
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "sheet_setup.h"
#include "storage/packed/fpack.h"
#include "storage/packed/fpack_helpers.h"
#include "storage/packed/objequ_holder.h"

namespace {

// An empty pack in memory.
struct MemoryPack {
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    MemoryPack() {
        pack.memoryFile.Assign("sheets");
        EXPECT_TRUE(pack.Open("sheets", nullptr, FPACK::kDefaultMaxObjects, true));
    }
    FPACK pack{FPACK::kMemoryMode};
};

std::string Name(FPACK& pack, int i) { return pack.GetObjectRecByNum(i)->name; }

TEST(SheetPersistence, SheetsShareAPackUnderTheirOwnNames) {
    MemoryPack m;
    vCellEngine a, b;
    a.name = "A";
    b.name = "B";
    a.SetValue(1, 1, "in A");
    b.SetValue(1, 1, "in B");
    a.SaveTo(m.pack, true);
    const int countA = m.pack.ObjectCount();
    b.SaveTo(m.pack, false);
    // The second save adds its entries behind the first one's, so an entry's index tells which
    // sheet's letter its name must begin with. Only A is saved with true, and only A has a
    // clipData entry.
    for (int i = 0; i < m.pack.ObjectCount(); ++i)
        EXPECT_EQ(Name(m.pack, i)[0], i < countA ? 'A' : 'B') << Name(m.pack, i);
    EXPECT_NE(m.pack.GetObjectRecByName("A.clipData"), nullptr);
    EXPECT_EQ(m.pack.GetObjectRecByName("B.clipData"), nullptr);

    vCellEngine loaded;
    loaded.name = "A";
    loaded.LoadFrom(m.pack, true);
    EXPECT_EQ(loaded.StoredText(1, 1), "in A");
}

TEST(SheetPersistence, ArraysAreWrittenFieldByField) {
    MemoryPack m;
    vCellEngine sheet;
    sheet.name = "S";
    sheet.rowHeights.Get(1) = -2;
    sheet.rowHeights.Get(2) = 300;
    sheet.colHidden.Get(3) = true;
    sheet.SaveTo(m.pack, false);
    int32_t size = 0, count = 0;
    ASSERT_TRUE(m.pack.GetObject("S.rowH.szf", &size, 4, nullptr));
    ASSERT_TRUE(m.pack.GetObject("S.rowH.cnt", &count, 4, nullptr));
    // A height is a two-byte short and a new sheet has ten rows, which makes the block 20 bytes
    // long.
    EXPECT_EQ(size, 2);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(m.pack.GetObjectRecByName("S.rowH.szf")->type, 2);
    uint8_t heights[20] = {};
    ASSERT_TRUE(m.pack.GetObject("S.rowH", heights, 20, nullptr));
    // Low byte first: the default height 16 is 16, 0; -2 is FE FF; 300 is 0x012C, so 2C 01. The
    // remaining rows are not compared.
    const uint8_t expected[] = {16, 0, 0xFE, 0xFF, 0x2C, 0x01};
    EXPECT_EQ(std::memcmp(heights, expected, sizeof expected), 0);
    uint8_t clearing[2] = {};
    ASSERT_TRUE(m.pack.GetObject("S.rowH.cv", clearing, 2, nullptr));
    EXPECT_EQ(clearing[0], 16);
    uint8_t flags[10] = {};
    // Flags take one byte each, so byte 3 is column 3.
    ASSERT_TRUE(m.pack.GetObject("S.cIsHd", flags, 10, nullptr));
    EXPECT_EQ(flags[3], 1);
    EXPECT_EQ(flags[2], 0);
}

TEST(SheetPersistence, ARoundTripKeepsFormulasObjectsAndRowsTogether) {
    MemoryPack m;
    vCellEngine sheet;
    sheet.name = "S";
    Configure(sheet, "rowCount=4;colCount=3;fixXCount=1;allowHorzMoving=true;");
    for (int r = 0; r < 4; ++r) {
        sheet.SetValue(0, r, qx(("r" + std::to_string(r)).c_str()));
        // Heights 20 to 23 and texts r0 to r3 let each stored row be recognised after the order
        // changes.
        sheet.rowHeights.Get(r) = static_cast<short>(20 + r);
    }
    sheet.SetValue(2, 2, "=2*3");
    sheet.rowHidden.Get(3) = true;
    sheet.CreateButtonCell(1, 1, "b1", "", 3, "");
    // Show the rows reversed, then save.
    for (auto* array : {&sheet.rowHeights.indexStore->data[0], &sheet.rowHidden.indexStore->data[0],
                        &sheet.vNames.indexStore->data[0]})
        for (int i = 0; i < 4; ++i) array->data[i] = static_cast<unsigned>(3 - i);
    // Position i now shows stored row 3 - i. The cells keep an index for each column, so every
    // column needs the same order as the heights, hidden flags and names, or a row's text would
    // part from its height.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i) sheet.cells.columns.data[c].indexStore->data[0].data[i] = static_cast<unsigned>(3 - i);
    sheet.SaveTo(m.pack, true);

    vCellEngine loaded;
    loaded.name = "S";
    loaded.LoadFrom(m.pack, true);
    EXPECT_EQ(loaded.RowCount(), 4);
    EXPECT_EQ(loaded.ColCount(), 3);
    EXPECT_EQ(loaded.GetFixedCols(), 1);
    for (int r = 0; r < 4; ++r) {
        // Loading yields the rows in the order shown: row 0 holds r3 with height 23. The hidden
        // flag moves from row 3 to row 0, and the formula from row 2 to row 1.
        EXPECT_EQ(loaded.StoredText(0, r), qx(("r" + std::to_string(3 - r)).c_str()));
        EXPECT_EQ(loaded.rowHeights.Get(r), 23 - r);
    }
    EXPECT_TRUE(loaded.rowHidden.Get(0));
    EXPECT_EQ(loaded.StoredText(2, 1), "=2*3");
    ASSERT_NE(loaded.objects.FindByName("b1"), nullptr);
}

TEST(SheetPersistence, ListsAndUnknownTypes) {
    MemoryPack m;
    // The list has an empty name between two semicolons, and the type given for y is one the load
    // makes no object from. Neither stops x from being made, and what the pack does not mention,
    // the button and the cell text, stays in the sheet.
    m.pack["S.ObjLst"] << AnsiString("x;;y;");
    m.pack["S.x.type"] << AnsiString("vCellButtonObject");
    m.pack["S.y.type"] << AnsiString("vCellMenuItemObject");
    vCellEngine sheet;
    sheet.name = "S";
    sheet.CreateButtonCell(0, 0, "kept", "", 0, "");
    sheet.SetValue(4, 4, "unreached");
    sheet.LoadFrom(m.pack, true);
    EXPECT_NE(sheet.objects.FindByName("x"), nullptr);
    EXPECT_EQ(sheet.objects.FindByName("y"), nullptr);
    EXPECT_NE(sheet.objects.FindByName("kept"), nullptr);
    EXPECT_EQ(sheet.StoredText(4, 4), "unreached");
}

// Damaged arrays: each is refused and the sheet keeps what it held.
TEST(SheetPersistence, DamagedArraysLeaveTheSheetAsItWas) {
    // Sound entries would be size 2, count 10, a block of 20 bytes and a clearing value of 2. Each
    // case departs from that; the first is consistent in itself, 10 elements of 4 bytes in 40, and
    // is wrong only for an array of shorts.
    struct Damage {
        const char* what;
        int32_t size, count;
        int blockBytes;
        int clearingBytes;
    } const damages[] = {
        {"element size 4", 4, 10, 40, 4},
        {"short block", 2, 10, 19, 2},
        {"long block", 2, 10, 21, 2},
        {"huge count", 2, 0x7FFFFFFF, 20, 2},
        {"negative count", 2, -5, 20, 2},
        {"clearing value of 3 bytes", 2, 10, 20, 3},
    };
    for (const Damage& d : damages) {
        MemoryPack m;
        // The filling would show if it were accepted: a height would read 0x0505, or 1285, and the
        // clearing value 0x0707, or 1799, instead of the 33 and 16 expected below.
        std::string block(static_cast<size_t>(d.blockBytes), '\x05');
        std::string clearing(static_cast<size_t>(d.clearingBytes), '\x07');
        m.pack.UpdateObject("S.rowH.szf", &d.size, 4, 2, "");
        m.pack.UpdateObject("S.rowH.cnt", &d.count, 4, 2, "");
        m.pack.UpdateObject("S.rowH", block.data(), d.blockBytes, 7, "");
        m.pack.UpdateObject("S.rowH.cv", clearing.data(), d.clearingBytes, 7, "");
        vCellEngine sheet;
        sheet.name = "S";
        sheet.rowHeights.Get(4) = 33;
        sheet.LoadFrom(m.pack, false);
        EXPECT_EQ(sheet.rowHeights.count, 10) << d.what;
        EXPECT_EQ(sheet.rowHeights.Get(4), 33) << d.what;
        EXPECT_EQ(sheet.GetDefaultCellH(), 16) << d.what;
    }
}

TEST(SheetPersistence, DamagedConfigurationIsBounded) {
    MemoryPack m;
    // Both counts are too large, the fixed columns outnumber the columns, one position is negative
    // and one is not a number. The load leaves the ten rows and columns of a new sheet and zero
    // for the rest.
    m.pack["S.setData"].UpdateCompressed(qx("rowCount=99999999;colCount=99999;fixXCount=77;xPos=-4;yPos=abc;"),
                                         "zlib_best");
    vCellEngine sheet;
    sheet.name = "S";
    sheet.LoadFrom(m.pack, true);
    EXPECT_EQ(sheet.RowCount(), 10);
    EXPECT_EQ(sheet.ColCount(), 10);
    EXPECT_EQ(sheet.GetFixedCols(), 0);
    EXPECT_EQ(sheet.xPos, 0);
    EXPECT_EQ(sheet.yPos, 0);
}

TEST(SheetPersistence, FileLoadingReadsOnly) {
    const std::string path = ::testing::TempDir() + "/sheet_missing.pack";
    // A file left by an earlier run would hide whether the load created one.
    std::remove(path.c_str());
    vCellEngine sheet;
    sheet.name = "S";
    sheet.SetValue(1, 1, "held");
    EXPECT_FALSE(sheet.LoadFrom(AnsiString(path.c_str())));
    // Opening with "rb" never creates a file, so the probe cannot cause what it looks for.
    FILE* created = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(created, nullptr);
    if (created) std::fclose(created);
    EXPECT_EQ(sheet.StoredText(1, 1), "held");

    const std::string saved = ::testing::TempDir() + "/sheet_saved.pack";
    std::remove(saved.c_str());
    sheet.SaveTo(AnsiString(saved.c_str()), true);
    vCellEngine loaded;
    loaded.name = "S";
    EXPECT_TRUE(loaded.LoadFrom(AnsiString(saved.c_str())));
    EXPECT_EQ(loaded.StoredText(1, 1), "held");
    std::remove(saved.c_str());
}

// A pack image of n empty entries, made at once (written one by one they would take minutes:
// every entry written writes the catalog again).
std::string PackOfEmptyEntries(int n) {
    // The image of a pack with one empty entry ends in that entry's record. It is cut off and
    // appended n times under the names e0, e1 and so on, and the count in the header is then set
    // to match.
    auto packet = PacketOver("");
    Put(*packet, "e", "");
    const std::string one = ImageOf(*packet);
    const size_t entryAt = one.size() - kFpackEntrySize;
    std::string image = one.substr(0, entryAt);
    for (int i = 0; i < n; ++i) {
        std::string entry = one.substr(entryAt);
        const std::string name = "e" + std::to_string(i);
        // The terminating zero is copied too, so the name ends there whatever the copied record
        // held behind it.
        std::memcpy(&entry[4], name.c_str(), name.size() + 1);
        image += entry;
    }
    PutI32At(image, 80, n);
    return image;
}

// A sheet whose entries would take its pack beyond what a file opened may hold is not saved,
// and says so; one entry fewer in the pack, and it is. Saved to a file holding those entries,
// the refused save leaves the file as it was, and the other keeps them.
TEST(SheetPersistence, ASaveThatWouldNotOpenAgainIsRefused) {
    vCellEngine counted;
    counted.name = "S";
    MemoryPack alone;
    ASSERT_TRUE(counted.SaveTo(alone.pack, true));
    // The number of entries this sheet writes is measured rather than fixed, so the limits below
    // follow any change in what a save stores.
    const int own = alone.pack.ObjectCount();
    // With the sheet's own entries added, the first round reaches the limit exactly and the second
    // passes it by one.
    for (const int held : {FPACK::kDefaultMaxObjects - own, FPACK::kDefaultMaxObjects - own + 1}) {
        auto pack = PacketOver(PackOfEmptyEntries(held));
        ASSERT_EQ(pack->ObjectCount(), held);
        vCellEngine sheet;
        sheet.name = "S";
        const bool fits = held + own <= FPACK::kDefaultMaxObjects;
        EXPECT_EQ(sheet.SaveTo(*pack, true), fits) << held;
        if (fits) {
            EXPECT_TRUE(PacketOver(ImageOf(*pack))->GetObjectRecByName("S.setData")) << held;
        } else {
            // Pos counts from 1 and returns 0 when the text is not found.
            EXPECT_NE(sheet.lastFault.Pos("more than 10000"), 0) << sheet.lastFault.c_str();
            // The held entries alone would open. That e0 cannot be found shows that the refusal
            // does not take the added entries out of the pack in memory, unlike the file below,
            // which stays as it was.
            EXPECT_EQ(PacketOver(ImageOf(*pack))->GetObjectRecByName("e0"), nullptr) << "such a file opens";
        }

        const std::string path = ::testing::TempDir() + "/sheet_beside_entries.pack";
        const std::string before = PackOfEmptyEntries(held);
        // The temporary stream closes at the end of the statement, so the whole image is on disk
        // before the sheet is saved to it.
        std::ofstream(path, std::ios::binary) << before;
        EXPECT_EQ(sheet.SaveTo(AnsiString(path.c_str()), true), fits) << held;
        std::ifstream file(path, std::ios::binary);
        const std::string after{std::istreambuf_iterator<char>(file), {}};
        if (fits) {
            const auto reopened = PacketOver(after);
            EXPECT_TRUE(reopened->GetObjectRecByName("S.setData") && reopened->GetObjectRecByName("e0")) << held;
        } else {
            EXPECT_EQ(after, before) << "a refused save changed the file";
        }
        std::remove(path.c_str());
    }
}

// A sheet saved over its earlier version in the same file loads as the later save alone would:
// a clearing value the later save no longer writes (one the array does not own) is not read
// back from the earlier one.
TEST(SheetPersistence, ASheetSavedOverItsEarlierVersionLoadsAsTheLaterSave) {
    const std::string over = ::testing::TempDir() + "/sheet_over.pack";
    const std::string fresh = ::testing::TempDir() + "/sheet_fresh.pack";
    std::remove(over.c_str());
    vCellEngine sheet;
    sheet.name = "S";
    Configure(sheet, "rowCount=4;colCount=3;");
    sheet.SetValue(0, 0, "first");
    sheet.rowHeights.Get(1) = 30;
    ASSERT_TRUE(sheet.SaveTo(AnsiString(over.c_str()), true));

    // Given by pointer, the value stays the caller's, so this variable has to outlive its use by
    // the array.
    short shared = 25;
    sheet.rowHeights.SetClearingValue(&shared);  // borrowed: saved without it
    sheet.rowHeights.Get(2) = 40;
    sheet.SetValue(2, 3, "second");
    // The same state goes to both files. One already holds the first save; the other is removed
    // beforehand and shows what the later save gives alone.
    for (const std::string& path : {over, fresh}) {
        if (path == fresh) std::remove(path.c_str());
        ASSERT_TRUE(sheet.SaveTo(AnsiString(path.c_str()), true));
    }
    vCellEngine fromOver, fromFresh;
    fromOver.name = fromFresh.name = "S";
    ASSERT_TRUE(fromOver.LoadFrom(AnsiString(over.c_str())));
    ASSERT_TRUE(fromFresh.LoadFrom(AnsiString(fresh.c_str())));
    EXPECT_EQ(fromOver.rowHeights.Get(1), 30);
    EXPECT_EQ(fromOver.rowHeights.Get(2), 40);
    EXPECT_EQ(fromOver.StoredText(2, 3), "second");
    // All four rows and three columns are compared, so anything left over from the first save
    // would show as a difference.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(fromOver.rowHeights.Get(r), fromFresh.rowHeights.Get(r)) << r;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(fromOver.StoredText(c, r), fromFresh.StoredText(c, r)) << c << "," << r;
    }

    // An owned clearing value written again over the deleted one is the one read.
    sheet.rowHeights.SetClearingValue(short{22});
    ASSERT_TRUE(sheet.SaveTo(AnsiString(over.c_str()), true));
    vCellEngine again;
    again.name = "S";
    ASSERT_TRUE(again.LoadFrom(AnsiString(over.c_str())));
    EXPECT_EQ(again.rowHeights.Get(2), 40);
    // The pointer is null when the array has no clearing value, so this is asserted before it is
    // read.
    ASSERT_NE(again.rowHeights.GetClearingValue(), nullptr);
    EXPECT_EQ(*again.rowHeights.GetClearingValue(), 22);
    std::remove(over.c_str());
    std::remove(fresh.c_str());
}

}  // namespace
