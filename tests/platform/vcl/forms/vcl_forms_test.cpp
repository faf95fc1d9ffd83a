/*
 * Drives forms, a timer and the global Application, Screen and Mouse objects against the headless
 * backend, so that styles, input, time and message boxes can be checked by plain comparisons.
 * Input enters through headless_input or window messages, and handlers append words to the
 * fixture's log, whose order is the result. Posted messages, timer ticks, menu clicks and the
 * freeing of a closed form wait for a message pump, so the tests pump before they check them. The
 * backend and the global objects outlive a test: the fixture resets the backend, and a test that
 * sets handlers on Application clears them itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <functional>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/timer.h"
#include "platform/win/input/drop_files.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/message_box.h"

namespace {

class VclForms : public ::testing::Test {
protected:
    // The backend is a single shared instance, so a screen size or frozen clock set by one test
    // would otherwise reach the next.
    void TearDown() override { HeadlessBackend::Instance().Reset(); }
    std::vector<std::string> log;
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)); }
DWORD ExStyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrA(h, GWL_EXSTYLE)); }

TEST_F(VclForms, BorderStayOnTopCentringAndDocking) {
    HeadlessBackend::Instance().SetScreenSize(1280, 1024);
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    // On the 1280 by 1024 screen a 200 by 100 form lands at (1280 - 200) / 2 = 540 and (1024 -
    // 100) / 2 = 462.
    form.SetPosition(poDesktopCenter);
    form.SetBorderStyle(bsNone);
    form.SetFormStyle(fsStayOnTop);
    // Visible is read inside the handler, so the log tells whether OnShow ran before or after the
    // flag changed.
    form.OnShow = [&](TObject*) { log.push_back(form.Visible() ? "show when visible" : "show before visible"); };
    EXPECT_FALSE(form.Visible()) << "forms start hidden";
    form.Show();
    EXPECT_EQ(log, std::vector<std::string>{"show before visible"});
    HWND h = form.Handle();
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(form.Left(), 540);
    EXPECT_EQ(form.Top(), 462);
    // Comparing the masked value with WS_POPUP demands both that the popup bit is set and that no
    // caption bit is.
    EXPECT_EQ(StyleOf(h) & (WS_POPUP | WS_CAPTION), WS_POPUP);
    EXPECT_TRUE(ExStyleOf(h) & WS_EX_TOPMOST);
    // From here on h may name a window that is gone, so each check asks the form for its handle
    // again.
    form.SetBorderStyle(bsSizeToolWin);
    EXPECT_TRUE(ExStyleOf(form.Handle()) & WS_EX_TOOLWINDOW) << "the window is made again with the new style";
    EXPECT_TRUE(StyleOf(form.Handle()) & WS_CAPTION);

    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetAlign(alClient);
    // A bevel would take space from the panel's client area; without it the form's client width
    // reaches the docked form unchanged, as the checks for 200 and 300 need.
    panel->SetBevelOuter(bvNone);
    auto* docked = new TForm(&form);  // an owned sub-form, freed with its owner
    docked->SetParent(panel);
    docked->SetAlign(alClient);
    docked->Show();
    HWND dockedWindow = docked->Handle();
    EXPECT_EQ(GetParent(dockedWindow), panel->Handle());
    EXPECT_TRUE(StyleOf(dockedWindow) & WS_CHILD);
    EXPECT_EQ(docked->Width(), 200);
    EXPECT_EQ(GetParentForm(docked), &form) << "a docked form's controls answer the outer form";
    // Resizing the outer form realigns the panel and then the form docked in it within this call,
    // with no pump in between.
    form.SetClientWidth(300);
    EXPECT_EQ(docked->Width(), 300);
}

// Each input that may start a command reaches the outermost form's OnUserInput before anything of
// its control's, also on a form docked in it: a press, a double click, the wheel, a key, a
// character, files dropped, a menu's chosen item. A move, a key's release and the release of a
// press (the pointer held by its window) do not.
TEST_F(VclForms, TheOutermostFormSeesEachInputThatMayStartACommandFirst) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.SetBorderStyle(bsNone);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetAlign(alClient);
    auto* docked = new TForm(&form);
    docked->SetParent(panel);
    docked->SetAlign(alClient);
    auto* pad = new TPanel(docked);
    pad->SetParent(docked);
    pad->SetAlign(alClient);
    docked->Show();
    form.Show();
    // Input is sent to the outer window only. The panel, the docked form and the pad each fill
    // their parent, so the points used below fall on the pad, two levels further in.
    const HWND window = form.Handle();
    form.OnUserInput = [&](TObject*) { log.push_back("input"); };
    // No expected list holds this word, so a notification that stops at the docked form instead of
    // the outermost one fails the case.
    docked->OnUserInput = [&](TObject*) { log.push_back("docked form's"); };
    pad->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); };
    pad->OnMouseMove = [&](TObject*, TShiftState, int, int) { log.push_back("move"); };
    pad->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
    pad->OnDblClick = [&](TObject*) { log.push_back("double"); };
    form.OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
        log.push_back("wheel");
        handled = true;
    };
    form.OnKeyDown = [&](TObject*, WORD&, TShiftState) { log.push_back("key"); };
    form.OnKeyPress = [&](TObject*, char&) { log.push_back("character"); };
    form.OnKeyUp = [&](TObject*, WORD&, TShiftState) { log.push_back("key up"); };
    DragAcceptFiles(pad->Handle(), TRUE);
    // The capture copies the old procedure before the assignment replaces it, so other messages
    // still reach it. A drop ends here, which is why this handler must release the drop handle
    // itself.
    pad->WindowProc = [&, original = pad->WindowProc](TMessage& m) {
        if (m.Msg != WM_DROPFILES) return original(m);
        log.push_back("drop");
        DragFinish(reinterpret_cast<HDROP>(m.WParam));
    };
    TPopupMenu menu(docked);
    auto* item = new TMenuItem(&menu);
    item->Tag = 1;
    item->OnClick = [&](TObject*) { log.push_back("item"); };
    menu.Items()->Add(item);

    // The rows depend on their order: the move and the release need the button pressed by the
    // first row, and the key's release needs the key pressed before it. In a double click the
    // second press counts as one input, although it runs both OnDblClick and OnMouseDown.
    const struct {
        const char* what;
        std::function<void()> input;
        std::vector<std::string> seen;
    } cases[] = {
        {"a press", [&] { headless_input::MouseDown(window, 50, 50); }, {"input", "down"}},
        {"a move with the button held", [&] { headless_input::MouseMove(window, 60, 60); }, {"move"}},
        {"the press's release", [&] { headless_input::MouseUp(window, 60, 60); }, {"up"}},
        {"a double click", [&] { headless_input::DoubleClick(window, 80, 80); },
         {"input", "down", "up", "input", "double", "down", "up"}},
        {"the wheel", [&] { headless_input::Wheel(window, 80, 80, 1); }, {"input", "wheel"}},
        {"a key and its character", [&] { headless_input::KeyDown(window, 'A', "a"); },
         {"input", "key", "input", "character"}},
        {"the key's release", [&] { headless_input::KeyUp(window, 'A'); }, {"key up"}},
        {"files dropped", [&] { headless_input::DropFiles(window, 80, 80, {"/tmp/a.wav"}); }, {"input", "drop"}},
        {"a menu's item", [&] {
             // The script picks the item whose Tag is 1, but Popup only queues the click, so the
             // item's handler runs in the pump that follows.
             PopupMenuScript script;
             script.PushChoice(1);
             menu.Popup(10, 10);
             PumpWindowMessages();
         }, {"input", "item"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        c.input();
        EXPECT_EQ(log, c.seen);
    }
}

TEST_F(VclForms, ClosingAsksThenHidesOrFreesTheFormAtTheNextPump) {
    // Allocated with new and never deleted here, because closing with caFree makes the form free
    // itself.
    auto* form = new TForm(nullptr);
    form->Show();
    bool allow = false;
    TCloseAction action = caHide;
    // Both handlers read the test's variables by reference, so changing allow or action alters the
    // next close without setting new handlers.
    form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
    form->OnClose = [&](TObject*, TCloseAction& a) { a = action; };
    form->OnDestroy = [&](TObject*) { log.push_back("destroyed"); };
    SendMessageA(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(form->Visible()) << "OnCloseQuery refused";
    allow = true;
    form->Close();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(IsWindow(form->Handle())) << "caHide keeps the window";
    form->Show();
    action = caFree;
    // The handle is kept in a local because the form can no longer be asked for it after the pump.
    HWND h = form->Handle();
    SendMessageA(h, WM_CLOSE, 0, 0);
    // The form's own window procedure is still running while WM_CLOSE is handled, so deleting the
    // form there would destroy the object beneath its caller.
    EXPECT_TRUE(log.empty()) << "the form frees itself only after the message";
    PumpWindowMessages();
    EXPECT_EQ(log, std::vector<std::string>{"destroyed"});
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(VclForms, ATimerFiresFromTheFrozenClock) {
    // Advance only moves the clock and the pump delivers the tick, so 499 ms gives none and the
    // 500th gives one.
    HeadlessBackend::Instance().FreezeClock();
    TTimer timer(nullptr);
    timer.SetInterval(500);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    HeadlessBackend::Instance().Advance(499);
    PumpWindowMessages();
    EXPECT_EQ(ticks, 0);
    HeadlessBackend::Instance().Advance(1);
    PumpWindowMessages();
    EXPECT_EQ(ticks, 1);
    HeadlessBackend::Instance().Advance(300);
    // The second period is 300 ms old here. Another 300 ms would pass both the old interval and
    // the new one if counting went on, yet no tick comes until 400 ms after this call.
    timer.SetInterval(400);  // a new interval starts a new period
    HeadlessBackend::Instance().Advance(300);
    PumpWindowMessages();
    EXPECT_EQ(ticks, 1);
    HeadlessBackend::Instance().Advance(100);
    PumpWindowMessages();
    EXPECT_EQ(ticks, 2);
    timer.SetEnabled(false);
    HeadlessBackend::Instance().Advance(5000);
    PumpWindowMessages();
    EXPECT_EQ(ticks, 2);
}

// Throws from inside its window procedure, which makes the exception cross the message dispatch
// just as one from a control's event handler would.
class Throwing : public TWinControl {
public:
    using TWinControl::TWinControl;

protected:
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_USER) throw Exception("Out of order");
        TWinControl::WndProc(m);
    }
};

TEST_F(VclForms, ApplicationPumpsIdlesAndTakesExceptionsOfHandlers) {
    TForm form(nullptr);
    int idles = 0, posted = 0;
    form.WindowProc = [&, original = form.WindowProc](TMessage& m) {
        if (m.Msg == WM_USER + 7) ++posted;
        original(m);
    };
    PostMessageA(form.Handle(), WM_USER + 7, 0, 0);
    // The handler captures locals of this test while Application lives on, so it has to be cleared
    // before the test returns.
    Application->OnIdle = [&](TObject* sender, bool&) {
        EXPECT_EQ(sender, Application);
        EXPECT_EQ(posted, 1) << "the pump runs before the idle event";
        ++idles;
    };
    Application->Idle();
    EXPECT_EQ(idles, 1);
    Application->OnIdle = nullptr;

    Throwing box(nullptr);
    // While the script exists, message boxes are recorded instead of waiting for a user. An
    // exception without an OnException handler becomes such a box, with its message as text and
    // the application's title as caption.
    MessageBoxScript script;
    Application->Title = "Brovanta";
    SendMessageA(box.Handle(), WM_USER, 0, 0);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].text, "Out of order");
    EXPECT_EQ(script.Shown()[0].caption, "Brovanta");
    EXPECT_EQ(script.Shown()[0].flags, MB_OK | MB_ICONSTOP);
    std::string seen;
    // With a handler set the exception goes there instead of to a box, so the script's count stays
    // at one. The sender is the control whose message threw.
    Application->OnException = [&](TObject* sender, const Exception& e) {
        seen = e.Message.c_str();
        EXPECT_EQ(sender, &box);
    };
    SendMessageA(box.Handle(), WM_USER, 0, 0);
    EXPECT_EQ(seen, "Out of order");
    EXPECT_EQ(script.Shown().size(), 1u);
    Application->OnException = nullptr;

    script.PushAnswer(IDYES);
    EXPECT_EQ(Application->MessageBox("Replace?", "Warning", MB_YESNO | MB_ICONQUESTION), IDYES);
    ShowMessage("Done");
    EXPECT_EQ(script.Shown().back().text, "Done");
}

TEST_F(VclForms, ScreenAndMouseFollowTheBackend) {
    HeadlessBackend::Instance().SetScreenSize(800, 600);
    EXPECT_EQ(Screen->Width(), 800);
    EXPECT_EQ(Screen->Height(), 600);
    Mouse->SetCursorPos({12, 34});
    EXPECT_EQ(HeadlessBackend::Instance().PointerPosition().x, 12);
    EXPECT_EQ(Mouse->CursorPos().Y, 34);
    HCURSOR custom = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x5000));
    Screen->SetCursors(6, custom);
    EXPECT_EQ(Screen->Cursors(6), custom);
    Screen->SetCursor(6);
    EXPECT_EQ(HeadlessBackend::Instance().PointerShape(), custom);
    // Screen keeps its cursor table beyond this test, so the shape in use is put back first and
    // the entry cleared after it. An index without an entry then answers with the default cursor.
    Screen->SetCursor(crDefault);
    Screen->SetCursors(6, nullptr);
    EXPECT_EQ(Screen->Cursors(6), StandardCursor(crDefault));
}

}  // namespace
