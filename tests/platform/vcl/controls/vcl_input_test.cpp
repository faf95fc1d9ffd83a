/*
 * Checks how controls on a form receive input: key preview, tab and arrow navigation, wheel
 * routing, mouse delivery to windowless children, cursors, fonts and dragging. Tests send window
 * messages to a control's or the form's handle, and event handlers append strings to a log whose
 * order is then compared. Modifier keys come from the recorded key state and not from the
 * messages, so they are set beforehand. That state, the focus and the display are shared by the
 * process and are reset after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_surface.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

class VclInput : public ::testing::Test {
protected:
    // Clears the state a test leaves in the process, such as a Ctrl key recorded as held and never
    // released.
    void TearDown() override {
        ReleaseAllKeys();
        SetFocus(nullptr);
        HeadlessBackend::Instance().Reset();
    }
    std::vector<std::string> log;
};

// A form with three focusable boxes a, b, c side by side.
struct FocusForm {
    FocusForm() : form(nullptr) {
        form.SetBounds(0, 0, 300, 100);
        for (int i = 0; i < 3; ++i) {
            boxes[i] = new TWinControl(&form);
            boxes[i]->SetName(AnsiString(std::string(1, static_cast<char>('a' + i)).c_str()));
            boxes[i]->SetBounds(i * 100, 0, 90, 90);
            boxes[i]->SetParent(&form);
            // Tab passes over controls without TabStop, so the navigation tests depend on this.
            boxes[i]->TabStop = true;
        }
        form.Show();
    }
    TForm form;
    TWinControl* boxes[3];
};

TEST_F(VclInput, KeyPreviewRunsTheFormFirstAndAKeySetToZeroStopsTheControl) {
    FocusForm f;
    TWinControl* edit = f.boxes[0];
    edit->SetFocus();
    f.form.OnKeyDown = [&](TObject*, WORD& key, TShiftState s) {
        log.push_back("form down " + std::to_string(key) + (s & ssCtrl ? " ctrl" : ""));
        // The key comes by reference; setting it to 0 swallows it, so the control's own handler is
        // not called.
        if (key == 'B') key = 0;
    };
    f.form.OnKeyPress = [&](TObject*, char& key) { log.push_back(std::string("form press ") + key); };
    f.form.OnKeyUp = [&](TObject*, WORD& key, TShiftState) { log.push_back("form up " + std::to_string(key)); };
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState s) {
        log.push_back("edit down " + std::to_string(key) + (s & ssCtrl ? " ctrl" : ""));
    };
    edit->OnKeyPress = [&](TObject*, char& key) { log.push_back(std::string("edit press ") + key); };
    edit->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { log.push_back("edit up " + std::to_string(key)); };

    HWND h = edit->Handle();
    // The first key goes out with KeyPreview still off, as the contrast to the run below.
    SendMessageA(h, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(log, (std::vector<std::string>{"edit down 65"})) << "without KeyPreview the form hears nothing";

    log.clear();
    f.form.KeyPreview = true;
    // Marks Ctrl as held, from which the handlers get ssCtrl; the message itself carries no
    // modifiers.
    RecordKeyTransition(VK_CONTROL, true);
    SendMessageA(h, WM_KEYDOWN, 'A', 0);
    SendMessageA(h, WM_CHAR, 'a', 0);
    SendMessageA(h, WM_KEYUP, 'A', 0);
    SendMessageA(h, WM_KEYDOWN, 'B', 0);
    // Each of the first three messages reaches the form and then the control. The last, 'B' (66),
    // stops at the form, so no "edit down 66" follows.
    EXPECT_EQ(log, (std::vector<std::string>{"form down 65 ctrl", "edit down 65 ctrl", "form press a", "edit press a",
                                             "form up 65", "edit up 65", "form down 66 ctrl"}));
}

TEST_F(VclInput, TabAndArrowsMoveTheFocusBeforeAnyKeyHandler) {
    FocusForm f;
    auto [a, b, c] = f.boxes;
    // Moving c to the front pushes the others back: a goes from 0 to 1 and b from 1 to 2.
    c->SetTabOrder(0);  // tab order c, a, b
    EXPECT_EQ(a->TabOrder(), 1);
    for (TWinControl* box : f.boxes) {
        // The loop variable is captured by value, since the handlers run long after the loop has
        // ended.
        box->OnEnter = [&, box](TObject*) { log.push_back("enter " + std::string(box->Name().c_str())); };
        box->OnExit = [&, box](TObject*) { log.push_back("exit " + std::string(box->Name().c_str())); };
        box->OnKeyDown = [&](TObject*, WORD&, TShiftState) { log.push_back("keydown"); };
    }
    f.form.KeyPreview = true;
    f.form.OnKeyDown = [&](TObject*, WORD&, TShiftState) { log.push_back("form keydown"); };
    a->SetFocus();
    EXPECT_EQ(f.form.ActiveControl(), a);
    // From a the order c, a, b leads to b, and from b it wraps round to c.
    SendMessageA(a->Handle(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_TRUE(b->Focused());
    SendMessageA(b->Handle(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_TRUE(c->Focused()) << "the order wraps round";
    RecordKeyTransition(VK_SHIFT, true);
    SendMessageA(c->Handle(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_TRUE(b->Focused()) << "Shift+Tab goes back";
    RecordKeyTransition(VK_SHIFT, false);
    // No "keydown" appears: the Tab key was used up for navigation before the form or the box
    // heard of it, even with KeyPreview on.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b", "enter c", "exit c", "enter b"}));

    log.clear();
    // With a disabled, the step back from b passes over it and lands on c.
    a->SetEnabled(false);
    SendMessageA(b->Handle(), WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_TRUE(c->Focused()) << "an arrow moves to the previous sibling that can take the focus";
    // A control that wants arrows keeps them.
    c->WindowProc = [&, c, original = c->WindowProc](TMessage& m) {
        if (m.Msg == WM_GETDLGCODE) m.Result = DLGC_WANTARROWS;
        else original(m);
    };
    SendMessageA(c->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(c->Focused());
    // Left moved the focus without a key event; Right stayed in c and arrived as an ordinary key,
    // at the form first.
    EXPECT_EQ(log, (std::vector<std::string>{"exit b", "enter c", "form keydown", "keydown"}));

    // a is still disabled, so b is the one box left that can take the focus.
    c->Hide();
    EXPECT_TRUE(b->Focused()) << "a hidden control passes the focus on";
    EXPECT_EQ(f.form.ActiveControl(), b);
}

TEST_F(VclInput, TheWheelGoesThroughTheFormToTheFocusedControlUntilHandled) {
    FocusForm f;
    TWinControl* focused = f.boxes[1];
    focused->SetFocus();
    bool handleAtControl = false;
    focused->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint pos, bool& handled) {
        log.push_back("wheel " + std::to_string(delta) + " at " + std::to_string(pos.X));
        handled = handleAtControl;
    };
    focused->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { log.push_back("down"); };
    focused->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { log.push_back("up"); };
    f.form.OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
        log.push_back("form wheel");
        handled = true;
    };
    // Sent to another control: the wheel belongs to the focused one.
    WPARAM down = MAKEWPARAM(0, static_cast<WORD>(-120));
    // The result 1 says that the wheel was handled, here by the form. The control is asked first
    // by OnMouseWheel, then by OnMouseWheelDown, and only then is it the form's turn. The position
    // arrives as it was sent.
    EXPECT_EQ(SendMessageA(f.boxes[0]->Handle(), WM_MOUSEWHEEL, down, At(500, 40)), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"wheel -120 at 500", "down", "form wheel"}))
        << "unhandled, it reaches the parent";
    log.clear();
    handleAtControl = true;
    // Handled in the first event, the wheel goes no further: neither "up" nor "form wheel" is
    // logged.
    SendMessageA(f.boxes[0]->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), At(500, 40));
    EXPECT_EQ(log, (std::vector<std::string>{"wheel 120 at 500"}));
}

// A windowless control that fills 100 by 100 pixels whatever its size, so a test can see whether
// its drawing is cut to its bounds.
class Square : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TColor fill = clRed;

protected:
    void Paint() override {
        Canvas()->Brush.Color = fill;
        Canvas()->FillRect({0, 0, 100, 100});  // clipped to the control
    }
};

TEST_F(VclInput, GraphicChildrenTakeTheirMouseThroughTheParentWithCaptureAndLeave) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 100);
    auto* square = new Square(&form);
    // The square covers 10 to 29 in both directions. Its handlers get positions relative to its
    // own corner, so 15,12 on the form arrives as 5,2.
    square->SetBounds(10, 10, 20, 20);
    square->SetParent(&form);
    form.Show();
    form.OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        log.push_back("form move " + std::to_string(x) + "," + std::to_string(y));
    };
    form.OnMouseLeave = [&](TObject*) { log.push_back("form leave"); };
    square->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        log.push_back("square move " + std::to_string(x) + "," + std::to_string(y));
    };
    square->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("square down"); };
    square->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("square up"); };
    square->OnClick = [&](TObject*) { log.push_back("square click"); };
    square->OnMouseLeave = [&](TObject*) { log.push_back("square leave"); };
    HWND h = form.Handle();

    SendMessageA(h, WM_MOUSEMOVE, 0, At(5, 5));
    SendMessageA(h, WM_MOUSEMOVE, 0, At(15, 12));
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(15, 12));
    EXPECT_TRUE(square->MouseCapture());
    // A graphic control has no window of its own, so the system's capture goes to the form's
    // window, which passes the mouse on to the square.
    EXPECT_EQ(GetCapture(), h);
    // Outside the square, yet still its own while captured: 60 - 10 = 50 and 70 - 10 = 60.
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(60, 70));  // captured: still the square's
    SendMessageA(h, WM_LBUTTONUP, 0, At(60, 70));
    EXPECT_FALSE(square->MouseCapture());
    // With the capture gone, the same position now belongs to the form, and the square is told
    // that the pointer left.
    SendMessageA(h, WM_MOUSEMOVE, 0, At(60, 70));
    SendMessageA(h, WM_MOUSEMOVE, 0, At(20, 20));
    SendMessageA(h, CM_MOUSELEAVE, 0, At(20, 20));  // the pointer leaves the window from the square
    // No "square click" appears, as the button was released outside the square. The last leave
    // goes to the square alone, because the form had its own when the pointer moved onto the
    // square.
    EXPECT_EQ(log, (std::vector<std::string>{"form move 5,5", "form leave", "square move 5,2", "square down",
                                             "square move 50,60", "square up", "square leave", "form move 60,70",
                                             "form leave", "square move 10,10", "square leave"}));

    log.clear();
    square->SetEnabled(false);
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(15, 12));
    EXPECT_TRUE(log.empty()) << "a disabled graphic control takes no mouse; its parent is not told either";
}

TEST_F(VclInput, GraphicChildrenPaintOnTheParentsSurfaceAtTheirPlace) {
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetBounds(0, 0, 30, 20);
    auto* under = new Square(&form);
    // Covers x 5 to 10 and y 5 to 8, so 10,8 is its last pixel and 11,8 and 5,9 are just outside.
    under->SetBounds(5, 5, 6, 4);
    under->SetParent(&form);
    auto* over = new Square(&form);
    over->fill = clBlack;
    // Covers x 8 to 9 and y 6 to 7, wholly within the first square; 10,7 beside it stays red.
    over->SetBounds(8, 6, 2, 2);
    over->SetParent(&form);
    form.Show();
    PumpWindowMessages();
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(form.Handle(), &p));
    auto at = [&](int x, int y) { return p.data[y * p.strideBytes / 4 + x]; };
    EXPECT_EQ(at(5, 5), 0xFF0000u);
    EXPECT_EQ(at(10, 8), 0xFF0000u);
    EXPECT_EQ(at(11, 8), 0xFFFFFFu) << "the child's canvas is clipped to its bounds";
    EXPECT_EQ(at(5, 9), 0xFFFFFFu);
    EXPECT_EQ(at(8, 6), 0x000000u) << "later children paint over earlier ones";
    EXPECT_EQ(at(9, 7), 0x000000u);
    EXPECT_EQ(at(10, 7), 0xFF0000u);
}

TEST_F(VclInput, CursorFontAndEnablingOfControls) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 50, 50);
    auto* box = new TWinControl(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 20, 20);
    box->Cursor = crCross;
    // The pointer's shape is set in answer to a mouse move, so each change of cursor needs a new
    // one before it can be seen.
    SendMessageA(box->Handle(), WM_MOUSEMOVE, 0, At(1, 1));
    EXPECT_EQ(HeadlessBackend::Instance().PointerShape(), Screen->Cursors(crCross));
    Screen->SetCursor(crHourGlass);
    SendMessageA(box->Handle(), WM_MOUSEMOVE, 0, At(1, 1));
    EXPECT_EQ(HeadlessBackend::Instance().PointerShape(), StandardCursor(crHourGlass)) << "the screen's cursor wins";
    // Screen is shared by all forms; left on the hourglass, it would override the cursors in later
    // tests.
    Screen->SetCursor(crDefault);
    EXPECT_EQ(Screen->Cursors(77), StandardCursor(crDefault)) << "an unregistered custom cursor is the arrow";

    form.Font()->Size = 12;
    EXPECT_EQ(box->Font()->Size, 12) << "ParentFont follows the parent";
    // Changing the style cuts the link but keeps the size taken over so far, so the parent's later
    // 14 does not arrive.
    box->Font()->Style << fsBold;
    form.Font()->Size = 14;
    EXPECT_EQ(box->Font()->Size, 12) << "a change of its own ends ParentFont";
    EXPECT_FALSE(box->ParentFont());

    int downs = 0;
    box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    box->SetEnabled(false);
    // Must not count: the total of 1 below comes from the press after the box is enabled again.
    SendMessageA(box->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1));
    EXPECT_FALSE(box->CanFocus());
    box->SetEnabled(true);
    SendMessageA(box->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1));
    SendMessageA(box->Handle(), WM_LBUTTONUP, 0, At(1, 1));
    EXPECT_EQ(downs, 1);
}

TEST_F(VclInput, DragFromOneControlOntoAnotherAfterTheThreshold) {
    TForm form(nullptr);
    // The form stands at 100,100 on the screen, so the pointer position 110,110 set below is 10,10
    // in the source.
    form.SetBounds(100, 100, 200, 100);
    auto* source = new TWinControl(&form);
    source->SetBounds(0, 0, 50, 50);
    source->SetParent(&form);
    auto* target = new TWinControl(&form);
    target->SetBounds(60, 0, 50, 50);
    target->SetParent(&form);
    form.Show();
    source->DragMode = dmAutomatic;
    source->OnStartDrag = [&](TObject*) { log.push_back("start"); };
    source->OnEndDrag = [&](TObject*, TObject* to, int x, int y) {
        log.push_back(std::string("end on ") + (to ? "target" : "nothing") + " " + std::to_string(x) + "," +
                      std::to_string(y));
    };
    // Indexed by the drag state, so the order must match the values of TDragState: enter, leave,
    // move.
    const char* names[] = {"enter", "leave", "move"};
    target->OnDragOver = [&](TObject*, TObject* from, int x, int y, TDragState state, bool& accept) {
        log.push_back(std::string("over ") + names[state] + " " + std::to_string(x) + "," + std::to_string(y));
        // The target must accept the drag, or the release would not lead to a drop.
        accept = from == source;
    };
    target->OnDragDrop = [&](TObject*, TObject*, int x, int y) {
        log.push_back("drop " + std::to_string(x) + "," + std::to_string(y));
    };
    HWND h = source->Handle();
    SetCursorPos(110, 110);
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(12, 12));
    EXPECT_TRUE(log.empty()) << "below the threshold the drag has not started";
    // Mouse messages stay in the source's coordinates, while the target gets its own: it starts at
    // x 60, so 70 becomes 10 and 75 becomes 15.
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(70, 10));
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(75, 12));
    SendMessageA(h, WM_LBUTTONUP, 0, At(75, 12));
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(log, (std::vector<std::string>{"start", "over enter 10,10", "over move 15,12", "drop 15,12",
                                             "end on target 15,12"}));

    log.clear();
    SetCursorPos(110, 110);
    // Starts the drag at once, without a press or the threshold.
    source->BeginDrag(true);
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(70, 10));
    // Escape cancels: the target sees the drag leave and no drop, and the source's end event gets
    // a null target and the position 0,0.
    SendMessageA(h, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "over enter 10,10", "over leave 10,10", "end on nothing 0,0"}));
}

}  // namespace
