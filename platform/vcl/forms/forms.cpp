/*
 * Implements forms and the process-wide application, screen and mouse objects over the control
 * classes and the window calls. A form keeps its caption, styles and active control in fields;
 * CreateParams carries the caption and styles into each new window, and a style change makes the
 * window anew. Show, Hide and a hiding Close all lead to SetVisible, which runs the events and
 * hands out the focus. Release posts CM_RELEASE, and WndProc deletes the form when that arrives.
 */
#include "forms.h"
#include "platform/vcl/core/type_info.h"

#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/system/modules.h"
#include "platform/win/input/user_input.h"

namespace {
// The process-wide objects live as long as the module: no owner frees them.
TApplication applicationObject(nullptr);
TScreen screenObject(nullptr);
TMouse mouseObject;
}  // namespace

TApplication* Application = &applicationObject;
TScreen* Screen = &screenObject;
TMouse* Mouse = &mouseObject;

// Climbs to the topmost parent, so a control on a form docked in another form yields the outer
// form. The result is null when the topmost control is not a form.
TCustomForm* GetParentForm(const TControl* control) {
    if (!control) return nullptr;
    while (control->Parent()) control = control->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(control));
}

// A component that is not a control, such as a menu, is followed through its owners to the first
// control, and from there to the outermost form. If either search finds nothing, the null passes
// through and no event runs.
void FormTakesUserInput(TComponent* target) {
    while (target && !dynamic_cast<TControl*>(target)) target = target->Owner();
    TCustomForm* form = GetParentForm(dynamic_cast<TControl*>(target));
    if (form && form->OnUserInput) form->OnUserInput(form);
}

TCustomForm::TCustomForm(TComponent* AOwner) : TCustomControl(AOwner) {
    // Calls the base version by name, bypassing this class's override with its show and hide
    // events.
    TWinControl::SetVisible(false);
    SetColor(clBtnFace);
    // Paint fills the whole client area, which is what csOpaque declares.
    ControlStyle |= csOpaque;
}

TCustomForm::~TCustomForm() {
    // Runs while this class's fields still exist; the parts of a derived class are already
    // destroyed by then.
    if (OnDestroy) OnDestroy(this);
}

void TCustomForm::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    // Without a window the caption waits in caption_ until CreateParams passes it on.
    if (HandleAllocated()) SetWindowTextA(Handle(), caption.c_str());
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    // The border reaches the window only as style bits in CreateParams, hence a new window; the
    // test above spares one when nothing changes.
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle style) {
    if (style == formStyle_) return;
    formStyle_ = style;
    RecreateWnd();
}

// Only stored: it takes effect the next time the form goes from hidden to visible.
void TCustomForm::SetPosition(TPosition position) { position_ = position; }

void TCustomForm::CreateParams(TCreateParams& params) {
    // Comes first because the code below tests and extends the styles it fills in.
    TCustomControl::CreateParams(params);
    params.Caption = caption_;
    if (params.Style & WS_CHILD) return;  // docked or embedded: a plain child window
    if (borderStyle_ != bsNone) params.Style |= WS_CAPTION | WS_BORDER;
    if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) params.ExStyle |= WS_EX_TOOLWINDOW;
    if (formStyle_ == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
}

// Records the control without moving the focus. The free notification keeps the pointer from
// dangling: a control being freed reports to Notification, which clears activeControl_. The old
// control's registration is dropped so that each change leaves just one.
void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control == activeControl_) return;
    if (activeControl_) activeControl_->RemoveFreeNotification(this);
    activeControl_ = control;
    if (control) control->FreeNotification(this);
}

void TCustomForm::FocusControl(TWinControl* control) {
    SetActiveControl(control);
    // A control that cannot take the focus yet stays the active one, and SetVisible tries again
    // when the form is shown.
    if (control && control->CanFocus() && HandleAllocated()) ::SetFocus(control->Handle());
}

void TCustomForm::FocusedControlChanged(TWinControl* control) {
    // When the form itself gets the focus, the last active control is remembered.
    if (control != this) SetActiveControl(control);
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component == activeControl_) activeControl_ = nullptr;
    TCustomControl::Notification(component, operation);
}

void TCustomForm::PlaceOnScreen() {
    if (Parent() || ParentWindow()) return;
    // An 800 by 600 form on a 1920 by 1080 screen goes to 560, 240. Docked and embedded forms have
    // left above and keep their place in the host.
    if (position_ == poScreenCenter || position_ == poDesktopCenter)
        SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
}

void TCustomForm::Show() {
    // Does nothing for a form already visible, which is then only brought to the front.
    SetVisible(true);
    BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::SetVisible(bool visible) {
    if (visible == Visible()) return;
    if (visible) {
        // Placed before OnShow, so the handler sees the centred bounds and can still change them
        // before the form appears.
        PlaceOnScreen();
        if (OnShow) OnShow(this);
        TCustomControl::SetVisible(true);
        // Called for its effect: it creates the window if there is none, which the focus needs.
        Handle();
        if (activeControl_ && activeControl_->CanFocus()) ::SetFocus(activeControl_->Handle());
    } else {
        if (OnHide) OnHide(this);
        TCustomControl::SetVisible(false);
    }
}

void TCustomForm::Close() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    // A handler that leaves the action alone hides the form, caNone keeps it open, and caMinimize
    // is treated as caHide.
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caHide || action == caMinimize) Hide();
    else if (action == caFree) Release();
}

// Posting lets a handler now running on this form return before the form is deleted. Handle()
// creates a window if needed, since the message must have one to go to.
void TCustomForm::Release() { PostMessageA(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::MouseWheelHandler(TMessage& message) {
    if (activeControl_ && activeControl_ != this)
        message.Result = activeControl_->Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
    else
        TCustomControl::MouseWheelHandler(message);
}

void TCustomForm::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_CLOSE: Close(); return;
    // The object no longer exists after this, so nothing may touch its members on the way out.
    case CM_RELEASE: delete this; return;
    case CM_DIALOGKEY:
        // GetKeyState is negative while a key is down, so this means Alt is up. Result 1 reports
        // the key as used for navigation; with Alt held, or for Ctrl+Tab, it stays 0.
        if (GetKeyState(VK_MENU) >= 0) {
            WORD key = static_cast<WORD>(message.WParam);
            if (key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
                message.Result = 1;
                return;
            }
            // The four arrow codes are consecutive (left, up, right, down), so one range test
            // covers them. Arrows move among the children of the active control's parent, whereas
            // Tab starts from the form.
            if (key >= VK_LEFT && key <= VK_DOWN && activeControl_ && activeControl_->Parent()) {
                activeControl_->Parent()->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN, false);
                message.Result = 1;
                return;
            }
        }
        message.Result = 0;
        return;
    default: TCustomControl::WndProc(message);
    }
}

void TCustomForm::Paint() {
    Canvas()->Brush.Color = Color();
    Canvas()->Brush.Style = bsSolid;
    Canvas()->FillRect(ClientRect());
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

AnsiString TApplication::ExeName() const {
    char path[4096];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // The returned length sets the string's size, so a failed call, which returns 0, gives an
    // empty path.
    return AnsiString(path, static_cast<int>(length));
}

void TApplication::ProcessMessages() { PumpWindowMessages(); }

void TApplication::Idle() {
    ProcessMessages();
    bool done = true;
    if (OnIdle) OnIdle(this, done);
}

void TApplication::HandleException(TObject* sender, const Exception& e) {
    // A handler replaces the message box altogether.
    if (OnException) OnException(sender, e);
    else ShowException(e);
}

void TApplication::ShowException(const Exception& e) {
    MessageBoxA(Handle, e.Message.c_str(), Title.c_str(), MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const char* text, const char* caption, UINT flags) {
    return MessageBoxA(Handle, text, caption, flags);
}

void ShowMessage(const AnsiString& text) { MessageBoxA(Application->Handle, text.c_str(), Application->Title.c_str(), MB_OK); }

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

int TScreen::Width() const { return CurrentDisplayBackend().ScreenSize().x; }
int TScreen::Height() const { return CurrentDisplayBackend().ScreenSize().y; }

void TScreen::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    ::SetCursor(Cursors(cursor));
}

HCURSOR TScreen::Cursors(TCursor index) const {
    // Custom cursors are looked up first, so one registered under a standard number hides the
    // standard shape until SetCursors with null removes it.
    auto it = custom_.find(index);
    return it != custom_.end() ? it->second : StandardCursor(index);
}

void TScreen::SetCursors(TCursor index, HCURSOR cursor) {
    if (cursor) custom_[index] = cursor;
    else custom_.erase(index);
}

HCURSOR StandardCursor(TCursor cursor) {
    int resource = 32512;  // IDC_ARROW
    switch (cursor) {
    case crCross: resource = 32515; break;      // IDC_CROSS
    case crIBeam: resource = 32513; break;      // IDC_IBEAM
    case crSizeNS: resource = 32645; break;     // IDC_SIZENS
    case crVSplit: resource = 32645; break;
    case crSizeWE: resource = 32644; break;     // IDC_SIZEWE
    case crHSplit: resource = 32644; break;
    case crHourGlass: resource = 32514; break;  // IDC_WAIT
    case crHandPoint: resource = 32649; break;  // IDC_HAND
    default: break;
    }
    return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(resource));
}

TPoint TMouse::CursorPos() const {
    // Zeroed so that a failed GetCursorPos gives 0, 0 and not stray values.
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

void TMouse::SetCursorPos(TPoint point) { ::SetCursorPos(point.X, point.Y); }

void TCustomForm::PublishProperties(std::vector<PPropInfo>& list) const {
    TCustomControl::PublishProperties(list);
    // Static because the list keeps pointers to these entries after the call. All forms share the
    // table, so each accessor receives the object and casts it.
    static const TPropInfo table[] = {
        {"Caption", tkLString, [](const TObject* o) { return static_cast<const TCustomForm*>(o)->Caption(); },
         [](TObject* o, const AnsiString& v) { static_cast<TCustomForm*>(o)->SetCaption(v); }},
        {"KeyPreview", tkEnumeration,
         [](const TObject* o) { return BoolText(static_cast<const TCustomForm*>(o)->KeyPreview); },
         [](TObject* o, const AnsiString& v) { static_cast<TCustomForm*>(o)->KeyPreview = TextBool(v); }},
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}
