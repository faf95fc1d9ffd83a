/*
 * Drives a real grid on a form through window messages and simulated input, then reads the result
 * from the active sheet, the cursor and the scroll bars. The fixture gives the tests one known
 * geometry, so pixel positions can be worked out from column and row numbers. Simulated input goes
 * to the form's window and takes effect once messages are pumped, while sent messages go straight
 * to the grid and are handled before the call returns. Further tests cover the ties to objects
 * with other lifetimes, the book's lock against a second thread, and saving and loading the book.
 */
#include "cells/controls/vgrid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/forms/form_utilities_vcl.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/windows_model.h"
#include "controls/saved_state/simple_save_config.h"
#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"
#include "support/temp_dir.h"
#include "mouse_at.h"

namespace {

// A grid of 10 columns of 20 pixels and 40 rows of 10 pixels, one fixed column and row, in a
// control of 200 x 100 on a form: column c spans x 21c .. 21c + 20, row r spans y 11r .. 11r + 10.
class VGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        form.SetBounds(0, 0, 240, 140);
        grid = new TVGrid(&form);
        grid->SetBounds(0, 0, 200, 100);
        grid->SetParent(&form);
        // Simulated input is aimed at the form's window. The grid sits at 0, 0 in it, so the same
        // coordinates serve for both.
        top = form.Handle();
        OBJEQU_HOLDER holder;
        holder.AddBreaked("colCount=10;rowCount=40;fixXCount=1;fixYCount=1;xPos=1;yPos=1;");
        Sheet().ConfigureFrom(holder, false);
        Sheet().ChangeColsWidth(20, 0, 9);
        Sheet().ChangeRowsHeight(10, 0, 39);
        // The sizes have to be in place before the first shown cell is worked out, and painting
        // and pumping come last so that a test starts with nothing pending.
        Sheet().CheckFirstCell(true);
        grid->Update();
        Pump();
    }
    void TearDown() override {
        HeadlessBackend::Instance().Reset();
        UseTestFont(false);
    }
    vCellEngine& Sheet() { return *grid->GetActiveSheet(); }
    void Pump() { Application->ProcessMessages(); }
    // The middle of a column: X(3) is 73, and column 3 spans 63 to 83. Y does the same for rows:
    // Y(4) is 49, within 44 to 54. Both hold only while the grid is unscrolled and its sizes are
    // unchanged.
    static int X(int col) { return 21 * col + 10; }
    static int Y(int row) { return 11 * row + 5; }
    // SendMessageA runs the window procedure on this thread and returns its result, so no Pump is
    // needed afterwards.
    LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(grid->Handle(), message, w, l); }

    TWinControl form{nullptr};
    TVGrid* grid = nullptr;
    HWND top = nullptr;
};

TEST_F(VGridTest, ANewGridShowsOneSheetInItsWindow) {
    vBookEngine* book = grid->Book();
    ASSERT_EQ(book->SheetCount(), 1);
    EXPECT_EQ(book->SheetAt(0)->name, "...");
    EXPECT_EQ(book->canvas.windowHandle, grid->Handle());
    EXPECT_EQ(Sheet().visualWidth, 200);
    EXPECT_EQ(grid->Cursor, VLoadCursor("EXCELCROSS"));
    EXPECT_TRUE(grid->ControlStyle & csOpaque);
    // An answer of 1 claims the key for the grid, so the form does not use it for moving between
    // controls; 13 is left to the form.
    for (int key : {8, 9, 18, 37, 38, 39, 40, 46}) EXPECT_EQ(Send(CM_WANTSPECIALKEY, key), 1) << key;
    EXPECT_EQ(Send(CM_WANTSPECIALKEY, 13), 0);
    // A nonzero answer tells Windows that no background erasing is needed, which goes with
    // csOpaque: the grid paints its whole area itself.
    EXPECT_EQ(Send(WM_ERASEBKGND), 1);
    // Only the message is sent and the control is not resized, so the sheet must take its size
    // from the message.
    Send(WM_SIZE, 0, At(150, 80));
    EXPECT_EQ(Sheet().visualWidth, 150);
    EXPECT_EQ(Sheet().visualHeight, 80);
}

TEST_F(VGridTest, ClicksKeysAndTheWheelMoveTheCursor) {
    // One entry for each notification, with a bit set for each of the four members that changed. A
    // click from cell (1, 1) to (3, 4) gives the bits of ciXPos and ciYPos together.
    std::vector<int> changes;
    grid->OnMiscItemChanged = [&](TObject*, vCellEngine*, vCellEngineChangeItem& item) {
        int bits = 0;
        for (vCellEngineChangeMember m : {ciFirstRow, ciFirstCol, ciXPos, ciYPos})
            if (item.Contains(m)) bits |= 1 << m;
        changes.push_back(bits);
    };
    headless_input::Click(top, X(3), Y(4));
    Pump();
    EXPECT_EQ(Sheet().xPos, 3);
    EXPECT_EQ(Sheet().yPos, 4);
    EXPECT_TRUE(grid->Focused());
    ASSERT_FALSE(changes.empty());
    // Only the first entry is compared, so further notifications from the same click would not
    // fail the test.
    EXPECT_EQ(changes[0], (1 << ciXPos) | (1 << ciYPos));

    changes.clear();
    headless_input::Press(top, VK_RIGHT);
    Pump();
    EXPECT_EQ(Sheet().xPos, 4);
    EXPECT_EQ(changes, std::vector<int>{1 << ciXPos});

    headless_input::Wheel(top, X(4), Y(4), -1);
    Pump();
    // One notch down takes the cursor from row 4 to 5 and makes 2 the first shown row.
    EXPECT_EQ(Sheet().yPos, 5);
    EXPECT_EQ(Sheet().firstCellY, 2);

    // A page switch inside the frame reports nothing.
    changes.clear();
    grid->CreateSheet("other", false);
    grid->BeforeChanges();
    grid->Book()->ActivateSheet("other");
    // Sheet() asks for the active sheet anew, so this writes to "other". Its column 5 differs from
    // the 4 left on the first sheet, and comparing the two across the switch would wrongly report
    // a move.
    Sheet().xPos = 5;
    grid->CheckChanges();
    EXPECT_TRUE(changes.empty());
}

TEST_F(VGridTest, KeysWhileAButtonIsHeld) {
    std::vector<WORD> keysDown, keysUp;
    grid->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keysDown.push_back(key); };
    grid->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { keysUp.push_back(key); };
    // The Control key by itself does not get as far as OnKeyDown.
    Send(WM_KEYDOWN, VK_CONTROL);
    EXPECT_TRUE(keysDown.empty());

    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(X(3), Y(3)));
    Send(WM_KEYDOWN, VK_DOWN);
    Send(WM_KEYUP, VK_DOWN);
    Send(WM_CHAR, 'a');
    // While the button is down, the key reaches OnKeyDown but does not move the cursor off the
    // pressed row, and its release is not reported.
    EXPECT_EQ(Sheet().yPos, 3);
    EXPECT_EQ(keysDown, std::vector<WORD>{VK_DOWN});
    EXPECT_TRUE(keysUp.empty());
    Send(WM_LBUTTONUP, 0, At(X(3), Y(3)));
    Send(WM_KEYDOWN, VK_DOWN);
    Send(WM_KEYUP, VK_DOWN);
    EXPECT_EQ(Sheet().yPos, 4);
    // One entry, not two: the release that came while the button was held is dropped rather than
    // delivered later.
    EXPECT_EQ(keysUp, std::vector<WORD>{VK_DOWN});
}

TEST_F(VGridTest, DraggingAColumnBorderSizesIt) {
    // Column 2 spans 42 to 62, so 61 is on its right border, and Y(0) is in the fixed row.
    headless_input::MouseMove(top, 61, Y(0));
    Pump();
    EXPECT_EQ(grid->Cursor, crHSplit);
    headless_input::MouseDown(top, 61, Y(0));
    Pump();
    headless_input::MouseMove(top, 81, Y(0));
    Pump();
    headless_input::MouseUp(top, 81, Y(0));
    Pump();
    // The width grows by the distance dragged: 20 + (81 - 61) = 40. The border is then at 81,
    // where the next press takes hold.
    EXPECT_EQ(Sheet().colWidths.Get(2), 40);
    // A timer tick while sizing does nothing.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(61 + 20, Y(0)));
    ASSERT_TRUE(Sheet().resizing);
    // The pointer is put far to the left, so a tick that did follow it would change the width.
    HeadlessBackend::Instance().WarpPointer(POINT{5, 5});
    Send(WM_TIMER, 1);
    EXPECT_EQ(Sheet().colWidths.Get(2), 40);
    Send(WM_LBUTTONUP, 0, At(61 + 20, Y(0)));
}

TEST_F(VGridTest, TheEdgeWithAButtonHeldCountsAsLeaving) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(X(3), Y(7)));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(X(3), 100));  // y = Height: not a move onto the row there
    // At 11 pixels a row, y = 100 would fall on row 9. The cursor staying at 7 shows that the
    // point was taken as outside.
    EXPECT_EQ(Sheet().yPos, 7);
    // The timer repeats the drag step at the pointer, here below the grid.
    POINT below{X(3), 130};
    // The timer message carries no position, so the pointer itself has to be moved, and that takes
    // screen coordinates.
    ClientToScreen(grid->Handle(), &below);
    HeadlessBackend::Instance().WarpPointer(below);
    Send(WM_TIMER, 1);
    EXPECT_EQ(Sheet().yPos, 8);
    Send(WM_LBUTTONUP, 0, At(X(3), 130));
    // The selection runs from the pressed row 7 to row 8, reached by the single tick. The release
    // at y = 130 does not stretch it further.
    EXPECT_EQ(Sheet().selections[0], vRect<int>(3, 7, 3, 8));
    Send(WM_TIMER, 1);  // stopped by the release; a stray tick moves nothing
    EXPECT_EQ(Sheet().yPos, 8);
}

TEST_F(VGridTest, ARightPressOpensTheMenuAfterAnImmediateRelease) {
    auto* menu = new TPopupMenu(&form);
    grid->PopupMenu = menu;
    std::vector<int> ups;
    // Stands in for the object that the book and the sheet inform. It answers the window request
    // through argX and counts the mouse-up events; every event is accepted.
    class Ups : public vVariableValueSourcer {
    public:
        explicit Ups(TVGrid* g, std::vector<int>& u) : grid(g), ups(u) {}
        bool SendCommandArg(int event, void*) override {
            if (event == kEventHostWindow) argX = reinterpret_cast<intptr_t>(grid->Handle());
            if (event == kEventMouseUp) ups.push_back(1);
            return true;
        }
        TVGrid* grid;
        std::vector<int>& ups;
    } recorder(grid, ups);
    grid->Book()->SetObjectToInform(&recorder);
    Sheet().SetInformedObject(&recorder);
    PopupMenuScript script;
    // The scripted cancel is queued before the press, as the menu opens while that press is being
    // handled.
    script.PushCancel();
    headless_input::MouseDown(top, X(3), Y(3), PointerButton::Right);
    Pump();
    // The press alone already yields one mouse-up and the menu. The real release below adds the
    // second mouse-up.
    EXPECT_EQ(ups.size(), 1u);
    EXPECT_EQ(script.ShownMenus().size(), 1u);
    headless_input::MouseUp(top, X(3), Y(3), PointerButton::Right);
    Pump();
    EXPECT_EQ(ups.size(), 2u);
    // The recorder is a local and the grid outlives it, so both links must be cut before the test
    // returns.
    Sheet().SetInformedObject(nullptr);
    grid->Book()->SetObjectToInform(nullptr);
    grid->PopupMenu = nullptr;
}

TEST_F(VGridTest, ScrollBarsFollowTheSheet) {
    auto* horz = new TScrollBar(&form);
    auto* vert = new TScrollBar(&form);
    vert->SetKind(sbVertical);
    horz->SetParent(&form);
    vert->SetParent(&form);
    grid->SetScrollBarHorz(horz);
    grid->SetScrollBarVert(vert);
    EXPECT_EQ(vert->Max(), 1000000);
    EXPECT_EQ(vert->Position(), 0);
    grid->SetFocus();
    Pump();
    // Twenty steps take the cursor from row 1 to 21, well past the nine or so rows that fit into
    // 100 pixels, so the sheet has to scroll.
    for (int i = 0; i < 20; ++i) Send(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(vert->Position(), Sheet().CalcSBPosition(true));
    EXPECT_GT(vert->Position(), 0);
    EXPECT_EQ(vert->PageSize(), Sheet().CalcSBPageSize(true, 1000000, 0));

    const int first = Sheet().firstCellY;
    // The position is passed by reference: the handler reads it as the thumb's place and writes
    // back where the thumb should settle. It is set to 0 before each call so that a value written
    // back can be told from an old one.
    int position = 0;
    vert->OnScroll(vert, scLineDown, position);
    EXPECT_EQ(Sheet().firstCellY, first + 1);
    EXPECT_EQ(position, Sheet().CalcSBPosition(true));

    position = 0;
    vert->OnScroll(vert, scTrack, position);
    // Row 0 is fixed, so the top of the bar corresponds to row 1.
    EXPECT_EQ(Sheet().firstCellY, 1);
    position = 0;
    vert->OnScroll(vert, scPosition, position);  // the release settles the thumb
    EXPECT_EQ(position, Sheet().CalcSBPosition(true));

    vert->SetFocus();
    Pump();
    grid->SynchronizeScrollBars(true);
    // The bar had taken the focus, and synchronizing with true gives it back to the grid.
    EXPECT_TRUE(grid->Focused());

    // A grid going first takes its handler off the bars.
    delete grid;
    // The bars belong to the form and outlive the grid, so a handler left on them would run on a
    // deleted object.
    grid = nullptr;
    EXPECT_FALSE(vert->OnScroll);
    EXPECT_FALSE(horz->OnScroll);
}

TEST_F(VGridTest, TheCursorFollowsTheSheetsKind) {
    const TCursor normal = grid->Cursor;
    struct Case {
        uint8_t kind;
        TCursor cursor;
    };
    // Kind 0 comes last, after an I-beam, so the grid must really put its normal cursor back
    // rather than just leave it alone.
    const Case cases[] = {{1, crHSplit}, {2, crVSplit}, {3, crDrag}, {4, crIBeam}, {9, crIBeam}, {0, normal}};
    for (const Case& c : cases) {
        Sheet().cursorKind = c.kind;
        grid->CheckCursor();
        EXPECT_EQ(grid->Cursor, c.cursor) << int{c.kind};
    }
}

TEST_F(VGridTest, AScrollWhileAnEditorIsOpenOnlyEndsTheEditing) {
    auto* vert = new TScrollBar(&form);
    grid->SetScrollBarVert(vert);
    vCellEngine other;
    // A non-null inplaceEdit is what marks the sheet as being edited; any engine will do. As it is
    // a local, the pointer has to be cleared before the test ends.
    Sheet().inplaceEdit = &other;
    int position = 0;
    vert->OnScroll(vert, scPageDown, position);
    EXPECT_EQ(Sheet().firstCellY, 1);
    Sheet().inplaceEdit = nullptr;
    // The same call as before now scrolls, so it was the open editor that held the first one back.
    vert->OnScroll(vert, scPageDown, position);
    EXPECT_GT(Sheet().firstCellY, 1);
}

TEST_F(VGridTest, ABarGoingFirstIsForgotten) {
    auto* vert = new TScrollBar(&form);
    grid->SetScrollBarVert(vert);
    delete vert;
    EXPECT_EQ(grid->ScrollBarVert(), nullptr);
    // Moving the cursor also updates the attached bars, so this key press would touch the deleted
    // one if the grid still held it.
    Send(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(Sheet().yPos, 2);
}

// Every message that reaches the sheet, and painting, wait for another thread's writer; the
// others run at once.
TEST_F(VGridTest, MessagesThatReachTheSheetWaitForTheBooksWriter) {
    auto* vert = new TScrollBar(&form);
    grid->SetScrollBarVert(vert);
    struct Case {
        const char* what;
        std::function<void()> send;
        bool waits;
    };
    // The order matters: the press starts a drag, so the next three cases run with the button
    // held, and the release ends it before the buttonless move and leave.
    const Case cases[] = {
        {"press", [&] { Send(WM_LBUTTONDOWN, MK_LBUTTON, At(X(2), Y(2))); }, true},
        {"move with a button", [&] { Send(WM_MOUSEMOVE, MK_LBUTTON, At(X(3), Y(3))); }, true},
        {"leave with a button", [&] { Send(CM_MOUSELEAVE, 0, At(X(3), 150)); }, true},
        {"timer", [&] { Send(WM_TIMER, 1); }, true},
        {"release", [&] { Send(WM_LBUTTONUP, 0, At(X(3), Y(3))); }, true},
        {"move", [&] { Send(WM_MOUSEMOVE, 0, At(X(4), Y(4))); }, true},
        {"leave", [&] { Send(CM_MOUSELEAVE, 0, At(X(4), 150)); }, true},
        {"double click", [&] { Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(X(2), Y(2))); }, true},
        {"key down", [&] { Send(WM_KEYDOWN, VK_DOWN); }, true},
        {"key up", [&] { Send(WM_KEYUP, VK_DOWN); }, true},
        {"char", [&] { Send(WM_CHAR, 'a'); }, true},
        {"wheel", [&] { Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16, At(X(2), Y(2))); }, true},
        {"size", [&] { Send(WM_SIZE, 0, At(200, 100)); }, true},
        {"kill focus", [&] { Send(WM_KILLFOCUS); }, true},
        {"set focus", [&] { Send(WM_SETFOCUS); }, true},
        {"scroll bar", [&] { int p = 0; vert->OnScroll(vert, scLineDown, p); }, true},
        {"scroll bar track", [&] { int p = 500000; vert->OnScroll(vert, scTrack, p); }, true},
        {"paint", [&] { grid->Repaint(); }, true},
        {"program click", [&] { vShiftSet s; s << vssLeftButton; grid->DoMouseClick(X(2), Y(2), s, false); }, true},
        {"erase", [&] { Send(WM_ERASEBKGND); }, false},
        {"special key", [&] { Send(CM_WANTSPECIALKEY, 9); }, false},
    };
    // The writer holds the book until the message asks for a write level of its own (the book's
    // count of levels taken and asked for passes the writer's one) or has been handled without one.
    vBookEngine* book = grid->Book();
    // The writer takes level 1 and holds it. A message that needs the book raises writeDepth to 2,
    // which lets the writer go, so send can return only after released is true. For one that needs
    // no lock, the depth stays at 1 and send returns with released still false.
    for (const Case& c : cases) {
        std::atomic<bool> holding{false}, handled{false}, released{false};
        std::thread writer([&] {
            book->LockW(true);
            holding = true;
            while (book->writeDepth.load() < 2 && !handled) std::this_thread::yield();
            // This must be set before the lock is given up; otherwise the waiting message could
            // finish and the check run while the flag was still false.
            released = true;
            book->LockW(false);
        });
        while (!holding) std::this_thread::yield();
        c.send();
        EXPECT_EQ(released.load(), c.waits) << c.what;
        // Set only after the check, so it cannot cause the release being measured. In the cases
        // that do not wait, it is what ends the writer's loop; without it, join would hang.
        handled = true;
        writer.join();
    }
}

TEST_F(VGridTest, TheConfigurationSaverKeepsTheBook) {
    testing_support::TempDir dir;
    const AnsiString path(dir.file("settings.pak").c_str());
    grid->SetName("grid");
    Sheet().SetValue(2, 3, "kept");
    grid->CreateSheet("second", false)->SetValue(1, 1, "too");
    {
        // Each saver lives in its own block, so it is gone before the next one opens the same
        // path.
        SimpleSaveConfig config(path);
        config.AddControl(grid, "ActiveItem");
        ASSERT_TRUE(config.Do(SimpleSaveConfig::kSave));
    }
    // A fresh book with one sheet replaces the saved one, so whatever is found after loading must
    // have come from the pack.
    grid->CreateBookEngine();
    EXPECT_EQ(grid->Book()->SheetCount(), 1);
    {
        SimpleSaveConfig config(path);
        config.AddControl(grid, "ActiveItem");
        ASSERT_TRUE(config.Do(SimpleSaveConfig::kLoad));
    }
    ASSERT_EQ(grid->Book()->SheetCount(), 2);
    EXPECT_EQ(Sheet().name, "...");
    EXPECT_EQ(Sheet().StoredText(2, 3), "kept");
    // A loaded sheet must use the driver of the book it now belongs to, not one from the book that
    // was replaced.
    EXPECT_EQ(Sheet().driver, grid->Book()->driver.get());
    EXPECT_EQ(grid->Book()->GetSheet("second")->StoredText(1, 1), "too");

    // A book that cannot be written whole (a name its list would not give back) fails the
    // save and leaves the state stored before.
    grid->Book()->GetSheet("second")->name = "x;y";
    {
        SimpleSaveConfig config(path);
        config.AddControl(grid, "ActiveItem");
        // The semicolon in the name would split it into two entries when the list of sheets is
        // read back, so the save must report failure.
        EXPECT_FALSE(config.Do(SimpleSaveConfig::kSave));
    }
    grid->CreateBookEngine();
    {
        SimpleSaveConfig config(path);
        config.AddControl(grid, "ActiveItem");
        ASSERT_TRUE(config.Do(SimpleSaveConfig::kLoad));
    }
    ASSERT_EQ(grid->Book()->SheetCount(), 2);
    // Loading into another fresh book still brings back "second" under its old name, so the failed
    // save did not overwrite the stored state.
    EXPECT_EQ(grid->Book()->GetSheet("second")->StoredText(1, 1), "too");

    // A value that is no pack leaves the book as it is.
    {
        FPACK file(path, nullptr, FPACK::kDiskMode);
        // The good entry is removed and plain text stored under the same name, so the loader does
        // find a value for the grid but cannot read it as a book.
        file.DeleteObjects("grid", false);
        const std::string junk(300, 'j');
        ASSERT_TRUE(file.UpdateObject("grid", junk.data(), static_cast<int32_t>(junk.size()), QX::STRING, ""));
    }
    SimpleSaveConfig config(path);
    config.AddControl(grid, "ActiveItem");
    // The result is left unchecked; what counts is that the two sheets loaded earlier are still
    // there.
    config.Do(SimpleSaveConfig::kLoad);
    EXPECT_EQ(grid->Book()->SheetCount(), 2);
}

}  // namespace
