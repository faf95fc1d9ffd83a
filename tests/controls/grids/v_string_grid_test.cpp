/*
 * Drives a TVStringGrid on a headless form with simulated mouse, key, wheel and file-drop input,
 * then checks the events, cell texts, clipboard and painted pixels that follow. The base fixture
 * shows a form with one focused grid; derived fixtures add a two-picture image list or a pair of
 * external scroll bars. Pixel checks change the grid, pump the pending messages so that it
 * repaints, and read the window surface. Clipboard, keyboard layout, held keys and backend are
 * state shared between tests, so the fixture resets them on the way in or out.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/grids/v_string_grid.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/input/drop_files.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/keyboard_layout.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_surface.h"
#include "controls/pure_colors.h"

namespace {

// Pixels as the surface holds them: 0xRRGGBB.
unsigned Pixel(TColor color) {
    // A TColor holds blue in the high byte and red in the low one, so the two swap places: clRed,
    // 0x0000FF, becomes 0xFF0000.
    const COLORREF rgb = ColorToRGB(color);
    return (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
}

std::string Text(const AnsiString& text) { return text.c_str(); }

// A 5 x 5 grid of 64 x 24 cells with one fixed row and column, 250 x 100: columns 1 and 2 and
// rows 1 to 3 show whole.
class VStringGrid : public ::testing::Test {
protected:
    VStringGrid() : form(nullptr) {
        form.SetBounds(0, 0, 400, 200);
        grid = new TVStringGrid(&form);
        grid->SetParent(&form);
        // The grid sits at the form's origin, so form coordinates are also grid coordinates. With
        // one-pixel lines, columns start at x 0, 65, 130 and 195, and rows at y 0, 25, 50 and 75;
        // the points in the tests follow from this.
        grid->SetBounds(0, 0, 250, 100);
        // Records the item together with OldRow as it is while the handler runs, so the tests
        // check the order of the reports and the row that was left.
        grid->OnMiscChanged = [this](TVStringGrid* g, MISCTVSTRINGGRIDITEM& item) {
            misc.push_back(std::to_string(item) + " old " + std::to_string(g->OldRow));
        };
        // A VCL control can take the focus only once its form is visible, so Show has to come
        // before SetFocus. The keyboard tests depend on that focus.
        form.Show();
        grid->SetFocus();
        // The layout call log has to start empty, because the copy test compares the whole list of
        // calls and not just its end.
        ResetClipboardForTests();
        ResetKeyboardLayoutForTests();
    }
    // Runs before the fixture's members are destroyed, so the form still exists here. It does not
    // touch grid, which lets a test delete the grid itself.
    void TearDown() override {
        ReleaseAllKeys();
        SetFocus(nullptr);
        ResetClipboardForTests();
        HeadlessBackend::Instance().Reset();
    }
    // Leaves the four filled cells selected, so a copy right after this call takes exactly a, b, c
    // and d.
    void Fill2x2() {
        grid->SetCell(1, 1, "a");
        grid->SetCell(2, 1, "b");
        grid->SetCell(1, 2, "c");
        grid->SetCell(2, 2, "d");
        grid->SetSelection({1, 1, 2, 2});
    }
    // The modifier stays down around the Insert press, because the grid tells copy from paste by
    // the key held at that moment: Ctrl copies, Shift pastes.
    void CtrlOrShiftInsert(int modifier) {
        headless_input::KeyDown(form.Handle(), modifier);
        headless_input::Press(form.Handle(), VK_INSERT);
        headless_input::KeyUp(form.Handle(), modifier);
    }
    unsigned At(int x, int y) {
        // Painting waits in the message queue; without this pump the surface would still show the
        // state before the test's last change.
        PumpWindowMessages();
        WindowPixels p{};
        EXPECT_TRUE(GetWindowSurfacePixels(form.Handle(), &p));
        // The stride is in bytes and a pixel takes four, hence the division. The mask drops the
        // top byte so that the value compares with Pixel().
        return p.data[y * p.strideBytes / 4 + x] & 0xFFFFFFu;
    }

    TForm form;
    // Owned by the form, which frees it; the fixture holds a plain pointer.
    TVStringGrid* grid;
    std::vector<std::string> misc;
};

TEST_F(VStringGrid, OnlyUserActionsReportRowAndColumnChanges) {
    headless_input::Click(form.Handle(), 140, 55);  // cell 2,2 from 1,1
    EXPECT_EQ(misc, (std::vector<std::string>{"0 old 1", "1 old 1", "2 old 1"}));
    misc.clear();
    // Down changes the row but not the column, so item 0 comes alone, and OldRow is now 2, the row
    // the click had reached.
    headless_input::Press(form.Handle(), VK_DOWN);
    EXPECT_EQ(misc, (std::vector<std::string>{"0 old 2"}));
    misc.clear();
    // The current cell is 2,3 here, so both calls really move it; the silence that follows is not
    // due to an unchanged position.
    grid->SetRow(1);
    grid->SetCol(1);
    EXPECT_TRUE(misc.empty()) << "changes from code raise nothing";
}

TEST_F(VStringGrid, ACtrlClickOnlyReportsThePress) {
    int presses = 0;
    grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
    headless_input::KeyDown(form.Handle(), VK_CONTROL);
    // The same point moves the current cell to 2,2 in a plain click. With Ctrl held the press is
    // reported but the cell stays at 1,1.
    headless_input::Click(form.Handle(), 140, 55);
    headless_input::KeyUp(form.Handle(), VK_CONTROL);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_TRUE(misc.empty());
}

TEST_F(VStringGrid, WheelActsOnlyWithThePointerInsideTheGrid) {
    auto* other = new TPanel(&form);
    other->SetParent(&form);
    other->SetBounds(300, 0, 50, 50);
    // The point lies inside the panel, which covers x 300 to 349, while the focus remains on the
    // grid. The pointer decides here, not the focus.
    headless_input::Wheel(form.Handle(), 320, 20, -1);
    EXPECT_EQ(grid->Row(), 1) << "over another control, though the grid has the focus";
    EXPECT_TRUE(misc.empty());
    headless_input::Wheel(form.Handle(), 100, 40, -1);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(misc, (std::vector<std::string>{"0 old 1"}));
}

TEST_F(VStringGrid, MouseLeaveCarriesTheHeldKeysAndThePoint) {
    std::vector<std::string> seen;
    grid->OnMouseLeave = [&](TObject* sender, TShiftState shift, int x, int y) {
        EXPECT_EQ(sender, grid);
        seen.push_back(std::to_string(shift) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    struct Case {
        WPARAM keys;
        TShiftState shift;
    };
    for (const Case& c : {Case{0, 0}, Case{MK_SHIFT | MK_CONTROL, ssShift | ssCtrl},
                          Case{MK_LBUTTON | MK_RBUTTON | MK_MBUTTON, ssLeft | ssRight | ssMiddle}}) {
        seen.clear();
        // The message packs x and y into 16-bit halves, so -3 travels as 0xFFFD and has to be read
        // back as a signed value. The held keys come in wParam as MK_ flags and must arrive as the
        // matching ss flags.
        grid->Perform(CM_MOUSELEAVE, c.keys, MAKELPARAM(static_cast<WORD>(-3), 7));
        EXPECT_EQ(seen, std::vector<std::string>{std::to_string(c.shift) + " -3,7"}) << c.keys;
    }
    // From the pointer leaving over the form.
    seen.clear();
    headless_input::MouseMove(form.Handle(), 100, 40);
    // The second point is outside the 250 x 100 grid but still over the form. The leave event
    // carries this new point, not the last one inside the grid.
    headless_input::MouseMove(form.Handle(), 300, 150);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "0 300,150");
}

TEST_F(VStringGrid, DropsReachBothEventsAndAreAlwaysFinished) {
    std::vector<std::string> seen;
    grid->OnNotifyAcceptFiles = [&](TVStringGrid* sender, POINT pt, FOBJLIST<WideString>& names) {
        EXPECT_EQ(sender, grid);
        seen.push_back("all " + std::to_string(names.GetCount()) + " at " + std::to_string(pt.x) + "," +
                       std::to_string(pt.y));
    };
    grid->OnNotifyAcceptFile = [&](TVStringGrid*, const WideString& name) { seen.push_back(Text(name.ToAnsiString())); };
    // The count before any drop is the baseline: it must be back at this value after a normal drop
    // and after one whose handler throws.
    const int open = OpenDropHandleCount();
    EXPECT_FALSE(headless_input::DropFiles(form.Handle(), 10, 10, {"/a"})) << "not before it accepts files";

    grid->SignalizeCanFileDragAccept(true);
    // This name is 2005 characters long, far beyond MAX_PATH, so a fixed buffer of that size would
    // cut it short.
    const std::string longName = "/tmp/" + std::string(2000, 'n');
    ASSERT_TRUE(headless_input::DropFiles(form.Handle(), 10, 12, {"/a", longName}));
    // The event for the whole drop comes first, then one event per name in the order of the list.
    EXPECT_EQ(seen, (std::vector<std::string>{"all 2 at 10,12", "/a", longName}));
    EXPECT_EQ(OpenDropHandleCount(), open);

    grid->OnNotifyAcceptFile = [](TVStringGrid*, const WideString&) { throw std::runtime_error("handler"); };
    // The exception passes out through Perform to the caller, yet the drop handle must be released
    // on the way, which the next check counts.
    EXPECT_THROW(grid->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropHandle({"/b"}, {0, 0}, true)), 0),
                 std::runtime_error);
    EXPECT_EQ(OpenDropHandleCount(), open);

    // Other messages still reach the grid.
    headless_input::Press(form.Handle(), VK_DOWN);
    EXPECT_EQ(grid->Row(), 2);
}

TEST(VStringGridColours, StripingAndSelectionTintSaturateAndWrap) {
    struct Case {
        TColor color;
        int coef;
        TColor darkened, tinted;
    } cases[] = {
        {0xFFFFFF, 40, 0xFFFFFF, 0xFFFFFF},       // saturated at 255
        {0x3020C9, 40, 0x5848F1, 0x3020F1},       // red 201 -> 241, green and blue kept by the tint
        {0x808080, -20, 0x6C6C6C, 0x80806C},      // lowered
        {0x808080, -276, 0x6C6C6C, 0x80806C},     // |coef| modulo 256
        {0x0A0A0A, -20, 0x000000, 0x0A0A00},      // floored at 0
        {0x808080, INT_MAX, 0xFFFFFF, 0x8080FF},  // the largest coefficients stay within bounds
        {0x808080, INT_MIN + 1, 0x000000, 0x808000},
        {0x808080, INT_MIN, 0x808080, 0x808080},  // 2^31 modulo 256 is 0
    };
    // The coefficient's magnitude is taken modulo 256 and its sign decides the direction. INT_MAX
    // leaves 255, so 0x80 + 255 is held at 0xFF; INT_MIN + 1 also leaves 255, but downwards, so
    // 0x80 ends at 0.
    for (const Case& c : cases) {
        EXPECT_EQ(DarkenedColor(c.color, c.coef), c.darkened) << std::hex << c.color << " " << std::dec << c.coef;
        EXPECT_EQ(RedTintedColor(c.color, c.coef), c.tinted) << std::hex << c.color << " " << std::dec << c.coef;
    }
    EXPECT_EQ(DarkenedColor(clWindow, -20), DarkenedColor(ColorToRGB(clWindow), -20)) << "system colours resolved";
}

TEST_F(VStringGrid, PaintsStripesTintLinesAndTheAreaBeyondTheCells) {
    grid->SetColor(0x808080);
    grid->DarkenCoef = -20;
    grid->SelectionColorCoef = 40;
    grid->LineColor = kLime;
    grid->OutCellColor = clRed;
    grid->SetColCount(3);
    grid->SetRowCount(4);
    // Three columns end at x 195 and four rows at y 100, so this size leaves a strip to the right
    // and one below for OutCellColor.
    grid->SetBounds(0, 0, 250, 120);
    grid->SetSelection({2, 3, 2, 3});  // current cell 2,3: drawn unselected
    // Without this option the current cell is drawn unselected, and since the selection is that
    // single cell, no tint would show.
    grid->SetOptions(grid->Options() | goDrawFocusSelected);
    EXPECT_EQ(At(100, 35), Pixel(0x6C6C6C)) << "row 1 darker";
    EXPECT_EQ(At(100, 60), Pixel(0x808080)) << "row 2 keeps Color";
    EXPECT_EQ(At(100, 85), Pixel(0x6C6C6C)) << "row 3 darker";
    // The stripe comes first: 0x80 - 20 is 0x6C in every channel. The tint then adds 40 to red,
    // the low byte, giving 0x94.
    EXPECT_EQ(At(160, 85), Pixel(0x6C6C94)) << "selected: red of the striped colour raised";
    EXPECT_EQ(At(30, 35), Pixel(clBtnFace)) << "fixed cells unstriped";
    EXPECT_EQ(At(64, 12), Pixel(clBlack)) << "fixed line";
    EXPECT_EQ(At(129, 60), Pixel(kLime)) << "body line";
    EXPECT_EQ(At(220, 50), Pixel(clRed)) << "right of the cells";
    EXPECT_EQ(At(100, 110), Pixel(clRed)) << "below the cells";
}

TEST_F(VStringGrid, BackgroundPicturesFillTheCellsAndAreForgottenWhenFreed) {
    auto picture = [this](TColor color) {
        auto* image = new TImage(&form);
        TBitmap* bitmap = image->Picture()->Bitmap();
        bitmap->SetSize(64, 24);
        bitmap->Canvas()->Brush.Color = color;
        bitmap->Canvas()->FillRect(TRect{0, 0, 64, 24});
        return image;
    };
    TImage* plain = picture(kLime);
    TImage* selected = picture(kBlue);
    grid->SetCellBkImage(plain);
    grid->SetCellBkImageSel(selected);
    grid->SetOptions(grid->Options() | goDrawFocusSelected);
    // Rows 1 and 2 of column 1 are selected. The point 120,70 is in cell 1,2 and 180,70 in the
    // unselected cell 2,2.
    grid->SetSelection({1, 1, 1, 2});
    EXPECT_EQ(At(120, 70), Pixel(kBlue)) << "selected";
    EXPECT_EQ(At(180, 70), Pixel(kLime)) << "unselected";
    // The grid has to drop its pointers when the images are freed and also repaint, since the last
    // check sees the plain window colour without any Invalidate from the test.
    delete plain;
    delete selected;
    EXPECT_EQ(grid->CellBkImage(), nullptr);
    EXPECT_EQ(grid->CellBkImageSel(), nullptr);
    EXPECT_EQ(At(180, 70), Pixel(clWindow));
}

TEST_F(VStringGrid, TheCellCacheDrawsWhatTheGridDrawsAndGrowsToLargerCells) {
    grid->SetColor(0x808080);
    grid->DarkenCoef = 20;
    grid->SetColWidths(2, 100);
    grid->SetRowHeights(1, 40);
    grid->SetCell(1, 1, "Wg");
    auto capture = [this] {
        std::vector<unsigned> pixels;
        // Samples every third pixel in both directions, 84 x 34 points over the whole grid, so
        // fixed cells, lines, stripes and text are all compared.
        for (int y = 0; y < 100; y += 3)
            for (int x = 0; x < 250; x += 3) pixels.push_back(At(x, y));
        return pixels;
    };
    const std::vector<unsigned> direct = capture();
    grid->SetCacheCellDraw(true);
    grid->Invalidate();
    EXPECT_EQ(capture(), direct);
    // Column 2 covers x 130 to 229 and row 1 y 25 to 64, so this point is 90,35 within the cell,
    // outside a 64 x 24 bitmap. The colour is 0x80 + 20 = 0x94.
    EXPECT_EQ(At(220, 60), Pixel(0x949494)) << "the far corner of a cell larger than the default";
    grid->SetCacheCellDraw(false);
    EXPECT_EQ(capture(), direct);
}

TEST_F(VStringGrid, CopiesTheSelectionAsTabSeparatedTextAndPastesAtItsTopLeft) {
    Fill2x2();
    grid->hDataCopyClick(grid);
    EXPECT_EQ(ClipboardText().value_or("none"), "a\tb\r\nc\td\r\n");
    // The copy asks for the current layout, activates another one while it works and then
    // activates the first again.
    EXPECT_EQ(KeyboardLayoutCalls(), (std::vector<std::string>{"get 00000409", "load 00000419 activate",
                                                                "load 00000409 activate"}));

    // A single selected cell is enough as the target: the paste spreads from it over as many cells
    // as the text holds, here 2 x 2.
    grid->SetSelection({2, 3, 2, 3});
    grid->hDataPasteClick(grid);
    EXPECT_EQ(Text(grid->GetCell(2, 3)), "a");
    EXPECT_EQ(Text(grid->GetCell(3, 3)), "b");
    EXPECT_EQ(Text(grid->GetCell(2, 4)), "c");
    EXPECT_EQ(Text(grid->GetCell(3, 4)), "d");
}

TEST_F(VStringGrid, AFailingClipboardMakesCopyAndPasteDoNothing) {
    Fill2x2();
    ASSERT_TRUE(ReplaceClipboardText("kept"));
    // The copy empties the clipboard before it gets memory for its text, so a failed allocation
    // loses the earlier content. The block count of 0 shows that the old block is gone and no new
    // one has leaked.
    SetGlobalAllocFails(true);
    grid->hDataCopyClick(grid);
    SetGlobalAllocFails(false);
    EXPECT_EQ(LiveGlobalBlockCount(), 0) << "an emptied clipboard and no block left behind";

    ASSERT_TRUE(ReplaceClipboardText("kept"));
    // A clipboard that cannot be opened stops the copy before it empties anything, so the earlier
    // text survives, and the paste leaves its target cell empty.
    SetClipboardOpenElsewhere(true);
    grid->hDataCopyClick(grid);
    grid->SetSelection({1, 3, 1, 3});
    grid->hDataPasteClick(grid);
    SetClipboardOpenElsewhere(false);
    EXPECT_EQ(ClipboardText().value_or("none"), "kept");
    EXPECT_EQ(Text(grid->GetCell(1, 3)), "");
    EXPECT_EQ(KeyboardLayoutCalls().back(), "load 00000409 activate") << "the layout restored on every way out";
}

TEST_F(VStringGrid, InsertKeysUseTheClipboardOnlyWithNoEditorOpen) {
    Fill2x2();
    CtrlOrShiftInsert(VK_CONTROL);
    EXPECT_EQ(ClipboardText().value_or("none"), "a\tb\r\nc\td\r\n");

    ASSERT_TRUE(ReplaceClipboardText("x"));
    grid->SetOptions(grid->Options() | goEditing);
    // The editor opens only with goEditing set, so the option comes first. Had the grid taken
    // Ctrl+Insert, the clipboard would hold the four cells instead of x.
    grid->SetEditorMode(true);
    CtrlOrShiftInsert(VK_CONTROL);
    EXPECT_EQ(ClipboardText().value_or("none"), "x") << "not intercepted while editing";
    grid->SetEditorMode(false);

    // The editor is closed again by now, so AllowClipboard alone is what keeps this key press from
    // copying.
    grid->AllowClipboard = false;
    CtrlOrShiftInsert(VK_CONTROL);
    EXPECT_EQ(ClipboardText().value_or("none"), "x");
    grid->AllowClipboard = true;
    grid->SetSelection({1, 3, 1, 3});
    CtrlOrShiftInsert(VK_SHIFT);
    EXPECT_EQ(Text(grid->GetCell(1, 3)), "x");
}

// Two 4 x 4 pictures: 0 green (the focus image), 1 blue.
class VStringGridStates : public VStringGrid {
protected:
    VStringGridStates() : images(&form) {
        images.SetSize(4, 4);
        for (TColor color : {kLime, kBlue}) {
            TBitmap picture;
            picture.SetSize(4, 4);
            picture.Canvas()->Brush.Color = color;
            picture.Canvas()->FillRect(TRect{0, 0, 4, 4});
            images.Add(&picture, nullptr);
        }
    }
    // A member of the derived fixture is destroyed before the base's form, so the grid outlives
    // this list, even in tests that leave it attached.
    TImageList images;
};

TEST_F(VStringGridStates, StatesNeedAListAndAreLostWithIt) {
    grid->SetRowState(2, 5);
    EXPECT_EQ(grid->GetRowState(2), 0) << "no state array without StateImages";
    grid->SetStateImages(&images);
    grid->SetRowState(2, 5);
    // The grid has five rows; a state for row 99 is ignored and reads back as 0.
    grid->SetRowState(99, 5);
    EXPECT_EQ(grid->GetRowState(2), 5);
    EXPECT_EQ(grid->GetRowState(99), 0);
    // With false the fixed row keeps its state, while the rows below it take the 3.
    grid->FillRowsState(3, false);
    EXPECT_EQ(grid->GetRowState(0), 0);
    EXPECT_EQ(grid->GetRowState(4), 3);
    grid->SetStateImages(nullptr);
    grid->SetStateImages(&images);
    EXPECT_EQ(grid->GetRowState(4), 0) << "a new list starts with all states 0";
}

TEST_F(VStringGridStates, StateImageNeedsTwoImagesTheFocusImageOne) {
    grid->SetStateImages(&images);
    grid->StateCol = 1;
    grid->FocusDrawingCol = 2;
    grid->SetRowState(2, 1);
    // Row 2 starts at y 50 and column 1 ends at x 128, so this point is on the top line of the
    // cell, near its right edge.
    EXPECT_EQ(At(127, 50), Pixel(kBlue)) << "state 1 at the cell's right";
    // Column 2 starts at 130 and is 64 wide: 130 + 64 - 8 = 186. Row 1, the current one, starts at
    // y 25.
    EXPECT_EQ(At(186, 25), Pixel(kLime)) << "focus image at right - 8 of the current row";

    TImageList one(&form);
    one.SetSize(4, 4);
    TBitmap picture;
    picture.SetSize(4, 4);
    picture.Canvas()->Brush.Color = kLime;
    picture.Canvas()->FillRect(TRect{0, 0, 4, 4});
    one.Add(&picture, nullptr);
    grid->SetStateImages(&one);
    // A new list clears the states, so the state is set again; otherwise the missing picture would
    // prove nothing about the number of images.
    grid->SetRowState(2, 1);
    EXPECT_NE(At(127, 50), Pixel(kBlue));
    EXPECT_NE(At(127, 50), Pixel(kLime)) << "no state image with a single image";
    EXPECT_EQ(At(186, 25), Pixel(kLime)) << "the focus image still shows";
    // Detaches the local list before it goes out of scope at the end of the test.
    grid->SetStateImages(nullptr);
}

TEST_F(VStringGridStates, TheInsertionLineGoesToTheNearerEdgeAndTheHotCellShowsItsImage) {
    EXPECT_EQ(grid->InsertionLinePos(), -2);
    struct Case {
        int y, pos, top, bottom;  // the line and CheckNeedInsertionLine of rows 1 and 2
    } cases[] = {{27, 1, 1, 0}, {47, 2, 2, 1}, {52, 2, 2, 1}, {73, 3, 0, 2}};
    for (const Case& c : cases) {
        grid->SetInsertionLine(100, c.y);
        EXPECT_EQ(grid->InsertionLinePos(), c.pos) << c.y;
        EXPECT_EQ(grid->CheckNeedInsertionLine(1), c.top) << c.y;
        EXPECT_EQ(grid->CheckNeedInsertionLine(2), c.bottom) << c.y;
    }
    grid->SetInsertionLinePos(-1);
    EXPECT_EQ(grid->CheckNeedInsertionLine(2), 0);

    grid->SetStateImages(&images);
    grid->HotInsertImageIndex = 1;
    grid->SetMouseHotInsertDrawCellX(2);
    grid->SetMouseHotInsertDrawCellY(3);
    // Column 2 starts at x 130 and row 3 at y 75, so the picture's first column of pixels is at
    // 131.
    EXPECT_EQ(At(131, 75), Pixel(kBlue)) << "at left + 1 of the hot cell";
    grid->SetMouseHotInsertDrawCellY(-1);
    EXPECT_NE(At(131, 75), Pixel(kBlue));
}

TEST_F(VStringGridStates, DeletedRowsTakeTheirStatesAlong) {
    // The list has to be attached before the loop, since row states are not kept without one.
    grid->SetStateImages(&images);
    for (int row = 1; row < 5; ++row) {
        grid->SetCell(1, row, AnsiString(std::to_string(row).c_str()));
        grid->SetRowState(row, static_cast<unsigned char>(10 + row));
    }
    grid->SetSelection({1, 2, 1, 3});
    // Rows 2 and 3 go, so the old row 4 becomes row 2 and must bring both its text and its state
    // 14.
    grid->DelSelectionRows();
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(Text(grid->GetCell(1, 2)), "4");
    EXPECT_EQ(grid->GetRowState(2), 14) << "the state moved up with its row";
    EXPECT_EQ(grid->GetRowState(1), 11);
}

TEST_F(VStringGrid, AddRowsInsertsEmptyRowsOrAppendsAtTheLargestIndex) {
    grid->SetCell(1, 1, "one");
    grid->SetCell(1, 2, "two");
    // One row goes in before row 2, which pushes "two" down to row 3. The text argument does not
    // reach the new cells.
    grid->AddRows(2, 1, "ignored");
    EXPECT_EQ(grid->RowCount(), 6);
    EXPECT_EQ(Text(grid->GetCell(1, 2)), "");
    EXPECT_EQ(Text(grid->GetCell(1, 3)), "two");
    grid->SetCell(1, 5, "last");
    // An index past the end is taken as the end: the two new rows become 6 and 7, and row 5 stays
    // where it was.
    grid->AddRows(INT_MAX, 2, "");
    EXPECT_EQ(grid->RowCount(), 8);
    EXPECT_EQ(Text(grid->GetCell(1, 5)), "last");
    EXPECT_EQ(Text(grid->GetCell(1, 7)), "");
}

TEST_F(VStringGrid, TheClientColumnTakesTheFreeWidth) {
    grid->AutoResizeColumns = true;
    grid->ClientCol = 2;
    grid->CheckResize();
    // The other four columns take 4 x 65 = 260 of the 250 pixels. The remaining -10 is below 5, so
    // the condition holds and the expected width is 1.
    EXPECT_EQ(grid->ColWidths(2), 250 - 4 * 65 < 5 ? 1 : 0) << "w at least 5, less 4";
    grid->SetColCount(3);
    // Two other columns leave 250 - 130 - 4 = 116. This time no CheckResize is needed; changing
    // the column count refits by itself.
    EXPECT_EQ(grid->ColWidths(2), 250 - 2 * 65 - 4) << "refitted when the columns change";
    grid->ClientCol = -1;
    grid->SetBounds(0, 0, 300, 100);
    // Column 2 keeps its 116 and its line, so column 0 gets 300 - 65 - 117 - 4 = 114.
    EXPECT_EQ(grid->ColWidths(0), 300 - 65 - (250 - 2 * 65 - 4 + 1) - 4) << "-1 means column 0";
}

}  // namespace

namespace {

class VStringGridBars : public VStringGrid {
protected:
    // Gives both bars their own recording handlers before the grid sees them, so the tests can
    // tell when the grid has taken the handlers over and when it has handed them back.
    VStringGridBars() {
        for (TScrollBar** bar : {&horz, &vert}) {
            *bar = new TScrollBar(&form);
            (*bar)->SetParent(&form);
            (*bar)->OnChange = [this](TObject*) { own.push_back("change"); };
            (*bar)->OnEnter = [this](TObject*) { own.push_back("enter"); };
        }
        vert->SetKind(sbVertical);
        horz->SetBounds(0, 150, 200, 16);
        vert->SetBounds(300, 0, 16, 100);
        grid->SetRowCount(10);
        grid->SetColCount(8);
    }
    TScrollBar* horz = nullptr;
    TScrollBar* vert = nullptr;
    std::vector<std::string> own;
};

TEST_F(VStringGridBars, BarsFollowAndMoveTheGridAndHandTheFocusBack) {
    grid->SetExtScrollBarHorz(horz);
    grid->SetExtScrollBarVert(vert);
    // The ranges run from the first row or column that scrolls to the last one: 1 to 9 for ten
    // rows and, at the top end, 7 for eight columns.
    EXPECT_EQ(vert->Min(), 1);
    EXPECT_EQ(vert->Max(), 9);
    EXPECT_EQ(horz->Max(), 7);
    grid->SetTopRow(4);
    grid->SetLeftCol(3);
    EXPECT_EQ(vert->Position(), 4);
    EXPECT_EQ(vert->PageSize(), grid->VisibleRowCount());
    EXPECT_EQ(horz->Position(), 3);

    // From here the direction turns round: the bars are moved and the grid has to follow.
    vert->SetFocus();
    EXPECT_TRUE(grid->Focused()) << "a bar that gets the focus hands it on";
    vert->SetPosition(6);
    EXPECT_EQ(grid->TopRow(), 6);
    horz->SetPosition(2);
    EXPECT_EQ(grid->LeftCol(), 2);
    EXPECT_TRUE(own.empty()) << "the bars' own handlers wait while the grid holds them";

    // Detaching gives the bar its own handler back, so the next move is recorded in own and no
    // longer scrolls the grid.
    grid->SetExtScrollBarVert(nullptr);
    vert->SetPosition(1);
    EXPECT_EQ(own, (std::vector<std::string>{"change"}));
    EXPECT_EQ(grid->TopRow(), 6);
}

TEST_F(VStringGridBars, ABarOrTheGridGoingAwayLeavesNothingDangling) {
    grid->SetExtScrollBarHorz(horz);
    grid->SetExtScrollBarVert(vert);
    // The grid must forget a bar freed while attached; otherwise it would keep a pointer to a
    // destroyed object.
    delete vert;
    EXPECT_EQ(grid->ExtScrollBarVert(), nullptr);
    // The form's ownership ends with the delete, so the form does not free the grid a second time.
    delete grid;
    horz->SetPosition(3);
    EXPECT_EQ(own, (std::vector<std::string>{"change"})) << "the surviving bar has its own handler back";
}

}  // namespace
