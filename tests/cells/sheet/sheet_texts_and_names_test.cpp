// What a save keeps: cell texts of any bytes, names that fit a packed file's keys, array
// views of any storable name, all read back as they were.
#include "cells/book/book_engine.h"
#include "cells/cell_objects/cell_object_kinds.h"
#include "cells/sheet/cell_engine.h"
#include "cells/sheet/sheet_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"
#include "sheet_setup.h"

namespace {

struct MemorySheetsPack {
    MemorySheetsPack() {
        pack.memoryFile.Assign("sheets");
        EXPECT_TRUE(pack.Open("sheets", nullptr, FPACK::kDefaultMaxObjects, true));
    }
    FPACK pack{FPACK::kMemoryMode};
};

qx Text(const std::string& bytes) { return qx(bytes.c_str()); }
std::string Bytes(const qx& text) { return text.IsEmpty() ? std::string() : std::string(text.c_str()); }

void ExpectSameCells(vCellEngine& loaded, vCellEngine& saved) {
    ASSERT_EQ(loaded.RowCount(), saved.RowCount());
    ASSERT_EQ(loaded.ColCount(), saved.ColCount());
    for (int y = 0; y < saved.RowCount(); ++y)
        for (int x = 0; x < saved.ColCount(); ++x)
            EXPECT_EQ(Bytes(loaded.StoredText(x, y)), Bytes(saved.StoredText(x, y))) << "cell " << x << "," << y;
}

}  // namespace

// Column 0 holds each byte alone, column 1 the byte between two letters; then cells of all
// bytes, of line breaks of each kind, of quotes where a quoted cell would begin and end.
TEST(SheetTexts, EveryByteComesBackInItsOwnCell) {
    vCellEngine sheet;
    sheet.name = "S";
    Configure(sheet, "colCount=3;rowCount=262;");
    std::string all;
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        sheet.SetValue(0, b - 1, Text(one));
        sheet.SetValue(1, b - 1, Text("a" + one + "z"));
        sheet.SetValue(2, b - 1, "next");
        all += one;
    }
    sheet.SetValue(0, 255, Text(all));
    sheet.SetValue(1, 255, "first\nsecond");
    sheet.SetValue(0, 256, "a\r\nb\rc\n\td");
    sheet.SetValue(1, 256, "\"quoted\"");
    sheet.SetValue(0, 257, "\"");
    sheet.SetValue(1, 257, "\"\t\"");
    sheet.SetValue(0, 258, "\"\"");
    sheet.SetValue(2, 261, "last");
    MemorySheetsPack m;
    ASSERT_TRUE(sheet.SaveTo(m.pack, true));
    vCellEngine loaded;
    loaded.name = "S";
    loaded.LoadFrom(m.pack, true);
    ExpectSameCells(loaded, sheet);
}

// Without a tab or line break in any cell the table is the plain one, which earlier
// versions read, and a plain table that begins cells with quotes reads as it always did.
TEST(SheetTexts, TablesWithoutBreaksStayPlain) {
    vCellEngine sheet;
    sheet.name = "S";
    Configure(sheet, "colCount=2;rowCount=2;");
    sheet.SetValue(0, 0, "\"a\"b");
    sheet.SetValue(1, 0, "\"");
    sheet.SetValue(0, 1, "x");
    MemorySheetsPack m;
    ASSERT_TRUE(sheet.SaveTo(m.pack, true));
    AnsiString table;
    m.pack["S.clipData"] >> table;
    EXPECT_EQ(table, AnsiString("\"a\"b\t\"\r\nx\t\r\n"));
    EXPECT_EQ(m.pack.GetObjectRecByName("S.clipQt"), nullptr);

    // A table written by an earlier version: quotes are plain characters there.
    MemorySheetsPack old;
    old.pack["S.clipData"].UpdateCompressed(qx("\"a\tb\"\t\"\"\r\n\"c\r\n"), "zlib_best");
    vCellEngine loaded;
    loaded.name = "S";
    loaded.LoadFrom(old.pack, true);
    EXPECT_EQ(loaded.StoredText(0, 0), "\"a");
    EXPECT_EQ(loaded.StoredText(1, 0), "b\"");
    EXPECT_EQ(loaded.StoredText(2, 0), "\"\"");
    EXPECT_EQ(loaded.StoredText(0, 1), "\"c");

    // Saving the quoted form over the same pack, then a plain one again, leaves no mark.
    sheet.SetValue(0, 1, "x\ny");
    ASSERT_TRUE(sheet.SaveTo(m.pack, true));
    EXPECT_NE(m.pack.GetObjectRecByName("S.clipQt"), nullptr);
    sheet.SetValue(0, 1, "\"x");
    ASSERT_TRUE(sheet.SaveTo(m.pack, true));
    EXPECT_EQ(m.pack.GetObjectRecByName("S.clipQt"), nullptr);
    vCellEngine again;
    again.name = "S";
    again.LoadFrom(m.pack, true);
    ExpectSameCells(again, sheet);
}

TEST(SheetNames, NamesThatCannotBeKeysAreRefused) {
    const int longest = MaxSheetNameLength();
    EXPECT_EQ(longest + std::string(".rIsHd.szf").size(), static_cast<size_t>(FPACK::kMaxNameLength));
    struct Case {
        std::string name;
        bool fits;
    };
    const Case cases[] = {{"", false}, {"a;b", false}, {";", false}, {"a=b", false}, {"it's", false}, {"a\"b", false},
                          {"X\r\nY", false}, {"a\tb", false}, {"a\x7f", false}, {std::string("a\0b", 3), false},
                          {std::string(longest, 's'), true},
                          {std::string(longest + 1, 's'), false}, {"a.b", true}, {"\xCB\xE8\xF1\xF2", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(SheetNameFault(AnsiString(c.name)).IsEmpty(), c.fits) << c.name;
        // A sheet of the longest name that fits saves every key.
        if (!c.fits || c.name.size() < static_cast<size_t>(longest)) continue;
        vCellEngine sheet;
        sheet.name = AnsiString(c.name);
        sheet.SetValue(1, 1, "kept");
        MemorySheetsPack m;
        ASSERT_TRUE(sheet.SaveTo(m.pack, true));
        vCellEngine loaded;
        loaded.name = sheet.name;
        loaded.LoadFrom(m.pack, true);
        EXPECT_EQ(loaded.StoredText(1, 1), "kept");
    }
}

// An object is refused where it is given with a name earlier versions could not read back;
// a long name is taken, its keys stored so that they fit. An object whose name its list would
// not give back (only a file can bring one) refuses the save by name and writes nothing.
TEST(SheetNames, ObjectNamesAreCheckedWhereGivenAndAtSave) {
    vCellEngine sheet;
    sheet.name = AnsiString(std::string(MaxSheetNameLength(), 's'));
    const AnsiString longName(std::string(40, 'o'));
    sheet.CreateButtonCell(1, 1, "fits", "", 3, "");
    sheet.CreateButtonCell(1, 2, "a;b", "", 3, "");
    sheet.CreateButtonCell(1, 3, "", "", 3, "");
    sheet.CreateButtonCell(1, 5, "it's", "", 3, "");
    sheet.CreateButtonCell(1, 4, longName, "", 4, "");
    EXPECT_EQ(sheet.objects.GetCount(), 2);
    EXPECT_FALSE(sheet.lastFault.IsEmpty());
    MemorySheetsPack m;
    ASSERT_TRUE(sheet.SaveTo(m.pack, true));
    vCellEngine loaded;
    loaded.name = sheet.name;
    ASSERT_TRUE(loaded.LoadFrom(m.pack, true));
    ASSERT_NE(loaded.objects.FindByName(longName), nullptr);
    EXPECT_EQ(dynamic_cast<vCellButtonObject*>(loaded.objects.FindByName(longName))->kind, 4);
    EXPECT_EQ(loaded.objects.FindByName(longName)->rect.top, 4);

    sheet.objects.FindByName("fits")->name = "x;y";
    sheet.lastFault = AnsiString();
    MemorySheetsPack refused;
    EXPECT_FALSE(sheet.SaveTo(refused.pack, true));
    EXPECT_NE(sheet.lastFault.Pos("\"x;y\""), 0);
    EXPECT_EQ(refused.pack.ObjectCount(), 0);
}

// An array view's block goes under its name alone, so a view named after a sheet key
// leaves the sheet's keys alone; names that could be another key of the book are refused.
TEST(SheetNames, ArrayViewsNamedAfterSheetKeysKeepTheSheet) {
    const char* const keys[] = {"clipData", "setData", "rowH", "colW", "rIsHd", "cIsHd", "ObjLst"};
    vCellEngine sheet;
    sheet.name = "S";
    Configure(sheet, "colCount=4;rowCount=12;");
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 4; ++x) sheet.SetValue(x, y, Text(std::to_string(x + 10 * y)));
    sheet.rowHeights.Get(3) = 33;
    sheet.colHidden.Get(2) = true;
    for (int i = 0; i < 7; ++i) {
        const vRect<int> area(0, i, 1, i + 1);
        sheet.CreateCrArrayObject(keys[i], "type=UINT16;size=2;", 0xFF, "", &area);
    }
    ASSERT_EQ(sheet.objects.GetCount(), 7);
    for (const char* refused : {"sheetsList", "S.rowH", "a.b"}) {
        sheet.CreateCrArrayObject(refused, "type=UINT16;size=2;", 0xFF, "", nullptr);
        EXPECT_EQ(sheet.objects.FindByName(refused), nullptr) << refused;
    }
    MemorySheetsPack m;
    ASSERT_TRUE(sheet.SaveTo(m.pack, true));
    ASSERT_NE(m.pack.GetObjectRecByName("clipData"), nullptr);
    EXPECT_EQ(m.pack.GetObjectRecByName("clipData")->size, 8);

    vCellEngine loaded;
    loaded.name = "S";
    loaded.LoadFrom(m.pack, true);
    ExpectSameCells(loaded, sheet);
    EXPECT_EQ(loaded.rowHeights.Get(3), 33);
    EXPECT_TRUE(loaded.colHidden.Get(2));
    EXPECT_EQ(loaded.objects.GetCount(), 7);
    for (const char* key : keys) EXPECT_NE(loaded.objects.FindByName(key), nullptr) << key;
}

// A save's ledger finds a key it would store twice, the later replacing the earlier: one key
// of two owners, whatever names spelled it. One owner writing a key again is no fault, and
// neither are array views of one name on two sheets, whose blocks are never read back.
TEST(SheetNames, TheLedgerFindsOneKeyOfTwoOwners) {
    const int first = 0, second = 0;
    const StoredKeyLedger keys;
    {
        const StoredKeyOwner owner(&first, "the object \"x.y\" of sheet \"A\"");
        StoredKey("A.x.y.name");
        StoredKey("A.x.y.name");
    }
    ArrayBlockKey("A", "levels");
    ArrayBlockKey("B", "levels");
    EXPECT_TRUE(keys.Fault().IsEmpty()) << keys.Fault().c_str();
    {
        const StoredKeyOwner owner(&second, "the object \"y\" of sheet \"A.x\"");
        StoredKey("A.x.y.type");
        EXPECT_TRUE(keys.Fault().IsEmpty()) << keys.Fault().c_str();
        StoredKey("A.x.y.name");
    }
    EXPECT_EQ(std::string(keys.Fault().c_str()),
              "the object \"x.y\" of sheet \"A\" and the object \"y\" of sheet \"A.x\" would both be stored under the "
              "key \"A.x.y.name\"; rename one of them");
}

// A small file asks for no more rows, columns or cells than the bounds; a grid beyond any
// of them is refused whole, with the reason, and the sheet keeps its size.
TEST(SheetBounds, AFileAsksForABoundedGrid) {
    struct Case {
        int columns, rows;
        bool taken;
    };
    const Case cases[] = {
        {vCellEngine::kMaxCols, 2, true},
        {vCellEngine::kMaxCols + 1, 1, false},
        {1, vCellEngine::kMaxRows + 1, false},
        {5, vCellEngine::kMaxRows, false},  // beyond the cells in all
        {1 << 22, 1, false},
    };
    for (const Case& c : cases) {
        MemorySheetsPack m;
        const std::string config =
            "rowCount=" + std::to_string(c.rows) + ";colCount=" + std::to_string(c.columns) + ";";
        m.pack["S.setData"].UpdateCompressed(Text(config), "zlib_best");
        vCellEngine sheet;
        sheet.name = "S";
        EXPECT_EQ(sheet.LoadFrom(m.pack, true), c.taken) << config;
        EXPECT_EQ(sheet.lastFault.IsEmpty(), c.taken) << config;
        EXPECT_EQ(sheet.ColCount(), c.taken ? c.columns : 10) << config;
        EXPECT_EQ(sheet.RowCount(), c.taken ? c.rows : 10) << config;
    }
}

namespace {

void PutInt32(FPACK& pack, const std::string& key, int32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    pack.UpdateObject(AnsiString(key), bytes, 4, 2, "");
}

// A size array as every save writes it: element size, count and the elements, stored as
// they are (or, as only a made-up file would, packed).
void PutSizes(FPACK& pack, const std::string& key, int32_t count, short size, bool packed) {
    PutInt32(pack, key + ".szf", 2);
    PutInt32(pack, key + ".cnt", count);
    std::vector<uint8_t> block(static_cast<size_t>(count) * 2 + 1, 0);
    for (int32_t i = 0; i < count; ++i) block[static_cast<size_t>(i) * 2] = static_cast<uint8_t>(size);
    pack.UpdateObject(AnsiString(key), block.data(), count * 2, 7, packed ? "zlib_best" : "");
}

}  // namespace

// A file of an earlier version that holds more columns than a new sheet may have opens whole
// and is saved whole; a file asking for columns whose sizes it does not hold is refused.
TEST(SheetBounds, AFileMayAskForTheColumnsItHolds) {
    constexpr int kColumns = 20000;
    struct Case {
        const char* what;
        int32_t widths;
        bool packed;
        bool taken;
    };
    const Case cases[] = {
        {"the widths of every column", kColumns, false, true},
        {"the widths of fewer columns", kColumns - 1, false, false},
        {"widths the file does not hold itself", kColumns, true, false},
    };
    std::string table;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < kColumns; ++x) table += (x > 0 ? "\t" : "") + std::to_string(x * 2 + y);
        table += "\r\n";
    }
    for (const Case& c : cases) {
        MemorySheetsPack m;
        m.pack["Wide.setData"].UpdateCompressed(Text("colCount=20000;rowCount=2;"), "zlib_best");
        m.pack["Wide.clipData"].UpdateCompressed(Text(table), "zlib_best");
        PutSizes(m.pack, "Wide.colW", c.widths, 33, c.packed);
        PutSizes(m.pack, "Wide.rowH", 2, 17, false);
        m.pack["sheetsList"] << AnsiString("Wide");
        vBookEngine book;
        book.CreateSheet("kept", false, false, false, false);
        ASSERT_EQ(book.LoadFrom(m.pack, true), c.taken) << c.what;
        if (!c.taken) {
            EXPECT_NE(book.lastFault.Pos("Wide"), 0) << c.what;
            EXPECT_EQ(book.SheetAt(0)->name, "kept") << c.what;
            continue;
        }
        vCellEngine& wide = *book.GetSheet("Wide");
        EXPECT_EQ(wide.ColCount(), kColumns);
        EXPECT_EQ(wide.colWidths.Get(kColumns - 1), 33);
        EXPECT_EQ(Bytes(wide.StoredText(kColumns - 1, 1)), std::to_string(kColumns * 2 - 1));

        MemorySheetsPack saved;
        ASSERT_TRUE(book.SaveTo(saved.pack, true)) << book.lastFault.c_str();
        vBookEngine again;
        ASSERT_TRUE(again.LoadFrom(saved.pack, true)) << again.lastFault.c_str();
        ExpectSameCells(*again.GetSheet("Wide"), wide);
    }
}

// A settings text is a few hundred bytes. One that unpacks to far more refuses the file with
// the reason before it is unpacked: here its packed bytes are broken, so that only its size
// can tell.
TEST(SheetBounds, ASettingsTextTooLongIsRefusedUnread) {
    std::string settings;
    while (settings.size() < (size_t{1} << 20)) settings += "allowEdit=true;";
    for (const std::string key : {"S.setData", "S.b.cfgSet"}) {
        MemorySheetsPack m;
        m.pack["sheetsList"] << AnsiString("S");
        m.pack["S.ObjLst"] << AnsiString("b");
        m.pack["S.b.type"] << AnsiString("vCellButtonObject");
        m.pack[AnsiString(key)].UpdateCompressed(Text(settings), "zlib_best");
        const ONEOBJECTDESCRIPTOR* entry = m.pack.GetObjectRecByName(AnsiString(key));
        ASSERT_NE(entry, nullptr);
        const std::vector<char> broken(static_cast<size_t>(entry->storedSize), '\xFF');
        ASSERT_EQ(m.pack.memoryFile.Seek(entry->bodyOffset, 0), 0);
        m.pack.memoryFile.Write(broken.data(), static_cast<uint32_t>(broken.size()), 1);

        vBookEngine book;
        book.CreateSheet("kept", false, false, false, false);
        EXPECT_FALSE(book.LoadFrom(m.pack, true)) << key;
        EXPECT_NE(book.lastFault.Pos("settings"), 0) << key << ": " << book.lastFault.c_str();
        ASSERT_EQ(book.SheetCount(), 1);
        EXPECT_EQ(book.SheetAt(0)->name, "kept");
    }
}
