// cellview's book editor driven as a user drives it, without a display: keys that type
// nothing leave the cell alone, a click after a scroll hits the cell shown there, an open
// editor gives its text to its own cell when the sheet moves, the caret goes after the text,
// a save takes an open edit, also one left open on a sheet whose tab gave way to another, and a
// tab renames its sheet only when opened on purpose.
#include "tools/cellview/book_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"
#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"

namespace {

constexpr int kReturn = 13, kTab = 9, kEnd = 35, kHome = 36, kUp = 38, kDown = 40, kDelete = 46,
              kF2 = 113, kControl = 17,
              kShift = 16, kInsert = 45, kEscape = 27;

class BookWindowInput : public ::testing::Test {
public:
    void SetUp() override {
        UseTestFont(true);
        // A parameterised test's name holds a "/".
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        path = ::testing::TempDir() + "/book_window_input_" + name + ".pack";
        std::remove(path.c_str());
        // 12 columns of 40 pixels and 60 rows of 16, one fixed row and column; cell (c, r)
        // holds 100c + r.
        vBookEngine book;
        vCellEngine* sheet = book.CreateSheet("Levels", false, false, false, false);
        OBJEQU_HOLDER holder;
        holder.AddBreaked("colCount=12;rowCount=60;fixXCount=1;fixYCount=1;xPos=1;yPos=1;");
        sheet->ConfigureFrom(holder, false);
        sheet->ChangeColsWidth(40, 0, 11);
        sheet->ChangeRowsHeight(16, 0, 59);
        for (int c = 1; c < 12; ++c)
            for (int r = 1; r < 60; ++r) sheet->SetValue(c, r, qx(std::to_string(c * 100 + r).c_str()));
        book.CreateSheet("Other", false, false, false, false);
        FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
        ASSERT_TRUE(book.SaveTo(pack, true));
        ASSERT_TRUE(Load(view));
        top = view.form.Handle();
        view.grid->SetFocus();
        PumpWindowMessages();
    }
    void TearDown() override {
        HeadlessBackend::Instance().Reset();
        UseTestFont(false);
        std::remove(path.c_str());
    }
    bool Load(BookWindow& into) {
        FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
        return into.Load(pack);
    }
    vCellEngine& Sheet() { return *view.grid->GetActiveSheet(); }
    std::string At(int col, int row) { return Sheet().StoredText(col, row).c_str(); }
    // The middle of the cell where the sheet lays it out now (the form's pixels).
    POINT Middle(int col, int row) {
        vRect<int> r;
        Sheet().Cell2Rect(col, row, r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A click long after the last one: never half of a double click.
    void Click(POINT p) {
        HeadlessBackend::Instance().Advance(1000);
        headless_input::Click(top, p.x, p.y);
    }
    void ClickCell(int col, int row) { Click(Middle(col, row)); }
    void Type(const std::string& text) {
        // Letters and digits: the virtual key of a letter is its capital.
        for (char c : text) headless_input::Press(top, std::toupper(static_cast<unsigned char>(c)), std::string(1, c));
    }
    void Key(int key, const std::string& text = {}) { headless_input::Press(top, key, text); }
    void CtrlKey(int key, const std::string& text) {
        headless_input::KeyDown(top, kControl);
        headless_input::Press(top, key, text);
        headless_input::KeyUp(top, kControl);
    }

    std::string path;
    BookWindow view;
    HWND top = nullptr;
};

TEST_F(BookWindowInput, KeysThatTypeNothingLeaveTheCell) {
    struct Case {
        const char* name;
        std::function<void(BookWindowInput&)> press;
    };
    const Case cases[] = {
        {"Ctrl+C", [](BookWindowInput& t) { t.CtrlKey('C', "\x03"); }},
        {"Ctrl+V", [](BookWindowInput& t) { t.CtrlKey('V', "\x16"); }},
        {"Ctrl+Z", [](BookWindowInput& t) { t.CtrlKey('Z', "\x1a"); }},
        {"Ctrl+A", [](BookWindowInput& t) { t.CtrlKey('A', "\x01"); }},
        // An X server types DEL with the Delete key.
        {"Delete", [](BookWindowInput& t) { t.Key(kDelete, "\x7f"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickCell(2, 2);
        c.press(*this);
        EXPECT_EQ(Sheet().inplaceEdit, nullptr) << "no editor opens";
        ClickCell(3, 3);
        Key(kReturn, "\r");
        ClickCell(2, 2);
        Key(kReturn, "\r");
        EXPECT_EQ(At(2, 2), "202");
        EXPECT_EQ(At(3, 3), "303");
    }
    // A letter still replaces the text.
    ClickCell(2, 2);
    Type("q");
    Key(kReturn, "\r");
    EXPECT_EQ(At(2, 2), "q");
}

TEST_F(BookWindowInput, AClickAfterAScrollBeforeAPaintHitsTheCellShownThere) {
    struct Case {
        const char* name;
        std::function<void(BookWindowInput&)> scroll;
    };
    const Case cases[] = {
        {"TopRow", [](BookWindowInput& t) { t.view.grid->SetTopRow(20); }},
        {"LeftCol", [](BookWindowInput& t) { t.view.grid->SetLeftCol(5); }},
        {"YPos", [](BookWindowInput& t) { t.view.grid->SetYPos(55); }},
        {"MakeCellVisible", [](BookWindowInput& t) { t.Sheet().MakeCellVisible(vPoint<int>(10, 40)); }},
        {"scroll bar",
         [](BookWindowInput& t) {
             int position = t.view.vert->Position();
             t.view.vert->OnScroll(t.view.vert, scPageDown, position);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.grid->SetTopRow(1);
        view.grid->SetLeftCol(1);
        PumpWindowMessages();
        const POINT before = Middle(3, 3);
        c.scroll(*this);
        ASSERT_TRUE(Sheet().GetTopRow() != 1 || Sheet().GetLeftCol() != 1) << "the sheet scrolled";
        // No paint between the scroll and the click. The cells are all of one size: where
        // (3, 3) was, the cell two after the first shown ones is now.
        Click(before);
        EXPECT_EQ(Sheet().xPos, Sheet().GetLeftCol() + 2);
        EXPECT_EQ(Sheet().yPos, Sheet().GetTopRow() + 2);
        const int col = Sheet().xPos, row = Sheet().yPos;
        Type("77");
        Key(kReturn, "\r");
        EXPECT_EQ(At(col, row), "77");
        if (col != 3 || row != 3) {
            EXPECT_EQ(At(3, 3), "303");
        }
        Sheet().SetValue(col, row, qx(std::to_string(col * 100 + row).c_str()));
    }
}

TEST_F(BookWindowInput, AnOpenEditorLeavesItsTextInItsCellWhenTheSheetMoves) {
    struct Case {
        const char* name;
        std::function<void(BookWindowInput&)> move;
        int dx, dy;
    };
    const Case cases[] = {
        {"wheel down", [](BookWindowInput& t) { headless_input::Wheel(t.top, 100, 100, -1); }, 0, 1},
        {"wheel up", [](BookWindowInput& t) { headless_input::Wheel(t.top, 100, 100, 1); }, 0, -1},
        {"Up", [](BookWindowInput& t) { t.Key(kUp); }, 0, -1},
        {"Down", [](BookWindowInput& t) { t.Key(kDown); }, 0, 1},
        {"Tab", [](BookWindowInput& t) { t.Key(kTab, "\t"); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scrolled a little, so that the wheel can move both ways.
        view.grid->SetTopRow(3);
        PumpWindowMessages();
        ClickCell(3, 8);
        Type("56");
        ASSERT_NE(Sheet().inplaceEdit, nullptr);
        c.move(*this);
        EXPECT_EQ(Sheet().inplaceEdit, nullptr) << "the edit ended";
        EXPECT_EQ(At(3, 8), "56");
        EXPECT_EQ(Sheet().xPos, 3 + c.dx);
        EXPECT_EQ(Sheet().yPos, 8 + c.dy);
        // The next text goes to the cell the cursor moved to.
        Type("9");
        Key(kReturn, "\r");
        EXPECT_EQ(At(3 + c.dx, 8 + c.dy), "9");
        EXPECT_EQ(At(3, 8), "56");
        Sheet().SetValue(3, 8, "308");
    }
}

TEST_F(BookWindowInput, AWheelNotchIsDrawnWhateverItsHandlerAnswers) {
    // Over the left edge (x = 0) and without a handler the notch reports nothing handled; the
    // sheet still moved, and the next key is taken.
    ClickCell(2, 5);
    headless_input::Wheel(top, 0, 100, -1);
    EXPECT_EQ(Sheet().yPos, 6);
    Key(kDown);
    EXPECT_EQ(Sheet().yPos, 7) << "the update matrix of the notch was freed";
}

TEST_F(BookWindowInput, EndAndF2PutTheCaretAfterTheText) {
    Sheet().SetValue(2, 2, "20XY2");
    ClickCell(2, 2);
    Key(kF2);
    Type("Z");
    Key(kReturn, "\r");
    EXPECT_EQ(At(2, 2), "20XY2Z");

    Type("abc");
    Key(kHome);
    Key(kEnd);
    Type("d");
    Key(kReturn, "\r");
    EXPECT_EQ(At(2, 2), "abcd");
}

TEST_F(BookWindowInput, ASaveTakesTheEditStillOpen) {
    ClickCell(4, 4);
    Type("42");
    ASSERT_NE(Sheet().inplaceEdit, nullptr);
    ASSERT_TRUE(view.Save(path));
    EXPECT_EQ(Sheet().inplaceEdit, nullptr);
    BookWindow reopened;
    ASSERT_TRUE(Load(reopened));
    EXPECT_EQ(std::string(reopened.grid->Book()->GetSheet("Levels")->StoredText(4, 4).c_str()), "42");
}

// The middle of the strip's tab of that column, in the form's pixels.
POINT TabMiddle(BookWindow& view, int column) {
    vRect<int> r;
    view.tabs->GetActiveSheet()->Cell2Rect(column, 0, r);
    return POINT{(r.left + r.right) / 2, BookWindow::kHeight - BookWindow::kBar + (r.top + r.bottom) / 2};
}

TEST_F(BookWindowInput, AClickOnATabGivesTheKeyboardToTheSheetAndADoubleClickRenames) {
    vCellEngine& strip = *view.tabs->GetActiveSheet();
    vBookEngine& book = *view.grid->Book();
    std::vector<std::string> refusals;
    view.tabs->OnRenameRefused = [&](TObject*, const AnsiString&, const AnsiString& reason) {
        refusals.push_back(reason.c_str());
    };
    // A click on "Other", then keys: they go to the sheet shown, the name stays.
    Click(TabMiddle(view, 3));
    PumpWindowMessages();
    ASSERT_EQ(book.activeName, "Other");
    EXPECT_TRUE(view.grid->Focused());
    // F2 there opens the sheet's cell, as it does in the sheet.
    Key(kF2);
    EXPECT_NE(Sheet().inplaceEdit, nullptr);
    EXPECT_EQ(strip.inplaceEdit, nullptr);
    Key(kEscape, "\x1b");
    const int col = Sheet().xPos, row = Sheet().yPos;
    Type("k");
    Key(kReturn, "\r");
    EXPECT_EQ(std::string(strip.StoredText(3, 0).c_str()), "Other");
    EXPECT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(At(col, row), "k");

    // A double click opens the tab's name for editing; the name typed there renames the sheet
    // and the keyboard goes back to it.
    const auto rename = [&](const std::string& name) {
        HeadlessBackend::Instance().Advance(1000);
        headless_input::DoubleClick(top, TabMiddle(view, 3).x, TabMiddle(view, 3).y);
        PumpWindowMessages();
        ASSERT_NE(strip.inplaceEdit, nullptr) << "the double click opened the tab";
        Key(kEnd);
        for (int i = 0; i < 64; ++i) Key(8);
        Type(name);
        Key(kReturn, "\r");
        PumpWindowMessages();
    };
    rename("Sales");
    EXPECT_EQ(book.GetSheet("Other"), nullptr);
    ASSERT_NE(book.GetSheet("Sales"), nullptr);
    EXPECT_EQ(book.activeName, "Sales");
    EXPECT_EQ(std::string(strip.StoredText(3, 0).c_str()), "Sales");
    EXPECT_TRUE(view.grid->Focused());
    EXPECT_TRUE(refusals.empty());

    // Refused names keep the sheet's name and are reported with the reason.
    for (const std::string& refused : {std::string("Levels"), std::string(60, 'n')}) {
        SCOPED_TRACE(refused);
        refusals.clear();
        rename(refused);
        EXPECT_NE(book.GetSheet("Sales"), nullptr);
        EXPECT_EQ(std::string(strip.StoredText(3, 0).c_str()), "Sales");
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_NE(refusals[0].find(refused), std::string::npos) << refusals[0];
    }

    // F2 on the strip opens the name as well.
    view.tabs->SetFocus();
    Key(kF2);
    ASSERT_NE(strip.inplaceEdit, nullptr);
    Key(kEnd);
    Type("2");
    Key(kReturn, "\r");
    EXPECT_NE(book.GetSheet("Sales2"), nullptr);

    // The new name is what the file holds.
    ASSERT_TRUE(view.Save(path));
    BookWindow reopened;
    ASSERT_TRUE(Load(reopened));
    EXPECT_NE(reopened.grid->Book()->GetSheet("Sales2"), nullptr);
}

// The sheets' names in the book's order, joined by "|".
std::string Names(vBookEngine& book) {
    std::string names;
    for (int i = 0; i < book.SheetCount(); ++i) names += (i ? "|" : "") + book.SheetAt(i)->name.str();
    return names;
}

// The tabs' texts in the strip's order, joined the same way.
std::string TabTexts(BookWindow& view) {
    vCellEngine& strip = *view.tabs->GetActiveSheet();
    std::string texts;
    for (int c = strip.GetFixedCols(); c < strip.ColCount(); ++c)
        texts += (c > strip.GetFixedCols() ? "|" : "") + std::string(strip.StoredText(c, 0).c_str());
    return texts;
}

// A third sheet after the two of the file; then "Other" (strip column 3) is opened for
// renaming with a double click and "Z" typed after its name, no Enter.
class TabNameEdit : public BookWindowInput {
public:
    void SetUp() override {
        BookWindowInput::SetUp();
        ASSERT_NE(view.grid->CreateSheet("Third", false), nullptr);
        view.grid->Book()->SetSheet("Levels");
        PumpWindowMessages();
        ASSERT_EQ(TabTexts(view), "Levels|Other|Third");
        view.tabs->OnRenameRefused = [&](TObject*, const AnsiString&, const AnsiString& reason) {
            refusals.push_back(reason.c_str());
        };
        HeadlessBackend::Instance().Advance(1000);
        headless_input::DoubleClick(top, TabMiddle(view, 3).x, TabMiddle(view, 3).y);
        PumpWindowMessages();
        ASSERT_NE(Strip().inplaceEdit, nullptr) << "the double click opened the tab";
        Key(kEnd);
        Type("Z");
    }
    vCellEngine& Strip() { return *view.tabs->GetActiveSheet(); }
    // A right click on the open tab: the popup menu opens over the tab's edit (and is
    // cancelled at once without a display).
    void RightClickTab() {
        HeadlessBackend::Instance().Advance(1000);
        headless_input::Click(top, TabMiddle(view, 3).x, TabMiddle(view, 3).y, PointerButton::Right);
        PumpWindowMessages();
    }
    std::vector<std::string> refusals;
};

// A command of the tabs' menu chosen after a right click on the open tab, and the book's
// sheets then: new sheets and copies go after the active sheet, a deletion takes it.
struct TabCommand {
    const char* name;
    int item;
    const char* names;
};

void PrintTo(const TabCommand& command, std::ostream* out) { *out << command.name; }

class TabNameEditCommand : public TabNameEdit, public ::testing::WithParamInterface<TabCommand> {};

TEST_P(TabNameEditCommand, EndsTheTabsEditFirstAndRenamesOnlyItsSheet) {
    RightClickTab();
    view.tabsMenu->Items()->Items(GetParam().item)->Click();
    PumpWindowMessages();
    EXPECT_EQ(Strip().inplaceEdit, nullptr) << "the tab's edit ended";
    EXPECT_EQ(Names(*view.grid->Book()), GetParam().names);
    // Clicks on a cell and on the first tab afterwards store nothing more from the tabs.
    ClickCell(2, 2);
    Click(TabMiddle(view, 2));
    PumpWindowMessages();
    EXPECT_EQ(Names(*view.grid->Book()), GetParam().names);
    EXPECT_EQ(TabTexts(view), GetParam().names);
    EXPECT_TRUE(refusals.empty());
}

INSTANTIATE_TEST_SUITE_P(TabMenu, TabNameEditCommand,
                         ::testing::Values(TabCommand{"New", 0, "Levels|OtherZ|\xcb\xe8\xf1\xf2" "3|Third"},
                                           TabCommand{"Copy", 1, "Levels|OtherZ|\xcb\xe8\xf1\xf2" "3|Third"},
                                           TabCommand{"Delete", 2, "Levels|Third"}),
                         [](const ::testing::TestParamInfo<TabCommand>& info) { return std::string(info.param.name); });

TEST_F(TabNameEdit, AClickOutsideTheTabEndsItsEditAndASaveKeepsTheNameShown) {
    // After a right click, a click on a cell: the tab's name is stored there, and saved.
    RightClickTab();
    ClickCell(2, 2);
    PumpWindowMessages();
    EXPECT_EQ(Strip().inplaceEdit, nullptr) << "the click on the cell ended the tab's edit";
    EXPECT_EQ(Names(*view.grid->Book()), "Levels|OtherZ|Third");
    ASSERT_TRUE(view.Save(path));
    BookWindow reopened;
    ASSERT_TRUE(Load(reopened));
    EXPECT_EQ(Names(*reopened.grid->Book()), "Levels|OtherZ|Third");

    // A save with the tab's edit still open saves the name the tab shows; a name refused then
    // is reported and the tab shows the sheet's name again.
    for (const std::string& typed : {std::string("Y"), std::string(";")}) {
        SCOPED_TRACE(typed);
        refusals.clear();
        HeadlessBackend::Instance().Advance(1000);
        headless_input::DoubleClick(top, TabMiddle(view, 3).x, TabMiddle(view, 3).y);
        PumpWindowMessages();
        ASSERT_NE(Strip().inplaceEdit, nullptr);
        Key(kEnd);
        Type(typed);
        ASSERT_TRUE(view.Save(path));
        EXPECT_EQ(Strip().inplaceEdit, nullptr);
        const std::string shown = TabTexts(view);
        BookWindow again;
        ASSERT_TRUE(Load(again));
        EXPECT_EQ(Names(*again.grid->Book()), shown);
        EXPECT_EQ(shown, "Levels|OtherZY|Third");
        EXPECT_EQ(refusals.size(), typed == "Y" ? 0u : 1u);
    }
}

TEST_F(TabNameEdit, TheNameGoesToTheSheetItWasOpenedOnWhereverItsTabWent) {
    vBookEngine& book = *view.grid->Book();
    // A sheet before it goes while the name is open (as a program may do): the name goes to
    // "Other", now in the column "Levels" had, and "Third" keeps its own.
    book.DeleteSheet("Levels");
    Key(kReturn, "\r");
    PumpWindowMessages();
    EXPECT_EQ(Names(book), "OtherZ|Third");
    EXPECT_EQ(TabTexts(view), "OtherZ|Third");
    EXPECT_TRUE(refusals.empty());
    // The sheet itself goes: the name is refused with the reason, and renames nothing.
    HeadlessBackend::Instance().Advance(1000);
    headless_input::DoubleClick(top, TabMiddle(view, 2).x, TabMiddle(view, 2).y);
    PumpWindowMessages();
    ASSERT_NE(Strip().inplaceEdit, nullptr);
    Type("Y");
    book.DeleteSheet("OtherZ");
    Key(kReturn, "\r");
    PumpWindowMessages();
    EXPECT_EQ(Names(book), "Third");
    EXPECT_EQ(TabTexts(view), "Third");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("no longer in the book"), std::string::npos) << refusals[0];
}

TEST_F(TabNameEdit, ANamePastedWithControlCharactersIsRefusedWithTheReason) {
    ResetClipboardForTests();
    ASSERT_TRUE(ReplaceClipboardText("X\r\nY\tZ"));
    headless_input::KeyDown(top, kShift);
    Key(kInsert);
    headless_input::KeyUp(top, kShift);
    Key(kReturn, "\r");
    PumpWindowMessages();
    EXPECT_EQ(Names(*view.grid->Book()), "Levels|Other|Third");
    EXPECT_EQ(TabTexts(view), "Levels|Other|Third");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("control character"), std::string::npos) << refusals[0];
    ResetClipboardForTests();
}

TEST_F(BookWindowInput, AnEditLeftOpenWhenAnotherSheetIsShownIsSaved) {
    struct Case {
        const char* name;
        std::function<void(BookWindowInput&)> leave;
    };
    const Case cases[] = {
        {"a click on another tab", [](BookWindowInput& t) { t.Click(TabMiddle(t.view, 3)); }},
        {"a new sheet", [](BookWindowInput& t) { t.view.tabsMenu->Items()->Items(0)->Click(); }},
        {"a copy of the sheet", [](BookWindowInput& t) { t.view.tabsMenu->Items()->Items(1)->Click(); }},
    };
    vBookEngine& book = *view.grid->Book();
    int row = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickCell(4, ++row);
        Type("42");
        ASSERT_NE(Sheet().inplaceEdit, nullptr);
        c.leave(*this);
        PumpWindowMessages();
        ASSERT_NE(book.activeName, "Levels");
        // The copy carries the text as well.
        if (book.SheetCount() == 4) {
            EXPECT_EQ(At(4, row), "42");
        }
        // Saved while the other sheet is shown.
        ASSERT_TRUE(view.Save(path));
        BookWindow reopened;
        ASSERT_TRUE(Load(reopened));
        EXPECT_EQ(std::string(reopened.grid->Book()->GetSheet("Levels")->StoredText(4, row).c_str()), "42");
        book.SetSheet("Levels");
    }
}

// A command of the grid's menu chosen after a right click on a cell whose edit is open: "202"
// edited to "202E", the clipboard holding "P1<TAB>P2". The edit goes to its cell first; the
// command then acts on the grid, and nothing is written back over what it did.
struct GridCommand {
    const char* name;
    int item;
    const char* at22;        // cell (2, 2) afterwards
    const char* at32;        // cell (3, 2)
    const char* clipboard;   // what the clipboard holds
};

void PrintTo(const GridCommand& command, std::ostream* out) { *out << command.name; }

class GridCommandOverAnEdit : public BookWindowInput, public ::testing::WithParamInterface<GridCommand> {};

TEST_P(GridCommandOverAnEdit, StoresTheEditFirstAndActsOnTheGrid) {
    ResetClipboardForTests();
    ASSERT_TRUE(ReplaceClipboardText("P1\tP2"));
    const POINT cell = Middle(2, 2);
    HeadlessBackend::Instance().Advance(1000);
    headless_input::DoubleClick(top, cell.x, cell.y);
    ASSERT_NE(Sheet().inplaceEdit, nullptr) << "the double click opened the cell";
    Key(kEnd);
    Type("E");
    // The right click lands in the editor: the menu opens over it (cancelled at once here).
    HeadlessBackend::Instance().Advance(1000);
    headless_input::Click(top, cell.x, cell.y, PointerButton::Right);
    PumpWindowMessages();
    view.gridMenu->Items()->Items(GetParam().item)->Click();
    PumpWindowMessages();
    EXPECT_EQ(Sheet().inplaceEdit, nullptr) << "the edit ended";
    EXPECT_EQ(At(2, 2), GetParam().at22);
    EXPECT_EQ(At(3, 2), GetParam().at32);
    EXPECT_EQ(ClipboardText().value_or("<none>"), GetParam().clipboard);
    // The file holds what the grid shows.
    ASSERT_TRUE(view.Save(path));
    BookWindow reopened;
    ASSERT_TRUE(Load(reopened));
    vCellEngine& saved = *reopened.grid->Book()->GetSheet("Levels");
    EXPECT_EQ(std::string(saved.StoredText(2, 2).c_str()), GetParam().at22);
    EXPECT_EQ(std::string(saved.StoredText(3, 2).c_str()), GetParam().at32);
    ResetClipboardForTests();
}

INSTANTIATE_TEST_SUITE_P(
    GridMenu, GridCommandOverAnEdit,
    ::testing::Values(GridCommand{"Paste", 2, "P1", "P2", "P1\tP2"}, GridCommand{"Cut", 1, "", "302", "202E\r\n"},
                      GridCommand{"Copy", 0, "202E", "302", "202E\r\n"}, GridCommand{"Clear", BookWindow::kClearItem, "", "302", "P1\tP2"}),
    [](const ::testing::TestParamInfo<GridCommand>& info) { return std::string(info.param.name); });

TEST_F(BookWindowInput, TheCornerCellIsPainted) {
    WindowPixels surface{};
    ASSERT_TRUE(GetWindowSurfacePixels(top, &surface));
    const auto pixel = [&](int x, int y) { return surface.data[y * surface.strideBytes / 4 + x] & 0xFFFFFF; };
    // Inside the corner cell (40 x 16) and inside the empty header of column 2 (column 1's
    // shows the cursor).
    EXPECT_NE(pixel(20, 8), 0u);
    EXPECT_EQ(pixel(20, 8), pixel(41 * 2 + 36, 8));
}

TEST_F(BookWindowInput, ANewBookHasOneEmptySheetAndSavesIt) {
    BookWindow fresh;
    fresh.New();
    vBookEngine& book = *fresh.grid->Book();
    ASSERT_EQ(book.SheetCount(), 1);
    vCellEngine& sheet = *book.GetActiveSheet();
    EXPECT_GT(sheet.ColCount(), 0);
    EXPECT_GT(sheet.RowCount(), 0);
    for (int c = 0; c < sheet.ColCount(); ++c)
        for (int r = 0; r < sheet.RowCount(); ++r) EXPECT_TRUE(sheet.StoredText(c, r).IsEmpty());
    EXPECT_EQ(fresh.tabs->GetActiveSheet()->ColCount(), fresh.tabs->GetActiveSheet()->GetFixedCols() + 1);
    sheet.SetValue(1, 1, "x");
    ASSERT_TRUE(fresh.Save(path));
    BookWindow reopened;
    ASSERT_TRUE(Load(reopened));
    ASSERT_EQ(reopened.grid->Book()->SheetCount(), 1);
    EXPECT_EQ(reopened.grid->Book()->SheetAt(0)->name, sheet.name);
    EXPECT_EQ(std::string(reopened.grid->Book()->SheetAt(0)->StoredText(1, 1).c_str()), "x");
}

}  // namespace
