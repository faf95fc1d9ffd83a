#pragma once
// Forms built in code, and the process-wide Application, Screen and Mouse objects.
//
// Threads: the UI thread only (the thread that calls the editor's opcodes).
#include <map>

#include "platform/vcl/controls/controls.h"

class THintWindow;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Extended window styles a form asks for.
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;

class TCustomForm : public TCustomControl {
public:
    // Forms start hidden; they are top-level windows unless given a Parent (docked) or a
    // ParentWindow (embedded in a host's window).
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    AnsiString ClassName() const override { return "TCustomForm"; }

    void PublishProperties(std::vector<PPropInfo>& list) const override;
    AnsiString Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position);

    // The form's key handlers run before its controls' (the key set to 0 stops theirs).
    bool KeyPreview = false;

    // The control that has (or will get) the focus on this form.
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    // Gives control the focus and makes it the active control.
    void FocusControl(TWinControl* control);
    // Called by a control of this form that got the focus.
    void FocusedControlChanged(TWinControl* control);

    // Shows the form on top (OnShow before it appears), or hides it (OnHide).
    void Show();
    void Hide();
    void SetVisible(bool visible) override;
    // OnCloseQuery may refuse; OnClose chooses what happens (caHide by default; caFree frees the
    // form at the next pump).
    void Close();
    // Frees the form at the next pump, after the message being handled.
    void Release();

    void MouseWheelHandler(TMessage& message) override;

    // Runs before the user's input reaches the form while it is the outermost form of the control
    // the input goes to (FormTakesUserInput): every command starts here, before it does anything.
    TNotifyEvent OnUserInput;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void PlaceOnScreen();
    AnsiString caption_;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    TWinControl* activeControl_ = nullptr;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
    AnsiString ClassName() const override { return "TForm"; }
};

// The user's input is about to reach `target`: a control, or a component (a menu) a form owns.
// The outermost form holding it runs its OnUserInput. The window procedure of the controls calls
// this for a press of a pointer button, a turn of the wheel, a key pressed, a character typed and
// files dropped, but not for the pointer's moves, nor for what goes to the window that holds the
// pointer (a gesture under way, which its press started); a popup menu calls it for the item
// chosen, before the item's command.
void FormTakesUserInput(TComponent* target);

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    AnsiString ClassName() const override { return "TApplication"; }

    // The owner window of the application's boxes; the editor switches it as it opens and closes.
    HWND Handle = nullptr;
    AnsiString Title;
    // The path of the host executable.
    AnsiString ExeName() const;

    // One round of the message pump: posted messages, paints, due timers.
    void ProcessMessages();
    // A pump round, then OnIdle: the editor's idle call runs this.
    void Idle();
    // An exception that reached a window procedure: OnException, or a box with its message.
    void HandleException(TObject* sender, const Exception& e);
    void ShowException(const Exception& e);
    // A modal message box owned by Handle; answered by the message-box service.
    int MessageBox(const char* text, const char* caption, UINT flags);

    // Hints: a control's Hint shows in a small window below the pointer once the pointer has
    // been on the control HintPause milliseconds (while the control, or a parent it takes
    // ShowHint from, shows hints), and goes after HintHidePause, or at once when the pointer
    // leaves the control or the window, a button is pressed or a key typed. The controls' windows
    // report their mouse and key messages here; the pauses run on the UI clock's timers.
    bool ShowHint = true;
    unsigned HintPause = 500;
    unsigned HintHidePause = 2500;
    // A mouse move in control's window (message in its client coordinates).
    void HintMouseMessage(TControl* control, TMessage& message);
    void CancelHint();
    // The hint window while a hint shows, else null.
    THintWindow* ShownHint() const;
    // A control going away takes its hint with it.
    void ControlDestroyed(TControl* control);

    TIdleEvent OnIdle;
    TExceptionEvent OnException;
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);
    AnsiString ClassName() const override { return "TScreen"; }

    int Width() const;
    int Height() const;
    int PixelsPerInch = 96;
    // While not crDefault, the pointer shows this cursor over every control (crHourGlass while busy).
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    // The shape of a cursor number: the standard ones, or a custom one registered here; an
    // unregistered number gives the standard arrow.
    HCURSOR Cursors(TCursor index) const;
    void SetCursors(TCursor index, HCURSOR cursor);

private:
    TCursor cursor_ = crDefault;
    std::map<TCursor, HCURSOR> custom_;
};

class TMouse {
public:
    TPoint CursorPos() const;
    void SetCursorPos(TPoint point);
};

// The standard shape of a cursor number (crArrow for any number that is not standard). The
// handle is the Win32 resource number (IDC_ARROW 32512 …), which the display backends map to
// their shapes.
HCURSOR StandardCursor(TCursor cursor);

// A modal message box of the application (MessageBoxA through the message-box service).
void ShowMessage(const AnsiString& text);

extern TApplication* Application;
extern TScreen* Screen;
extern TMouse* Mouse;
