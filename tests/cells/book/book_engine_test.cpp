#include "cells/book/book_engine.h"
#include "cells/sheet/sheet_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "earlier_book.h"
#include "storage/packed/fpack.h"

namespace {

struct MemoryBookPack {
    MemoryBookPack() {
        pack.memoryFile.Assign("book");
        EXPECT_TRUE(pack.Open("book", nullptr, FPACK::kDefaultMaxObjects, true));
    }
    FPACK pack{FPACK::kMemoryMode};
};

// Records every event with the name of the sheet it came with; answers vetoEvent with false.
class Recorder : public vVariableValueSourcer {
public:
    bool SendCommandArg(int event, void* sender) override {
        std::string who = "-";
        if (sender == book) who = "book";
        else if (sender) who = static_cast<vCellEngine*>(sender)->name.c_str();
        events.push_back(std::to_string(event) + ":" + who);
        if (event == kEventSheetDeleted) deletedIndex = static_cast<int>(argX);
        return event != vetoEvent;
    }
    std::vector<std::string> events;
    vBookEngine* book = nullptr;
    int vetoEvent = -1;
    int deletedIndex = -1;
};

struct Book {
    Book() {
        recorder.book = &book;
        book.SetObjectToInform(&recorder);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < book.SheetCount(); ++i) names.push_back(book.SheetAt(i)->name.c_str());
        return names;
    }
    std::string Active() { return book.GetActiveSheet() ? book.GetActiveSheet()->name.c_str() : "none"; }
    vBookEngine book;
    Recorder recorder;
};

using Names = std::vector<std::string>;

TEST(BookEngine, CreatingSheetsActivatesTheFirstAndWhatIsAsked) {
    Book b;
    vCellEngine* a = b.book.CreateSheet("A", false, false, false, false);
    EXPECT_EQ(b.recorder.events, Names({"18:A", "14:A", "19:A"}));
    EXPECT_EQ(b.Active(), "A");
    EXPECT_EQ(a->book, &b.book);
    EXPECT_EQ(a->inplaceFlags, &b.book.flags);
    EXPECT_EQ(a->informed, &b.recorder);

    b.recorder.events.clear();
    b.book.CreateSheet("B", false, false, false, false);
    EXPECT_EQ(b.Names(), Names({"A", "B"}));
    EXPECT_EQ(b.Active(), "A");
    EXPECT_EQ(b.recorder.events, Names({"18:B", "14:B"}));

    b.book.CreateSheet("C", true, false, false, false);
    EXPECT_EQ(b.Active(), "C");
    b.book.ActivateSheet("A");
    b.book.CreateSheet("D", false, false, true, false);
    EXPECT_EQ(b.Names(), Names({"A", "D", "B", "C"}));
}

TEST(BookEngine, AnExistingNameIsReturnedOrReplaced) {
    Book b;
    vCellEngine* a = b.book.CreateSheet("A", false, false, false, false);
    a->SetValue(1, 1, "old");
    b.recorder.events.clear();
    EXPECT_EQ(b.book.CreateSheet("A", false, false, false, false), a);
    EXPECT_TRUE(b.recorder.events.empty());

    vCellEngine* fresh = b.book.CreateSheet("A", false, false, false, true);
    EXPECT_EQ(fresh->StoredText(1, 1), "");
    EXPECT_EQ(b.book.SheetCount(), 1);
    EXPECT_EQ(b.book.GetActiveSheet(), fresh);
}

TEST(BookEngine, DeletingMovesTheActiveSheetToItsNeighbour) {
    struct Case {
        const char* deleted;
        const char* activeBefore;
        Names left;
        const char* activeAfter;
        int index;
    };
    const Case cases[] = {
        {"A", "B", {"B", "C"}, "B", 0},
        {"B", "C", {"A", "C"}, "A", 1},
        {"", "C", {"A", "B"}, "B", 2},  // the active one
        {"X", "A", {"A", "B", "C"}, "A", -1},
    };
    for (const Case& c : cases) {
        Book b;
        for (const char* name : {"A", "B", "C"}) b.book.CreateSheet(name, false, false, false, false);
        b.book.ActivateSheet(c.activeBefore);
        // The receiver refuses every change of the active sheet: a deleted active sheet is
        // not offered, and the neighbour still takes its place.
        b.recorder.vetoEvent = kEventActiveSheetChanging;
        b.recorder.events.clear();
        b.book.DeleteSheet(c.deleted);
        EXPECT_EQ(b.Names(), c.left) << c.deleted;
        EXPECT_EQ(b.recorder.deletedIndex, c.index) << c.deleted;
        if (c.index >= 0) {
            EXPECT_EQ(b.recorder.events[0], "17:book") << c.deleted;
        }
        if (std::string(c.deleted).empty()) {
            EXPECT_EQ(b.Active(), c.activeAfter);
            for (const std::string& e : b.recorder.events) EXPECT_NE(e.substr(0, 3), "20:") << e;
        }
    }
}

TEST(BookEngine, TheLastSheetStays) {
    Book b;
    b.book.CreateSheet("A", false, false, false, false);
    b.book.DeleteSheet("A");
    EXPECT_EQ(b.Active(), "A");
}

TEST(BookEngine, AVetoKeepsTheActiveSheet) {
    Book b;
    b.book.CreateSheet("A", false, false, false, false);
    b.book.CreateSheet("B", false, false, false, false);
    b.recorder.vetoEvent = kEventActiveSheetChanging;
    EXPECT_FALSE(b.book.ActivateSheet("B"));
    EXPECT_EQ(b.Active(), "A");
    b.recorder.vetoEvent = -1;
    b.recorder.events.clear();
    EXPECT_TRUE(b.book.ActivateSheet("B"));
    EXPECT_EQ(b.recorder.events, Names({"20:A", "19:B"}));
    EXPECT_FALSE(b.book.ActivateSheet("nobody"));
}

TEST(BookEngine, UniqueNamesCountFromTheSheetCount) {
    Book b;
    const std::string word = "\xCB\xE8\xF1\xF2";
    b.book.CreateSheet("A", false, false, false, false);
    b.book.CreateSheet((word + "2").c_str(), false, false, false, false);
    EXPECT_EQ(std::string(b.book.GetUniqueSheetName().c_str()), word + "3");
}

TEST(BookEngine, SavedSheetsLoadIntoAnotherBookInTheirOrder) {
    MemoryBookPack m;
    m.pack["stale"] << AnsiString("x");
    {
        Book b;
        b.book.CreateSheet("A", false, false, false, false)->SetValue(1, 1, "in A");
        b.book.CreateSheet("B", true, false, false, false)->SetValue(2, 2, "in B");
        EXPECT_TRUE(b.book.SaveTo(m.pack, true));
    }
    AnsiString list;
    m.pack["sheetsList"] >> list;
    EXPECT_EQ(list, "A;B");
    EXPECT_EQ(m.pack.GetObjectRecByName("stale"), nullptr);

    Book into;
    into.book.CreateSheet("C", false, false, false, false);
    EXPECT_TRUE(into.book.LoadFrom(m.pack, true));
    EXPECT_EQ(into.Names(), Names({"A", "B"}));
    EXPECT_EQ(into.Active(), "A");
    EXPECT_EQ(into.book.GetSheet("A")->StoredText(1, 1), "in A");
    EXPECT_EQ(into.book.GetSheet("B")->StoredText(2, 2), "in B");
}

TEST(BookEngine, ABadSheetListChangesNothing) {
    std::string many;
    for (int i = 0; i <= vBookEngine::kMaxSheets; ++i) many += "s" + std::to_string(i) + ";";
    struct Case {
        const char* what;
        std::string list;  // none written when empty
        bool loads;
        Names names;
    };
    const Case cases[] = {
        {"no list", "", false, {"C"}},
        {"only separators", ";;;", false, {"C"}},
        {"too many names", many, false, {"C"}},
        {"duplicates and empty pieces", "A;;B;A;", true, {"B", "A"}},
    };
    for (const Case& c : cases) {
        MemoryBookPack m;
        if (!c.list.empty()) m.pack["sheetsList"] << AnsiString(c.list);
        Book b;
        b.book.CreateSheet("C", false, false, false, false)->SetValue(1, 1, "kept");
        EXPECT_EQ(b.book.LoadFrom(m.pack, true), c.loads) << c.what;
        EXPECT_EQ(b.Names(), c.names) << c.what;
        if (!c.loads) {
            EXPECT_EQ(b.book.GetSheet("C")->StoredText(1, 1), "kept") << c.what;
            EXPECT_FALSE(b.book.lastFault.IsEmpty()) << c.what;
        }
    }
}

// A file whose sheets together hold more cells than a book may (made here from a book and a
// sheet saved alone, as no book saves such a file) is refused, and the book stays as it was.
TEST(BookEngine, SheetsTooLargeTogetherAreRefused) {
    MemoryBookPack m;
    {
        Book b;
        b.book.CreateSheet("A", false, false, false, false)->SetGridSize(1024, 2100);
        ASSERT_TRUE(b.book.SaveTo(m.pack, false));
        vCellEngine lone;
        lone.name = "B";
        lone.SetGridSize(1024, 2100);
        lone.SaveTo(m.pack, false);
        m.pack["sheetsList"] << AnsiString("A;B");
    }
    Book b;
    b.book.CreateSheet("C", false, false, false, false);
    EXPECT_FALSE(b.book.LoadFrom(m.pack, false));
    EXPECT_NE(b.book.lastFault.Pos("4194304 cells"), 0) << b.book.lastFault.c_str();
    EXPECT_EQ(b.Names(), Names({"C"}));
}

std::vector<std::pair<int, int>> Grids(vBookEngine& book) {
    std::vector<std::pair<int, int>> grids;
    for (int i = 0; i < book.SheetCount(); ++i) grids.emplace_back(book.SheetAt(i)->ColCount(), book.SheetAt(i)->RowCount());
    return grids;
}

// A book filled to its bound of cells through the ways a user has (new sheets, a copy, a
// larger grid, more rows and columns) refuses each way beyond it with the reason, changing
// nothing, and its save opens again whole.
TEST(BookEngine, WhatIsSavedOpensAgainAtTheBoundOfCells) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> grids;  // columns, rows
        bool bookReason;  // refused by the book's bound, which says why (a sheet's own is silent)
        bool withData;    // the texts too (time: each cell is written and read)
    };
    const Case cases[] = {
        {"as many cells as a book holds, in two sheets", {{1024, 2048}, {2048, 1024}}, true, true},
        {"one sheet of as many cells as a sheet holds", {{2048, 2048}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Book b;
        b.book.SetObjectToInform(nullptr);  // no record of an event per cell
        for (size_t i = 0; i < c.grids.size(); ++i) {
            vCellEngine* sheet = b.book.CreateSheet(AnsiString(("g" + std::to_string(i)).c_str()), false, false, false, false);
            ASSERT_NE(sheet, nullptr);
            sheet->SetGridSize(c.grids[i].first, c.grids[i].second);
        }
        EXPECT_EQ(b.book.CellCount(), vBookEngine::kMaxBookCells);
        vCellEngine& last = *b.book.SheetAt(b.book.SheetCount() - 1);
        if (c.withData) last.SetValue(last.ColCount() - 1, last.RowCount() - 1, "last cell");
        b.book.ActivateSheet(last.name);
        const Names names = b.Names();
        const auto grids = Grids(b.book);

        struct Way {
            const char* what;
            std::function<void()> take;
            bool bookReason;
        };
        const Way ways[] = {
            {"a new sheet", [&] { EXPECT_EQ(b.book.CreateSheet("new", false, false, false, false), nullptr); }, true},
            {"a copy", [&] { EXPECT_EQ(b.book.CreateSheetCopy("copy", false, false, false, false), nullptr); }, true},
            {"a larger grid", [&] { last.SetGridSize(last.ColCount() + 1, last.RowCount()); }, c.bookReason},
            {"a row more", [&] { last.AddRows(vCellEngine::kNoEnd, 1, qx("")); }, c.bookReason},
            {"a column more", [&] { last.AddCols(vCellEngine::kNoEnd, 1, qx("")); }, c.bookReason},
        };
        for (const Way& way : ways) {
            b.book.lastFault = AnsiString();
            way.take();
            if (way.bookReason) {
                EXPECT_NE(b.book.lastFault.Pos("4194304 cells together"), 0) << way.what << ": " << b.book.lastFault.c_str();
            }
            EXPECT_EQ(b.Names(), names) << way.what;
            EXPECT_EQ(Grids(b.book), grids) << way.what;
        }

        MemoryBookPack m;
        ASSERT_TRUE(b.book.SaveTo(m.pack, c.withData)) << b.book.lastFault.c_str();
        Book loaded;
        loaded.book.SetObjectToInform(nullptr);
        ASSERT_TRUE(loaded.book.LoadFrom(m.pack, c.withData)) << loaded.book.lastFault.c_str();
        EXPECT_EQ(loaded.Names(), names);
        EXPECT_EQ(Grids(loaded.book), grids);
        vCellEngine& back = *loaded.book.SheetAt(loaded.book.SheetCount() - 1);
        if (c.withData) {
            EXPECT_EQ(back.StoredText(back.ColCount() - 1, back.RowCount() - 1), "last cell");
        }
    }
}

// A book counts the entries of its file as its save writes them: the sheet list, and each
// sheet's with its objects and a cell that must be quoted.
TEST(BookEngine, ABookCountsTheEntriesItsSaveWrites) {
    Book b;
    vCellEngine* first = b.book.CreateSheet("first", false, false, false, false);
    first->CreateButtonCell(1, 1, "b", qx("go"), 1, "");
    first->SetLeftNumerate(true, 0);
    b.book.CreateSheet("second", false, false, false, false)->SetValue(2, 2, "two\r\nlines");
    MemoryBookPack m;
    ASSERT_TRUE(b.book.SaveTo(m.pack, true)) << b.book.lastFault.c_str();
    EXPECT_EQ(b.book.SavedEntryCount(), m.pack.ObjectCount());
}

namespace {

// A sheet of 100 buttons, then sheets until the book's file could hold no more: how many sheets.
int FillToTheEntryBound(vBookEngine& book) {
    vCellEngine* first = book.CreateSheet("first", false, false, false, false);
    for (int i = 0; i < 100; ++i)
        first->CreateButtonCell(1 + i % 8, 1 + i / 8, AnsiString(("b" + std::to_string(i)).c_str()), qx("x"), 1, "");
    int made = 1;
    while (book.CreateSheet(AnsiString(("s" + std::to_string(made)).c_str()), false, false, false, false)) ++made;
    return made;
}

// A memory file that counts the bytes written into it.
class CountingFile : public mFile {
public:
    int32_t Write(const void* buffer, uint32_t itemSize, uint32_t itemCount) override {
        written += int64_t{itemSize} * itemCount;
        return mFile::Write(buffer, itemSize, itemCount);
    }
    int64_t written = 0;
};

}  // namespace

// A file holds at most FPACK::kDefaultMaxObjects entries; a sheet writes about 20, each of its
// cell objects about 10 more. The book takes sheets while its file could still hold them and
// refuses one more, new or copied, with the reason. One sheet more (put in past the book's own
// ways) is not saved, and the reason names the cause rather than the sheet where the count
// crossed the bound; a deletion makes room again.
TEST(BookEngine, NoSheetBeyondWhatItsFileCanHold) {
    Book b;
    const int made = FillToTheEntryBound(b.book);
    EXPECT_LT(made, vBookEngine::kMaxSheets);
    const std::string refusal = b.book.lastFault.c_str();
    EXPECT_NE(refusal.find("No sheet is added: its file would hold"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("delete sheets or cell objects"), std::string::npos) << refusal;
    vCellEngine plain;
    EXPECT_LE(b.book.SavedEntryCount(), FPACK::kDefaultMaxObjects) << "what the book took still saves";
    EXPECT_GT(b.book.SavedEntryCount() + plain.SavedEntryCount(), FPACK::kDefaultMaxObjects) << "one more would not";
    b.book.lastFault = AnsiString();
    EXPECT_EQ(b.book.CreateSheetCopy("more", false, false, false, false), nullptr);
    EXPECT_NE(b.book.lastFault.Pos("The sheet is not copied: its file would hold"), 0) << b.book.lastFault.c_str();
    EXPECT_EQ(b.book.SheetCount(), made);
    // A sheet in place of one of the same name takes no room.
    EXPECT_NE(b.book.CreateSheet("s1", false, false, false, true), nullptr);

    auto more = std::make_unique<vCellEngine>();
    more->name = "more";
    b.book.sheets.push_back(std::move(more));
    MemoryBookPack m;
    EXPECT_FALSE(b.book.SaveTo(m.pack, true));
    const std::string fault = b.book.lastFault.c_str();
    EXPECT_NE(fault.find("The book is not saved, as it would not open again: its file would hold"), std::string::npos)
        << fault;
    EXPECT_EQ(fault.find("sheet \""), std::string::npos) << "no sheet is blamed: " << fault;
    b.book.DeleteSheet("more");
    b.book.DeleteSheet("s1");
    EXPECT_NE(b.book.CreateSheet("again", false, false, false, false), nullptr) << "the deletion made room";
}

// A book at its file's bound of entries is saved writing each entry once (written one by one,
// every entry would rewrite the catalog of all those before it), and opens again whole.
TEST(BookEngine, ABookAtTheEntryBoundIsSavedWritingEachEntryOnce) {
    Book b;
    FillToTheEntryBound(b.book);
    CountingFile file;
    FPACK pack(2);
    pack.SetStorer(&file);
    ASSERT_TRUE(pack.Open("book", nullptr, FPACK::kDefaultMaxObjects, false));
    file.written = 0;
    ASSERT_TRUE(b.book.SaveTo(pack, true)) << b.book.lastFault.c_str();
    EXPECT_EQ(pack.ObjectCount(), b.book.SavedEntryCount());
    EXPECT_LE(file.written, int64_t{file.GetSize()} + 338) << "bytes written for an image of " << file.GetSize();
    Book loaded;
    ASSERT_TRUE(loaded.book.LoadFrom(pack, true)) << loaded.book.lastFault.c_str();
    EXPECT_EQ(loaded.Names(), b.Names());
}

// A book beyond the bounds (reached here past the book's own ways, which refuse it) is not
// saved: the reason is given and the pack keeps the book saved before.
TEST(BookEngine, ABookBeyondTheBoundsIsNotSaved) {
    Book b;
    b.book.CreateSheet("A", false, false, false, false)->SetValue(1, 1, "kept");
    MemoryBookPack m;
    ASSERT_TRUE(b.book.SaveTo(m.pack, true));
    auto huge = std::make_unique<vCellEngine>();
    huge->name = "huge";
    huge->SetGridSize(2048, 2048);
    b.book.sheets.push_back(std::move(huge));
    EXPECT_FALSE(b.book.SaveTo(m.pack, true));
    EXPECT_NE(b.book.lastFault.Pos("4194404"), 0) << b.book.lastFault.c_str();
    Book loaded;
    ASSERT_TRUE(loaded.book.LoadFrom(m.pack, true));
    EXPECT_EQ(loaded.Names(), Names({"A"}));
    EXPECT_EQ(loaded.book.GetSheet("A")->StoredText(1, 1), "kept");
}

TEST(BookEngine, ACopyCarriesTheActiveSheet) {
    Book b;
    EXPECT_EQ(b.book.CreateSheetCopy("copy", false, false, false, false), nullptr);
    vCellEngine* source = b.book.CreateSheet("A", false, false, false, false);
    source->SetGridSize(6, 7);
    source->SetValue(2, 3, "text");
    source->colWidths.Get(2) = 55;
    source->CreateButtonCell(1, 1, "btn", qx("press"), 1, "");
    source->SetAllowParser(true);
    source->SetValue(1, 2, "=1+2");
    vCellEngine* copy = b.book.CreateSheetCopy("B", false, false, true, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(b.Names(), Names({"A", "B"}));
    EXPECT_EQ(source->name, "A");
    EXPECT_EQ(copy->ColCount(), 6);
    EXPECT_EQ(copy->StoredText(2, 3), "text");
    EXPECT_EQ(copy->colWidths.Get(2), 55);
    EXPECT_EQ(copy->objects.GetCount(), source->objects.GetCount());
    EXPECT_TRUE(copy->GetAllowParser());
    EXPECT_EQ(source->GetValue(1, 2, nullptr), "3");
}

TEST(BookEngine, TheListerFollowsTheSheets) {
    Book listed, lister;
    lister.book.CreateSheet("SheetList1", false, false, false, false)->SetFixedCols(0);
    listed.book.SetSheetLister(&lister.book);
    EXPECT_EQ(lister.book.childSheetContainer, &listed.book);
    for (const char* name : {"A", "B", "C"}) listed.book.CreateSheet(name, false, false, false, false);
    // The strip keeps two fixed columns before the tabs.
    vCellEngine* strip = lister.book.GetActiveSheet();
    EXPECT_EQ(strip->GetFixedCols(), 2);
    EXPECT_EQ(strip->ColCount(), 5);
    EXPECT_EQ(strip->StoredText(4, 0), "C");
    // The two movement buttons in the fixed columns and one object per tab.
    ASSERT_EQ(strip->objects.GetCount(), 5);
    EXPECT_EQ(strip->objects[0]->name, "btnToLeft");
    EXPECT_EQ(strip->objects[1]->name, "btnToRight");
    listed.book.ActivateSheet("B");
    EXPECT_EQ(strip->xPos, 3);
    // Either book going leaves the other no pointer at it.
    {
        Book gone;
        gone.book.CreateSheet("S", false, false, false, false);
        listed.book.SetSheetLister(&gone.book);
        EXPECT_EQ(lister.book.childSheetContainer, nullptr);
    }
    EXPECT_EQ(listed.book.sheetLister, nullptr);
}

TEST(BookEngine, RowsByNameTakeTheirValues) {
    Book b;
    vCellEngine* s = b.book.CreateSheet("A", false, false, false, false);
    s->SetGridSize(3, 4);
    s->vNames.Get(1) = "n";
    s->vNames.Get(3) = "n";
    s->colHidden.Get(1) = true;
    b.book.RefreshRowByVName(qx("n"), qx("a;b;c"), false);
    EXPECT_EQ(s->StoredText(0, 1), "a");
    EXPECT_EQ(s->StoredText(1, 1), "");
    EXPECT_EQ(s->StoredText(2, 1), "b");
    EXPECT_EQ(s->StoredText(2, 3), "b");
}

}  // namespace

// Names a packed file cannot hold are refused where they are given, with a reason; a book
// whose sheet was renamed beyond the bound is not saved, and says so.
TEST(BookEngine, NamesThatCannotBeStoredAreRefused) {
    Book b;
    b.book.CreateSheet("A", false, false, false, false)->SetValue(1, 1, "kept");
    for (const std::string& name : {std::string(""), std::string("x;y"), std::string(MaxSheetNameLength() + 1, 'n')}) {
        b.book.lastFault = AnsiString();
        EXPECT_EQ(b.book.CreateSheet(AnsiString(name), true, false, false, false), nullptr) << name;
        EXPECT_EQ(b.book.CreateSheetCopy(AnsiString(name), true, false, false, false), nullptr) << name;
        EXPECT_FALSE(b.book.lastFault.IsEmpty()) << name;
    }
    EXPECT_EQ(b.Names(), Names{"A"});
    const std::string longest(MaxSheetNameLength(), 'n');
    ASSERT_NE(b.book.CreateSheet(AnsiString(longest), false, false, false, false), nullptr);

    MemoryBookPack saved;
    ASSERT_TRUE(b.book.SaveTo(saved.pack, true));
    Book loaded;
    ASSERT_TRUE(loaded.book.LoadFrom(saved.pack, true));
    EXPECT_EQ(loaded.Names(), (Names{"A", longest}));
    EXPECT_EQ(loaded.book.GetSheet("A")->StoredText(1, 1), "kept");

    // A name its list would not give back (one only a file can bring) refuses the save by
    // name and leaves the pack as it was.
    b.book.GetSheet(AnsiString(longest))->name = "x;y";
    b.book.lastFault = AnsiString();
    EXPECT_FALSE(b.book.SaveTo(saved.pack, true));
    EXPECT_NE(b.book.lastFault.Pos("\"x;y\""), 0);
    Book again;
    ASSERT_TRUE(again.book.LoadFrom(saved.pack, true));
    EXPECT_EQ(again.Names(), (Names{"A", longest}));
}

namespace {

std::vector<std::string> ObjectNames(vCellEngine& sheet) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < sheet.objects.GetCount(); ++i) names.push_back(sheet.objects[i]->name.c_str());
    return names;
}

void ExpectSameBooks(vBookEngine& a, vBookEngine& b) {
    ASSERT_EQ(a.SheetCount(), b.SheetCount());
    for (int i = 0; i < a.SheetCount(); ++i) {
        vCellEngine& s = *a.SheetAt(i);
        vCellEngine& t = *b.SheetAt(i);
        EXPECT_EQ(s.name, t.name);
        ASSERT_EQ(s.ColCount(), t.ColCount()) << s.name.c_str();
        ASSERT_EQ(s.RowCount(), t.RowCount()) << s.name.c_str();
        for (int y = 0; y < s.RowCount(); ++y)
            for (int x = 0; x < s.ColCount(); ++x)
                EXPECT_EQ(s.StoredText(x, y), t.StoredText(x, y)) << s.name.c_str() << " " << x << "," << y;
        EXPECT_EQ(ObjectNames(s), ObjectNames(t)) << s.name.c_str();
    }
}

}  // namespace

// A book saved by an earlier version with names the rules refuse now opens with every sheet and
// object, and saved again keeps every cell and object.
TEST(BookEngine, EarlierBooksOpenWholeAndSaveWhole) {
    MemoryBookPack old;
    earlier_book::Write(old.pack);
    Book b;
    ASSERT_TRUE(b.book.LoadFrom(old.pack, true)) << b.book.lastFault.c_str();
    EXPECT_EQ(b.Names(), earlier_book::kSheets);

    vCellEngine& shortSheet = *b.book.SheetAt(0);
    vCellEngine& longSheet = *b.book.SheetAt(1);
    vCellEngine& pairSheet = *b.book.SheetAt(2);
    EXPECT_EQ(shortSheet.StoredText(3, 4), "s34");
    EXPECT_EQ(longSheet.StoredText(3, 4), "l34");
    EXPECT_EQ(pairSheet.StoredText(3, 4), "34");
    EXPECT_EQ(shortSheet.GetValue(0, 3, nullptr), "3");
    EXPECT_EQ(ObjectNames(longSheet), Names{"b"});
    EXPECT_EQ(dynamic_cast<vCellButtonObject&>(*longSheet.objects[0]).kind, 1);
    EXPECT_EQ(longSheet.GetValue(2, 0, nullptr), "go");
    EXPECT_EQ(ObjectNames(pairSheet), Names{"v1.2"});
    EXPECT_EQ(dynamic_cast<vCellCrArrayObject&>(*pairSheet.objects[0]).color, 0xFFu);

    MemoryBookPack again;
    ASSERT_TRUE(b.book.SaveTo(again.pack, true)) << b.book.lastFault.c_str();
    // Every key fits a packed file, and no view's block stands in for another key.
    for (int i = 0; i < again.pack.ObjectCount(); ++i)
        EXPECT_NE(std::string(again.pack.GetObjectRecByNum(i)->name), "v1.2");
    Book reloaded;
    ASSERT_TRUE(reloaded.book.LoadFrom(again.pack, true)) << reloaded.book.lastFault.c_str();
    ExpectSameBooks(reloaded.book, b.book);
    EXPECT_EQ(dynamic_cast<vCellCrArrayObject&>(*reloaded.book.SheetAt(2)->objects[0]).color, 0xFFu);
}

// Earlier versions took any name and joined the names of a list by ';' all the same, so a
// quote in one made the rest of the list read as one name. Every sheet and object whose
// entries the file holds opens, wherever the quote stands, and a save keeps them all.
TEST(BookEngine, EarlierListsWithAQuoteOpenWholeAndSaveWhole) {
    const Names orders[] = {{"Bob's", "Other", "Notes"}, {"Other", "Bob's", "Notes"}, {"Other", "Notes", "Bob's"}};
    for (const Names& order : orders) {
        SCOPED_TRACE(order[0] + ";" + order[1] + ";" + order[2]);
        MemoryBookPack old;
        for (const std::string& name : order) {
            vCellEngine sheet;
            earlier_book::Fill(sheet, name);
            // Buttons whose list reads "it's;b": named after they are made, as earlier versions
            // took any name.
            sheet.CreateButtonCell(1, 0, "q", qx("quoted"), 1, "");
            sheet.CreateButtonCell(2, 0, "b", qx("plain"), 1, "");
            sheet.objects[0]->name = "it's";
            earlier_book::WriteSheet(sheet, name, old.pack);
        }
        old.pack["sheetsList"] << AnsiString((order[0] + ";" + order[1] + ";" + order[2]).c_str());

        Book b;
        ASSERT_TRUE(b.book.LoadFrom(old.pack, true)) << b.book.lastFault.c_str();
        EXPECT_EQ(b.Names(), order);
        for (const std::string& name : order) {
            vCellEngine* sheet = b.book.GetSheet(AnsiString(name.c_str()));
            ASSERT_NE(sheet, nullptr) << name;
            EXPECT_EQ(sheet->StoredText(3, 4), (name + "34").c_str()) << name;
            EXPECT_EQ(ObjectNames(*sheet), (Names{"it's", "b"})) << name;
            EXPECT_EQ(sheet->GetValue(1, 0, nullptr), "quoted") << name;
        }
        MemoryBookPack again;
        ASSERT_TRUE(b.book.SaveTo(again.pack, true)) << b.book.lastFault.c_str();
        Book reloaded;
        ASSERT_TRUE(reloaded.book.LoadFrom(again.pack, true)) << reloaded.book.lastFault.c_str();
        ExpectSameBooks(reloaded.book, b.book);
    }
}

// An earlier list "Bob's;<58-byte name>;Notes": earlier versions could not store the keys of so
// long a name, so its sheet has no entries, and the quote joins the list into one piece. The
// sheet is kept, empty, in its place, and a save keeps it.
TEST(BookEngine, ALongNamedSheetOfAnEarlierQuotedListIsKept) {
    const std::string longName(58, 'L');
    MemoryBookPack old;
    for (const std::string name : {"Bob's", "Notes"}) {
        vCellEngine sheet;
        earlier_book::Fill(sheet, name);
        earlier_book::WriteSheet(sheet, name, old.pack);
    }
    old.pack["sheetsList"] << AnsiString(("Bob's;" + longName + ";Notes").c_str());
    Book b;
    ASSERT_TRUE(b.book.LoadFrom(old.pack, true)) << b.book.lastFault.c_str();
    EXPECT_EQ(b.Names(), (Names{"Bob's", longName, "Notes"}));
    EXPECT_EQ(b.book.GetSheet("Notes")->StoredText(3, 4), "Notes34");
    MemoryBookPack again;
    ASSERT_TRUE(b.book.SaveTo(again.pack, true)) << b.book.lastFault.c_str();
    Book reloaded;
    ASSERT_TRUE(reloaded.book.LoadFrom(again.pack, true)) << reloaded.book.lastFault.c_str();
    EXPECT_EQ(reloaded.Names(), (Names{"Bob's", longName, "Notes"}));
    EXPECT_EQ(reloaded.book.GetSheet("Bob's")->StoredText(3, 4), "Bob's34");
    EXPECT_EQ(reloaded.book.GetSheet("Notes")->StoredText(3, 4), "Notes34");
    EXPECT_TRUE(reloaded.book.GetSheet(AnsiString(longName))->StoredText(1, 1).IsEmpty());
}

// A crafted book holds the entries of a sheet "x;y", which its list cannot give (it reads as
// "x" and "y"): the book opens with what the list gives and refuses, saying why, any save that
// would lose that sheet; the pack saved to keeps what it held.
TEST(BookEngine, NoSaveDropsASheetTheListCouldNotGive) {
    MemoryBookPack crafted;
    vCellEngine sheet;
    earlier_book::Fill(sheet, "c");
    earlier_book::WriteSheet(sheet, "x;y", crafted.pack);
    crafted.pack["sheetsList"] << AnsiString("x;y");
    Book b;
    ASSERT_TRUE(b.book.LoadFrom(crafted.pack, true)) << b.book.lastFault.c_str();
    EXPECT_EQ(b.Names(), (Names{"x", "y"}));

    MemoryBookPack target;
    target.pack["kept"] << AnsiString("earlier save");
    EXPECT_FALSE(b.book.SaveTo(target.pack, true));
    EXPECT_NE(b.book.lastFault.Pos("\"x;y\""), 0) << b.book.lastFault.c_str();
    AnsiString kept;
    target.pack["kept"] >> kept;
    EXPECT_EQ(kept, "earlier save");

    // A book that loads a file its list gives whole saves again.
    MemoryBookPack whole;
    earlier_book::Write(whole.pack);
    ASSERT_TRUE(b.book.LoadFrom(whole.pack, true));
    EXPECT_TRUE(b.book.SaveTo(target.pack, true)) << b.book.lastFault.c_str();
}

// A key longer than a packed file's key is stored as its first 45 bytes, ".#" and the 16
// lowercase hexadecimal digits of the 64-bit FNV-1a digest of the whole key; saved files
// depend on these bytes.
TEST(BookEngine, ALongKeyIsStoredAsItsHeadAndDigest) {
    MemoryBookPack old;
    earlier_book::Write(old.pack);
    Book b;
    ASSERT_TRUE(b.book.LoadFrom(old.pack, true));
    MemoryBookPack saved;
    ASSERT_TRUE(b.book.SaveTo(saved.pack, true)) << b.book.lastFault.c_str();
    // The 54-byte sheet name and ".rIsHd.szf" make a key of 64 bytes.
    const char* stored = "Quarterly figures of the northern warehouse, .#fa0b3196e9b3ac06";
    ASSERT_NE(saved.pack.GetObjectRecByName(stored), nullptr);
    std::vector<char> size(5);
    ASSERT_TRUE(saved.pack.GetObject(stored, size.data(), 4, nullptr));
    EXPECT_EQ(size[0], 1);  // one byte per hidden flag
}

// Two sheets whose names differ only in their last 16 bytes, chosen so that their keys have
// the same digest (names from an earlier file: a name given is shorter), would be stored
// under the same keys, the later sheet replacing the earlier: the save is refused and says
// which keys met.
TEST(BookEngine, ASaveWhoseKeysWouldMeetIsRefused) {
    const std::string head = "Sales ledger of the eastern branch, 2015-2020";
    const std::string first = head + "bd92808d8f54c66b", second = head + "206dc5bd91367a20";
    MemoryBookPack old;
    old.pack["sheetsList"] << AnsiString((first + ";" + second).c_str());
    Book b;
    ASSERT_TRUE(b.book.LoadFrom(old.pack, true));
    ASSERT_EQ(b.Names(), (Names{first, second}));
    MemoryBookPack saved;
    EXPECT_FALSE(b.book.SaveTo(saved.pack, true));
    const std::string fault = b.book.lastFault.c_str();
    EXPECT_NE(fault.find(first), std::string::npos) << fault;
    EXPECT_NE(fault.find(second), std::string::npos) << fault;
    // Either name alone saves.
    b.book.DeleteSheet(AnsiString(second.c_str()));
    EXPECT_TRUE(b.book.SaveTo(saved.pack, true)) << b.book.lastFault.c_str();
}

namespace {

// A button on a sheet: where it lies and its kind tell one from another after a load.
struct Placed {
    std::string sheet;
    std::string object;
};

void PutButton(vCellEngine& sheet, const std::string& name, int at) {
    sheet.CreateButtonCell(at, at, AnsiString(name.c_str()), qx(""), static_cast<uint8_t>(at), "");
}

std::string ButtonAt(vCellEngine& sheet, const std::string& name) {
    for (int32_t i = 0; i < sheet.objects.GetCount(); ++i)
        if (sheet.objects[i]->name == AnsiString(name.c_str())) {
            const auto& button = dynamic_cast<vCellButtonObject&>(*sheet.objects[i]);
            return std::to_string(button.rect.left) + "," + std::to_string(button.kind);
        }
    return "none";
}

std::string Image(FPACK& pack) {
    const TMemoryStream* stream = pack.memoryFile.stream;
    return stream ? std::string(reinterpret_cast<const char*>(stream->Memory()), static_cast<size_t>(stream->GetSize()))
                  : std::string();
}

}  // namespace

// A sheet's keys are its name, '.', an object's name and a suffix, and both names may hold
// '.': two objects whose "sheet.object" is spelled alike would be stored under one key, the
// later replacing the earlier. The sheet name that would make them meet is refused where it is
// given (a rename, a copy), with both objects named; a book where they meet all the same (an
// object named afterwards) is not saved, naming both, and its pack keeps the save it held.
// Names that come near without meeting save and load whole.
TEST(BookEngine, ObjectsWhoseKeysWouldMeetAreNeverSavedOverEachOther) {
    const std::pair<Placed, Placed> meeting[] = {
        {{"A", "x.y"}, {"A.x", "y"}},
        {{"A.x", "y"}, {"A", "x.y"}},
        {{"A", "x.y.z"}, {"A.x.y", "z"}},
        {{"Sales", "q1.total"}, {"Sales.q1", "total"}},
    };
    for (const auto& [first, second] : meeting) {
        SCOPED_TRACE(first.sheet + " " + first.object + " / " + second.sheet + " " + second.object);
        const auto namesBoth = [&first, &second](const AnsiString& fault) {
            const std::string text = fault.c_str();
            for (const Placed& p : {first, second})
                EXPECT_NE(text.find("\"" + p.object + "\" of sheet \"" + p.sheet + "\""), std::string::npos) << text;
        };
        Book b;
        PutButton(*b.book.CreateSheet(AnsiString(first.sheet.c_str()), false, false, false, false), first.object, 1);
        PutButton(*b.book.CreateSheet("B", true, false, false, false), second.object, 2);
        EXPECT_FALSE(b.book.RenameSheet(1, AnsiString(second.sheet.c_str())));
        namesBoth(b.book.lastFault);
        EXPECT_EQ(b.book.CreateSheetCopy(AnsiString(second.sheet.c_str()), false, false, false, false), nullptr);
        namesBoth(b.book.lastFault);
        EXPECT_EQ(b.Names(), (Names{first.sheet, "B"}));

        // The object named after its sheet's name met the other's.
        Book met;
        vCellEngine* named = met.book.CreateSheet(AnsiString(first.sheet.c_str()), false, false, false, false);
        vCellEngine* other = met.book.CreateSheet(AnsiString(second.sheet.c_str()), false, false, false, false);
        PutButton(*other, second.object, 2);
        PutButton(*named, first.object, 1);
        MemoryBookPack target;
        ASSERT_TRUE(b.book.SaveTo(target.pack, true)) << b.book.lastFault.c_str();
        const std::string saved = Image(target.pack);
        EXPECT_FALSE(met.book.SaveTo(target.pack, true));
        namesBoth(met.book.lastFault);
        EXPECT_TRUE(Image(target.pack) == saved) << "a refused save writes nothing";
    }

    const std::pair<Placed, Placed> near[] = {
        {{"A", "x.y"}, {"A.x", "z"}},
        {{"A", "xy"}, {"A.x", "y"}},
        {{"A", "x.y"}, {"Ax", "y"}},
        {{"A.x", "y"}, {"A", "x"}},
    };
    for (const auto& [first, second] : near) {
        SCOPED_TRACE(first.sheet + " " + first.object + " / " + second.sheet + " " + second.object);
        Book b;
        PutButton(*b.book.CreateSheet(AnsiString(first.sheet.c_str()), false, false, false, false), first.object, 1);
        PutButton(*b.book.CreateSheet("B", true, false, false, false), second.object, 2);
        ASSERT_TRUE(b.book.RenameSheet(1, AnsiString(second.sheet.c_str()))) << b.book.lastFault.c_str();
        MemoryBookPack saved;
        ASSERT_TRUE(b.book.SaveTo(saved.pack, true)) << b.book.lastFault.c_str();
        Book loaded;
        ASSERT_TRUE(loaded.book.LoadFrom(saved.pack, true));
        EXPECT_EQ(ButtonAt(*loaded.book.GetSheet(AnsiString(first.sheet.c_str())), first.object), "1,1");
        EXPECT_EQ(ButtonAt(*loaded.book.GetSheet(AnsiString(second.sheet.c_str())), second.object), "2,2");
    }
}

// An array view's block goes under the view's name alone and is never read back: a sheet copied
// with its view, two views of one name then, saves and loads whole.
TEST(BookEngine, ACopiedArrayViewSavesWithItsSheet) {
    Book b;
    vCellEngine* source = b.book.CreateSheet("A", true, false, false, false);
    const vRect<int> area(1, 1, 2, 2);
    source->CreateCrArrayObject("levels", "type=UINT16;size=2;", 0xFF, "", &area);
    source->SetValue(1, 1, "7");
    ASSERT_NE(b.book.CreateSheetCopy("B", false, false, false, false), nullptr) << b.book.lastFault.c_str();
    MemoryBookPack saved;
    ASSERT_TRUE(b.book.SaveTo(saved.pack, true)) << b.book.lastFault.c_str();
    Book loaded;
    ASSERT_TRUE(loaded.book.LoadFrom(saved.pack, true));
    for (const char* name : {"A", "B"}) {
        vCellEngine& sheet = *loaded.book.GetSheet(name);
        EXPECT_EQ(ObjectNames(sheet), Names{"levels"}) << name;
        EXPECT_EQ(sheet.StoredText(1, 1), "7") << name;
    }
}

// Row and column numbers and ten sort buttons are made on a sheet of any name the rules take,
// and come back from a save.
TEST(BookEngine, NumbersAndSortButtonsForEveryNameLength) {
    for (const int length : {1, 41, 42, 45, MaxSheetNameLength()}) {
        const AnsiString name(std::string(static_cast<size_t>(length), 'n'));
        MemoryBookPack m;
        {
            Book b;
            vCellEngine* sheet = b.book.CreateSheet(name, false, false, false, false);
            ASSERT_NE(sheet, nullptr) << length;
            OBJEQU_HOLDER holder;
            holder.AddBreaked("colCount=12;rowCount=6;fixXCount=1;fixYCount=1;leftNumerate=true;topNumerate=true;");
            sheet->ConfigureFrom(holder, false);
            sheet->CreateVSortButtons(1, 11);
            ASSERT_TRUE(b.book.SaveTo(m.pack, true)) << length;
        }
        Book loaded;
        ASSERT_TRUE(loaded.book.LoadFrom(m.pack, true)) << length;
        vCellEngine& sheet = *loaded.book.GetActiveSheet();
        sheet.Loaded();
        EXPECT_TRUE(sheet.GetLeftNumerate()) << length;
        // Column 11 has no sort button over its number.
        EXPECT_EQ(std::string(sheet.GetValue(0, 4, nullptr).c_str()), "4") << length;
        EXPECT_EQ(std::string(sheet.GetValue(11, 0, nullptr).c_str()), "11") << length;
        int sortButtons = 0;
        for (int32_t i = 0; i < sheet.objects.GetCount(); ++i)
            if (auto* button = dynamic_cast<vCellButtonObject*>(sheet.objects[i]))
                sortButtons += button->kind == vCellButtonObject::kSortKind &&
                               button->name == AnsiString(("btnVSort" + std::to_string(button->rect.left)).c_str());
        EXPECT_EQ(sortButtons, 10) << length;
    }
}
