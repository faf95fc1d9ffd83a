// The grid's popup commands and its sheet lister: which items are bound, what the commands
// change, joining and detaching a lister, and grids, listers and menus destroyed in every order.
#include "cells/controls/vgrid.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/forms/forms.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/clipboard.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/windows_model.h"
#include "storage/packed/objequ_holder.h"

namespace {

// Drives the grid's popup commands by clicking menu items whose tag holds a command number, then
// checks the cells, the clipboard or the book's sheets. A menu handed to a grid through
// SetPopupedMenu has its items bound to that grid, so a click runs there. SetSheetLister joins two
// grids: the lister's own sheet becomes a strip of tabs for the other grid's book, and page
// commands clicked on the lister change that other book. The link is held by the controls and
// again by their books, so the tests check both levels and both directions.
class VGridCommandsTest : public ::testing::Test {
protected:
    // The test font switch is global, so TearDown has to turn it off again. The two grids sit at 0
    // and 150, each 100 high, and do not overlap.
    void SetUp() override {
        UseTestFont(true);
        form.SetBounds(0, 0, 400, 300);
        grid = NewGrid(0);
        lister = NewGrid(150);
    }
    void TearDown() override {
        HeadlessBackend::Instance().Reset();
        UseTestFont(false);
    }
    // The form is owner and parent, so a test need not delete its grids; the one on destruction
    // order does so on purpose.
    TVGrid* NewGrid(int top) {
        auto* g = new TVGrid(&form);
        g->SetBounds(0, top, 200, 100);
        g->SetParent(&form);
        return g;
    }
    // The tag is set before the item is handed to a menu, because binding chooses items by it.
    TMenuItem* AddItem(TMenuItem* parent, int tag) {
        auto* item = new TMenuItem(&form);
        item->Tag = tag;
        parent->Add(item);
        return item;
    }
    static std::vector<std::string> Names(vBookEngine& book) {
        std::vector<std::string> names;
        for (int i = 0; i < book.SheetCount(); ++i) names.emplace_back(book.SheetAt(i)->name.c_str());
        return names;
    }
    // Reads row 0 of the strip after its fixed columns, so the result lines up with Names: with
    // two fixed columns, sheet i has its tab in column i + 2.
    static std::vector<std::string> Tabs(TVGrid& lister) {
        std::vector<std::string> tabs;
        vCellEngine* strip = lister.GetActiveSheet();
        for (int c = strip->GetFixedCols(); c < strip->ColCount(); ++c)
            tabs.emplace_back(strip->StoredText(c, 0).ToAnsiString().c_str());
        return tabs;
    }

    TWinControl form{nullptr};
    TVGrid* grid = nullptr;
    TVGrid* lister = nullptr;
};

TEST_F(VGridCommandsTest, OnlyTopLevelItemsWithCommandTagsAreBound) {
    auto* menu = new TPopupMenu(&form);
    TMenuItem* clear = AddItem(menu->Items(), TVGrid::cmdClear);
    TMenuItem* other = AddItem(menu->Items(), 99);
    // This item has a command tag but sits one level down, so it must stay unbound.
    TMenuItem* sub = AddItem(other, TVGrid::cmdClear);
    int otherClicks = 0;
    // Set before the menu is handed over: a binding that ignored the unknown tag 99 would replace
    // this handler and the count below would stay 0.
    other->OnClick = [&](TObject*) { ++otherClicks; };
    grid->SetPopupedMenu(menu);
    EXPECT_EQ(grid->GetPopupedMenu(), menu);
    EXPECT_TRUE(clear->OnClick);
    EXPECT_FALSE(sub->OnClick);
    other->Click();
    EXPECT_EQ(otherClicks, 1);
    // No menu keeps the current one and its bindings.
    grid->SetPopupedMenu(nullptr);
    EXPECT_EQ(grid->GetPopupedMenu(), menu);
    EXPECT_TRUE(clear->OnClick);

    // The clear command empties every selected cell.
    vCellEngine& sheet = *grid->GetActiveSheet();
    sheet.SetGridSize(6, 6);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) sheet.SetValue(c, r, "v");
    sheet.selections.Resize(2);
    // Right and bottom edges are part of a selection: this one holds four cells and the next two,
    // so 6 of the 36 are emptied.
    sheet.selections.Get(0) = vRect<int>(1, 1, 2, 2);
    sheet.selections.Get(1) = vRect<int>(4, 4, 4, 5);
    clear->Click();
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) {
            // The second rectangle needs no upper bound on r, since rows end at 5.
            const bool selected = (c >= 1 && c <= 2 && r >= 1 && r <= 2) || (c == 4 && r >= 4);
            EXPECT_EQ(sheet.StoredText(c, r) == qx(""), selected) << c << "," << r;
        }

    // Another menu unbinds the old one's items.
    auto* next = new TPopupMenu(&form);
    TMenuItem* nextClear = AddItem(next->Items(), TVGrid::cmdClear);
    grid->SetPopupedMenu(next);
    EXPECT_FALSE(clear->OnClick);
    EXPECT_TRUE(nextClear->OnClick);
}

TEST_F(VGridCommandsTest, ClipboardCommandsCopyCutAndPasteTheSelection) {
    // The clipboard outlives a test, so it is emptied at both ends; the "-" fallback below tells
    // no text from empty text.
    ResetClipboardForTests();
    auto* menu = new TPopupMenu(&form);
    TMenuItem* copy = AddItem(menu->Items(), TVGrid::cmdCopy);
    TMenuItem* cut = AddItem(menu->Items(), TVGrid::cmdCut);
    TMenuItem* paste = AddItem(menu->Items(), TVGrid::cmdPaste);
    TMenuItem* multiPaste = AddItem(menu->Items(), TVGrid::cmdMultiPaste);
    TMenuItem* copyAll = AddItem(menu->Items(), TVGrid::cmdCopyAll);
    TMenuItem* copyStored = AddItem(menu->Items(), TVGrid::cmdCopyStored);
    grid->SetPopupedMenu(menu);
    for (TMenuItem* item : {copy, cut, paste, multiPaste, copyAll, copyStored}) EXPECT_TRUE(item->OnClick);

    vCellEngine& sheet = *grid->GetActiveSheet();
    sheet.SetGridSize(3, 2);
    sheet.SetValue(0, 0, "a");
    sheet.SetValue(1, 0, "b");
    sheet.selections.Resize(1);
    sheet.selections.Get(0) = vRect<int>(0, 0, 1, 0);
    copy->Click();
    EXPECT_EQ(ClipboardText().value_or("-"), "a\tb\r\n");
    // Plain values give the same text in stored form; what matters as well is that savingMode is
    // off again afterwards.
    copyStored->Click();
    EXPECT_EQ(ClipboardText().value_or("-"), "a\tb\r\n");
    EXPECT_FALSE(sheet.savingMode);
    copyAll->Click();
    // The selection is ignored: three columns make two tabs a row, and the empty second row is
    // still written.
    EXPECT_EQ(ClipboardText().value_or("-"), "a\tb\t\r\n\t\t\r\n");

    cut->Click();
    // The clipboard held the whole sheet just before, so this text can only come from the cut.
    EXPECT_EQ(ClipboardText().value_or("-"), "a\tb\r\n");
    EXPECT_EQ(sheet.StoredText(0, 0), qx(""));
    // From column 1 the two pasted cells fill columns 1 and 2, the last one of the sheet.
    sheet.xPos = 1;
    sheet.yPos = 1;
    paste->Click();
    EXPECT_EQ(sheet.StoredText(1, 1), qx("a"));
    EXPECT_EQ(sheet.StoredText(2, 1), qx("b"));
    // The cut's rectangle is laid again from the cursor.
    sheet.xPos = 0;
    sheet.yPos = 0;
    multiPaste->Click();
    EXPECT_EQ(sheet.StoredText(0, 0), qx("a"));
    EXPECT_EQ(sheet.StoredText(1, 0), qx("b"));
    ResetClipboardForTests();
}

TEST_F(VGridCommandsTest, PageCommandsActOnTheListedBookOnlyInALister) {
    auto* menu = new TPopupMenu(&form);
    TMenuItem* create = AddItem(menu->Items(), TVGrid::cmdCreatePage);
    TMenuItem* remove = AddItem(menu->Items(), TVGrid::cmdDeletePage);
    TMenuItem* copy = AddItem(menu->Items(), TVGrid::cmdCreatePageCopy);
    // Not a lister: nothing happens.
    grid->SetPopupedMenu(menu);
    create->Click();
    copy->Click();
    EXPECT_EQ(grid->Book()->SheetCount(), 1);

    // The receiver is the listed grid and the argument the lister.
    grid->SetSheetLister(lister);
    ASSERT_EQ(grid->SheetLister(), lister);
    EXPECT_EQ(lister->ListedGrid(), grid);
    EXPECT_EQ(Tabs(*lister), Names(*grid->Book()));
    // The same menu moves to the lister. Its items now run there, yet the sheets are added to the
    // grid's book, which is what the reference below names.
    lister->SetPopupedMenu(menu);
    vBookEngine& book = *grid->Book();
    create->Click();
    ASSERT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(book.activeName, book.SheetAt(1)->name);
    EXPECT_EQ(Tabs(*lister), Names(book));
    // Marks the active sheet, the one the copy command takes, so the copy can be told from an
    // empty new sheet.
    book.GetActiveSheet()->SetValue(1, 1, "copied");
    copy->Click();
    ASSERT_EQ(book.SheetCount(), 3);
    EXPECT_EQ(book.GetActiveSheet()->StoredText(1, 1), qx("copied"));
    EXPECT_EQ(book.activeName, book.SheetAt(2)->name);
    // Three deletions on three sheets go 3, 2, 1 and stay at 1: the last sheet is not deleted.
    remove->Click();
    remove->Click();
    remove->Click();
    EXPECT_EQ(book.SheetCount(), 1);
    EXPECT_EQ(Tabs(*lister), Names(book));
}

TEST_F(VGridCommandsTest, TheListerIsAStripOfTabsThatSwitchesTheListedSheet) {
    // The new sheet is not made active, so the strip's cursor starts on column 2, the first tab.
    grid->CreateSheet("second", false);
    grid->SetSheetLister(lister);
    vCellEngine& strip = *lister->GetActiveSheet();
    EXPECT_EQ(strip.GetFixedCols(), 2);
    EXPECT_EQ(strip.RowCount(), 1);
    // Two fixed columns and one for each of the two sheets.
    EXPECT_EQ(strip.ColCount(), 4);
    EXPECT_FALSE(strip.allowColSizing);
    EXPECT_EQ(Tabs(*lister), (std::vector<std::string>{"...", "second"}));
    EXPECT_EQ(strip.xPos, 2);
    // The strip's cursor on another tab makes that sheet the active one.
    lister->BeforeChanges();
    // The cursor is moved by a bare assignment, so the calls around it are what let the lister
    // notice the change. Column 3 is the second sheet's tab.
    strip.xPos = 3;
    lister->CheckChanges();
    EXPECT_EQ(grid->Book()->activeName, "second");

    // Refused: the grid itself, a grid listing this one, a second join is a no-op.
    TVGrid* third = NewGrid(0);
    grid->SetSheetLister(grid);
    EXPECT_EQ(grid->SheetLister(), lister);
    // Accepting this would make the two grids list each other.
    lister->SetSheetLister(grid);
    EXPECT_EQ(lister->SheetLister(), nullptr);
    // Taken by another grid, the lister leaves this one.
    third->SetSheetLister(lister);
    EXPECT_EQ(grid->SheetLister(), nullptr);
    // The book's pointer must be cleared along with the control's, or the old grid's book would go
    // on reporting to a strip that shows another book.
    EXPECT_EQ(grid->Book()->sheetLister, nullptr);
    EXPECT_EQ(lister->ListedGrid(), third);
    EXPECT_EQ(lister->Book()->childSheetContainer, third->Book());
    third->SetSheetLister(nullptr);
    EXPECT_EQ(lister->ListedGrid(), nullptr);
    EXPECT_EQ(lister->Book()->childSheetContainer, nullptr);
    EXPECT_EQ(third->Book()->sheetLister, nullptr);
}

// Grid, lister and menu freed in every order: nothing keeps a pointer at what went (ASan).
TEST_F(VGridCommandsTest, GridListerAndMenuGoInAnyOrder) {
    enum Part { kGrid, kLister, kMenu };
    const Part orders[][3] = {{kGrid, kLister, kMenu}, {kGrid, kMenu, kLister}, {kLister, kGrid, kMenu},
                              {kLister, kMenu, kGrid}, {kMenu, kGrid, kLister}, {kMenu, kLister, kGrid}};
    for (const auto& order : orders) {
        TVGrid* g = NewGrid(0);
        TVGrid* l = NewGrid(150);
        auto* menu = new TPopupMenu(&form);
        TMenuItem* create = AddItem(menu->Items(), TVGrid::cmdCreatePage);
        TMenuItem* clear = AddItem(menu->Items(), TVGrid::cmdClear);
        g->SetSheetLister(l);
        // Only the lister gets the menu, so the bindings live and die with the lister, not with
        // the listed grid.
        l->SetPopupedMenu(menu);
        for (Part part : order) {
            if (part == kMenu) {
                delete menu;
                // A null pointer marks a part as gone. The items are touched only while the menu
                // is there, as they may go with it.
                menu = nullptr;
            } else if (part == kGrid) {
                delete g;
                g = nullptr;
                if (l) {
                    EXPECT_EQ(l->ListedGrid(), nullptr);
                }
                if (l) {
                    EXPECT_EQ(l->Book()->childSheetContainer, nullptr);
                }
                if (menu && l) {
                    // The listed grid is gone but the lister still holds the menu, so the item
                    // stays bound.
                    EXPECT_TRUE(create->OnClick);
                }
                if (menu) {
                    // With the lister alive, the command runs with no listed grid and must not
                    // reach the freed one; with the lister gone too, the item has no handler.
                    create->Click();
                }
            } else {
                delete l;
                l = nullptr;
                if (g) {
                    EXPECT_EQ(g->SheetLister(), nullptr);
                }
                if (g) {
                    EXPECT_EQ(g->Book()->sheetLister, nullptr);
                }
                if (menu) {
                    // A deleted lister must unbind its items, or a later click would call into
                    // freed memory.
                    EXPECT_FALSE(create->OnClick);
                }
                if (menu) {
                    EXPECT_FALSE(clear->OnClick);
                }
            }
            // Painting after each step makes a surviving grid use the pointers it still holds.
            if (g) g->Repaint();
        }
    }
}


TEST_F(VGridCommandsTest, ASheetTheBookHasNoRoomForIsRefusedWithTheReason) {
    auto* menu = new TPopupMenu(&form);
    TMenuItem* create = AddItem(menu->Items(), TVGrid::cmdCreatePage);
    TMenuItem* copy = AddItem(menu->Items(), TVGrid::cmdCreatePageCopy);
    grid->SetSheetLister(lister);
    lister->SetPopupedMenu(menu);
    std::vector<std::string> refusals;
    // Set on the lister, because the commands run there even though the full book is the grid's.
    lister->OnCommandRefused = [&](TObject*, const AnsiString& reason) { refusals.emplace_back(reason.c_str()); };
    vBookEngine& book = *grid->Book();
    // One sheet holding every cell the book may hold: neither a copy nor a new sheet fits.
    book.GetActiveSheet()->SetGridSize(2048, 2048);
    // 2048 by 2048 is 4194304 cells. Should the limit change, the test stops here rather than
    // failing on the refusals.
    ASSERT_EQ(book.CellCount(), vBookEngine::kMaxBookCells);
    // The copy goes first, which fixes the order of the two reasons checked below.
    copy->Click();
    create->Click();
    EXPECT_EQ(book.SheetCount(), 1);
    EXPECT_EQ(Tabs(*lister), Names(book));
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_NE(refusals[0].find("The sheet is not copied"), std::string::npos) << refusals[0];
    EXPECT_NE(refusals[1].find("No sheet is added"), std::string::npos) << refusals[1];
}

}  // namespace
