// The grid's informed object: each numbered event raises the control's events in order,
// hands their answers back through the informed object and returns their veto.
#include "cells/controls/vgrid.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/forms/forms.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/windows_model.h"

namespace {

// Checks how the sheet's numbered events become the control's events. A test fills the fields of
// the informed object, calls SendCommandArg with a code, and reads the answer from the return
// value and from the same fields. HandleAll installs handlers that write their arguments to a
// shared log and answer according to veto, so one string shows which events came, in what order
// and with what arguments. Two further paths start at the book and at the sheet instead of at a
// code.
std::string N(int v) { return std::to_string(v); }
// Anything that is neither left nor right prints as M.
std::string B(TMouseButton b) { return b == mbLeft ? "L" : b == mbRight ? "R" : "M"; }
// Only Shift is shown; a button held in the same set appears through B instead.
std::string S(TShiftState s) { return (s & ssShift) ? "+shift" : ""; }

class VGridEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        form.SetBounds(0, 0, 240, 140);
        grid = new TVGrid(&form);
        grid->SetBounds(0, 0, 200, 100);
        grid->SetParent(&form);
    }
    void TearDown() override {
        HeadlessBackend::Instance().Reset();
        UseTestFont(false);
    }
    // Looked up on each call, since the active sheet changes when a test creates or deletes one.
    vCellEngine* Sheet() { return grid->GetActiveSheet(); }
    vVariableValueSourcer& Informed() { return *Sheet()->informed; }
    // Every event of the control appends its name and arguments to log; the veto answers
    // and the replaced key are set here.
    void HandleAll() {
        // Compares at the time of the event, not when the handlers are installed. A sheet other
        // than the active one leaves a "?" in the log.
        auto sheetName = [this](vCellEngine* s) { return std::string(s == Sheet() ? "" : "?"); };
        grid->OnClick = [this](TObject*) { log += "Click;"; };
        // sheetName is a local of HandleAll, so the handler has to keep its own copy; a reference
        // would dangle once HandleAll returns.
        grid->OnClickCell = [=, this](TObject*, vCellEngine* s, int x, int y) { log += "ClickCell" + sheetName(s) + "(" + N(x) + "," + N(y) + ");"; };
        grid->OnDblClickCell = [=, this](TObject*, vCellEngine*, int x, int y) { log += "DblClickCell(" + N(x) + "," + N(y) + ");"; };
        // Builds one handler for several events that share a signature. Pixel coordinates are
        // logged before cell coordinates.
        auto cellMouse = [this](const char* name) {
            return [this, name](TObject*, vCellEngine*, TMouseButton b, TShiftState s, int X, int Y, int cx, int cy) {
                log += std::string(name) + "(" + B(b) + S(s) + "," + N(X) + "," + N(Y) + "," + N(cx) + "," + N(cy) + ");";
            };
        };
        grid->OnMouseUpCell = cellMouse("MouseUpCell");
        grid->OnMouseDownCell = cellMouse("MouseDownCell");
        grid->OnMouseMoveCell = cellMouse("MouseMoveCell");
        grid->OnSizingEnd = cellMouse("SizingEnd");
        grid->OnMovingEnd = cellMouse("MovingEnd");
        grid->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int X, int Y) { log += "MouseUp(" + B(b) + S(s) + "," + N(X) + "," + N(Y) + ");"; };
        grid->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int X, int Y) { log += "MouseDown(" + B(b) + "," + N(X) + "," + N(Y) + ");"; };
        grid->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { log += "MouseMove(" + N(X) + "," + N(Y) + ");"; };
        auto key = [this](const char* name) {
            return [this, name](TObject*, vCellEngine*, WORD& k, TShiftState) {
                log += std::string(name) + "(" + N(k) + ");";
                // The key is passed by reference, so this value travels back to the informed
                // object. Its top bit is set, which would expose a sign extension on the way.
                k = 0xFFFE;
            };
        };
        grid->OnKeyUpCell = key("KeyUpCell");
        grid->OnKeyDownCell = key("KeyDownCell");
        auto begin = [this](const char* name) {
            return [this, name](TObject*, vCellEngine*, TMouseButton, TShiftState, bool cols, bool& allow, int X, int Y, int cx, int cy) {
                log += std::string(name) + "(" + (cols ? "cols" : "rows") + "," + N(X) + "," + N(Y) + "," + N(cx) + "," + N(cy) + ");";
                // The answer is given after logging, so a vetoed event still leaves its entry.
                allow = !veto;
            };
        };
        grid->OnSizingBegin = begin("SizingBegin");
        grid->OnMovingBegin = begin("MovingBegin");
        grid->OnApplyEditText = [this](TObject*, vCellEngine*, AnsiString& text, bool& allow, int cx, int cy) {
            log += "ApplyEditText(" + std::string(text.c_str()) + "," + N(cx) + "," + N(cy) + ");";
            // Rewritten even when vetoed; the two answers are independent.
            text = "edited";
            allow = !veto;
        };
        grid->OnApplyClpText = [this](TObject*, vCellEngine*, AnsiString& text, bool& allow, int cx, int cy) {
            log += "ApplyClpText(" + std::string(text.c_str()) + "," + N(cx) + "," + N(cy) + ");";
            // Written only to show that this text does not come back, unlike that of the edit
            // handler.
            text = "dropped";
            allow = !veto;
        };
        grid->OnChange = [=, this](TObject*, vCellEngine* s) { log += "Change" + sheetName(s) + ";"; };
        grid->OnPageChange = [this](TObject*, vCellEngine*) { log += "PageChange;"; };
        grid->OnPageChanging = [this](TObject*, vCellEngine*, bool& allow) {
            log += "PageChanging;";
            allow = !veto;
        };
        grid->OnAllowChangeCell = [this](TObject*, vCellEngine*, bool& allow, int cx, int cy) {
            log += "AllowChangeCell(" + N(cx) + "," + N(cy) + ");";
            allow = !veto;
        };
        grid->OnMouseWheelCell = [this](TObject*, vCellEngine*, TShiftState, int delta, const TPoint& at, bool& handled) {
            log += "MouseWheelCell(" + N(delta) + "," + N(at.X) + "," + N(at.Y) + ");";
            handled = true;
        };
    }

    TWinControl form{nullptr};
    TVGrid* grid = nullptr;
    std::string log;
    bool veto = false;
};

TEST_F(VGridEventsTest, EveryCodeRaisesItsEventsInOrderAndReturnsItsFlag) {
    struct Case {
        int code;
        const char* raised;
        // Tells whether a handler's refusal turns the returned flag to false. In the rows below,
        // mind that sizing has columns at 7 and rows at 8, while moving has rows at 10 and columns
        // at 11.
        bool vetoable;
    } cases[] = {
        {0, "Click;ClickCell(3,4);", false},
        {1, "DblClickCell(3,4);", false},
        {2, "MouseUpCell(R+shift,50,60,3,4);MouseUp(R+shift,50,60);", false},
        {3, "MouseDownCell(R+shift,50,60,3,4);MouseDown(R,50,60);", false},
        {4, "MouseMoveCell(R+shift,50,60,3,4);MouseMove(50,60);", false},
        {5, "KeyUpCell(3);", false},
        {6, "KeyDownCell(3);", false},
        {7, "SizingBegin(cols,50,60,3,4);", true},
        {8, "SizingBegin(rows,50,60,3,4);", true},
        {9, "SizingEnd(R+shift,50,60,3,4);", false},
        {10, "MovingBegin(rows,50,60,3,4);", true},
        {11, "MovingBegin(cols,50,60,3,4);", true},
        {12, "MovingEnd(R+shift,50,60,3,4);", false},
        {13, "", false},
        {14, "Change;", false},
        {15, "ApplyEditText(typed,3,4);", true},
        {16, "ApplyClpText(,3,4);", true},
        {17, "", false},
        {18, "", false},
        {19, "PageChange;", false},
        {20, "PageChanging;", true},
        {21, "AllowChangeCell(3,4);", true},
        {22, "MouseWheelCell(-120,3,4);", false},
        {25, "", false},
    };
    HandleAll();
    // The mouse events take their button and shift state from here, which gives "R+shift" in the
    // expected strings.
    Sheet()->lastShift = vShiftSet() << vssRightButton << vssShift;
    for (const Case& c : cases) {
        // Both passes expect the same log: a veto changes the returned flag, not the events
        // raised.
        for (bool vetoing : {false, true}) {
            SCOPED_TRACE(c.code);
            veto = vetoing;
            log.clear();
            // All arguments are set again on each pass, because handlers overwrite them. Without
            // this, the key left by a key handler would make the next key event log 65534 in place
            // of 3.
            Informed().text = "typed";
            Informed().argX = 3;
            Informed().argY = 4;
            Informed().mouseX = 50;
            Informed().mouseY = 60;
            Informed().wheelDelta = -120;
            const bool answer = Informed().SendCommandArg(c.code, Sheet());
            // The whole string is compared, so an extra, missing or swapped event fails, as does
            // any event for a code whose row is empty.
            EXPECT_EQ(log, c.raised);
            // With the veto on, code 7 must return false and code 0 still true; with it off, both
            // return true.
            EXPECT_EQ(answer, !(vetoing && c.vetoable));
        }
    }
}

TEST_F(VGridEventsTest, AnswersComeBackThroughTheInformedObject) {
    HandleAll();
    // A replaced key is left zero-extended; without a handler the sheet's value stays.
    Informed().argX = 0x7FFF0041;
    Informed().SendCommandArg(kEventEditorKey, Sheet());
    // The handler sees only a 16-bit key, 0x0041. On the way back the full field is replaced: the
    // old upper half 0x7FFF is gone and the result is 65534, not -2.
    EXPECT_EQ(Informed().argX, 0xFFFE);
    grid->OnKeyUpCell = nullptr;
    // A negative value shows that nothing is written back without a handler: a trip through 16
    // bits would turn -5 into 65531.
    Informed().argX = -5;
    Informed().SendCommandArg(kEventKeyUp, Sheet());
    EXPECT_EQ(Informed().argX, -5);

    // The edited text may be rewritten; the paste handler's text is dropped.
    Informed().text = "typed";
    Informed().SendCommandArg(kEventStoreCellText, Sheet());
    EXPECT_EQ(Informed().text, "edited");
    Informed().text = "kept";
    Informed().SendCommandArg(kEventPasteStarts, Sheet());
    EXPECT_EQ(Informed().text, "kept");

    // The wheel's answer: handled or not.
    Informed().SendCommandArg(kEventMouseWheel, Sheet());
    EXPECT_EQ(Informed().argX, 1);
    // Leaves its flag untouched, so the 0 below shows that the flag starts as false. The field
    // held 1 from the call before, so the 0 was really written.
    grid->OnMouseWheelCell = [](TObject*, vCellEngine*, TShiftState, int, const TPoint&, bool&) {};
    Informed().SendCommandArg(kEventMouseWheel, Sheet());
    EXPECT_EQ(Informed().argX, 0);

    // The window, created when missing, and the control.
    Informed().SendCommandArg(kEventHostWindow, nullptr);
    // The handle is returned as an integer in argX. Handle() is asked only after the event, so
    // this test does not create the window beforehand.
    EXPECT_EQ(reinterpret_cast<HWND>(Informed().argX), grid->Handle());
    Informed().SendCommandArg(kEventHostControl, nullptr);
    EXPECT_EQ(Informed().argX, reinterpret_cast<intptr_t>(grid));
}

TEST_F(VGridEventsTest, InputReachesTheEventsWithTheWheelsRealDelta) {
    HandleAll();
    // A book deleting a sheet names itself: the handler gets the active sheet instead.
    grid->CreateSheet("second", true);
    // Creating the sheet may raise events of its own; only those of the deletion are wanted.
    log.clear();
    grid->Book()->DeleteSheet("second");
    EXPECT_NE(log.find("Change;"), std::string::npos) << log;
    // This mark would appear if the handler were given the deleted sheet.
    EXPECT_EQ(log.find("Change?"), std::string::npos) << log;

    log.clear();
    bool handled = false;
    vShiftSet none;
    Sheet()->MouseWheel(none, -240, 30, 40, handled);
    // The search stops after the delta, so the cell under the pointer is left open. A delta cut to
    // a single step of -120 would fail.
    EXPECT_NE(log.find("MouseWheelCell(-240,"), std::string::npos) << log;
    EXPECT_TRUE(handled);
}

TEST_F(VGridEventsTest, MouseEventsWithoutHandlersSkipTheShiftConversion) {
    // The only handler here: neither the cell event nor the release has one, so the log holds just
    // the button of each press.
    grid->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) { log += B(b); };
    // Nothing held: the left button, as on every release.
    Sheet()->lastShift = vShiftSet();
    Informed().SendCommandArg(kEventMouseDown, Sheet());
    // With middle and right both held, the right button is reported.
    Sheet()->lastShift = vShiftSet() << vssMiddleButton << vssRightButton;
    Informed().SendCommandArg(kEventMouseDown, Sheet());
    // Adds nothing to the log, as no release handler is set; the call only has to pass without
    // one.
    Informed().SendCommandArg(kEventMouseUp, Sheet());
    EXPECT_EQ(log, "LR");
}

}  // namespace
