/*
 * Keeps a tree of controls, some with a window of their own and some drawn on their parent's, and
 * carries layout, visibility, fonts and colors through it. Windows are made on demand: Handle()
 * brings up the parent's window first, then the control's, then its children's. Messages enter at
 * WindowProcedure, which finds the control in the window's user data and hands them to its
 * WindowProc. A change of parent, alignment or visibility ends in the parent's Realign, which
 * places the aligned children again.
 */
#include "controls.h"
#include "platform/vcl/core/type_info.h"

#include <algorithm>

#include "platform/vcl/forms/forms.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/windows/window_surface.h"

namespace {
constexpr const char* kWindowClass = "TolvVclControl";

// The static's initializer runs once, so the first window made registers the class and later calls
// do nothing.
void RegisterControlClass(WNDPROC procedure) {
    static bool registered = [&] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = procedure;
        wc.lpszClassName = kWindowClass;
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
}

// A function's static exists from its first use, so even a control built during static
// initialization can enter itself.
std::vector<TWinControl*>& AllWinControls() {
    static std::vector<TWinControl*> all;
    return all;
}

// The user's moves arm the hint of the control under the pointer; leaving, pressing a button,
// turning the wheel or typing ends it.
void TrackHint(TControl* control, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOUSEMOVE) {
        TMessage message{msg, wParam, lParam, 0};
        Application->HintMouseMessage(control, message);
    } else if (msg == CM_MOUSELEAVE || msg == WM_MOUSEWHEEL || msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN ||
               (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK && msg != WM_LBUTTONUP && msg != WM_RBUTTONUP &&
                msg != WM_MBUTTONUP)) {
        Application->CancelHint();
    }
}

// Input that may start a command (FormTakesUserInput): not the pointer's moves, nor a button of a
// gesture under way, which goes to the window holding the pointer.
bool MayStartCommand(HWND window, UINT msg) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_DROPFILES: return true;
    default: return msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK && GetCapture() != window;
    }
}

// Font() relies on this to notice a font changed through its pointer. A field added to TFont must
// be compared here too, or the parent's copy overwrites a change to it.
bool SameFont(const TFont& a, const TFont& b) {
    return a.Name == b.Name && a.Color == b.Color && a.Size == b.Size && a.Charset == b.Charset &&
           a.Pitch == b.Pitch && a.Style.Get() == b.Style.Get();
}
}  // namespace

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    // The function holds this, so a copied WindowProc would still send its messages to the
    // original control.
    WindowProc = [this](TMessage& m) { WndProc(m); };
}

TControl::~TControl() {
    ForgetInput();
    // For a windowed control this returns at once, as ~TWinControl has already left the parent.
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    // Walking up from the new parent meets this if the move would close a loop, in which upward
    // walks such as Showing() would never end.
    for (TControl* up = parent; up; up = up->parent_)
        if (up == this) throw Exception("A control cannot have itself or its child as its parent");
    if (parent_) {
        TWinControl* old = parent_;
        // Runs while parent_ is still set: a control without a window marks the area it leaves on
        // the parent's window.
        Invalidate();
        if (MouseCapture()) SetMouseCapture(false);
        auto& list = old->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // The parent must not keep a pointer to a control that may be about to be deleted.
        if (old->hover_ == this) old->hover_ = nullptr;
        parent_ = nullptr;
        old->Realign();
    }
    if (parent) {
        parent->controls_.push_back(this);
        parent_ = parent;
        parent->Realign();
        Invalidate();
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A refusal drops only the new size; a new position still applies. CanResize takes the size by
    // reference, so a handler may also adjust it.
    if ((width != width_ || height != height_) && !CanResize(width, height)) {
        width = width_;
        height = height_;
    }
    bool resized = width != width_ || height != height_;
    bool moved = resized || left != left_ || top != top_;
    if (!moved) return;
    // Called before and after the change, so that a control drawn on its parent has both its old
    // and its new area repainted.
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
    // An aligned control's change shifts its siblings too. When the call comes from the parent's
    // own Realign, aligning_ stops it there.
    if (parent_ && align_ != alNone) parent_->Realign();
    if (resized) Resize();
}

bool TControl::CanResize(int& newWidth, int& newHeight) {
    bool resize = true;
    if (OnCanResize) OnCanResize(this, newWidth, newHeight, resize);
    return resize;
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

// Adds up offsets until it meets a control with a window, which then converts the sum. For a label
// at (10, 20) on a panel with a window, point (3, 4) becomes (13, 24) in the panel before the
// conversion. With no window on the way up, the plain sum is returned.
TPoint TControl::ClientToScreen(TPoint point) const {
    for (const TControl* c = this; c; c = c->parent_) {
        auto* win = dynamic_cast<const TWinControl*>(c);
        if (win && win->handle_) {
            POINT p{point.X, point.Y};
            ::ClientToScreen(win->handle_, &p);
            return {p.x, p.y};
        }
        point.X += c->left_;
        point.Y += c->top_;
    }
    return point;
}

// Subtracts the screen position of the control's own origin, so it follows the same walk as
// ClientToScreen.
TPoint TControl::ScreenToClient(TPoint point) const {
    TPoint origin = ClientToScreen({0, 0});
    return {point.X - origin.X, point.Y - origin.Y};
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (parent_) {
        parent_->Realign();
        // Invalidate() skips a hidden control, so the area just uncovered is marked here directly,
        // with erasing.
        if (parent_->HandleAllocated()) {
            RECT r{left_, top_, left_ + width_, top_ + height_};
            InvalidateRect(parent_->Handle(), &r, TRUE);
        }
    }
}

bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // A control disabled in the middle of a drag must not go on holding the mouse.
    if (!enabled && MouseCapture()) SetMouseCapture(false);
    Invalidate();
}

void TControl::BringToFront() {
    if (!parent_) {
        if (auto* win = dynamic_cast<TWinControl*>(this); win && win->handle_)
            SetWindowPos(win->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    // The end of the list is the front, as painting runs from first to last: [A, B, C] becomes [B,
    // C, A] when A comes forward.
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    if (auto* win = dynamic_cast<TWinControl*>(this); win && win->handle_)
        SetWindowPos(win->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

void TControl::SendToBack() {
    if (!parent_) return;
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
    // List and window order change together, since CreateHandle later rebuilds the window order
    // from the list.
    if (auto* win = dynamic_cast<TWinControl*>(this); win && win->handle_)
        SetWindowPos(win->handle_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

// The parent's color is looked up at each call, so a change there needs no passing down; color_
// stays untouched meanwhile.
TColor TControl::Color() const { return ParentColor && parent_ ? parent_->Color() : color_; }

void TControl::SetColor(TColor color) {
    color_ = color;
    ParentColor = false;
    Invalidate();
}

// Pulls the parent's font at each call instead of being told of changes. If size 8 was copied and
// a caller sets 10 through the pointer, the next call finds 10 against the remembered 8 and stops
// following the parent.
TFont* TControl::Font() {
    if (parentFont_ && parent_) {
        // A change made through the pointer since the last copy makes the font the control's own.
        if (!SameFont(font_, inheritedFont_)) {
            parentFont_ = false;
        } else {
            font_ = *parent_->Font();
            inheritedFont_ = font_;
        }
    }
    return &font_;
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    parentFont_ = false;
    Invalidate();
}

void TControl::SetParentFont(bool value) {
    parentFont_ = value;
    // Makes both copies equal, so that Font() takes the parent's font rather than seeing the
    // present one as the control's own change.
    inheritedFont_ = font_;
    Font();
    Invalidate();
}

// Runs the message at once, without the queue, so it also reaches controls that have no window.
// The result is 0 unless a handler sets it.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WindowProc(m);
    return m.Result;
}

void TControl::Invalidate() {
    if (parent_ && parent_->HandleAllocated() && visible_) {
        RECT r{left_, top_, left_ + width_, top_ + height_};
        // The rectangle is in the parent's client coordinates. An opaque control covers its whole
        // area, so erasing beneath it would only flicker.
        InvalidateRect(parent_->Handle(), &r, !(ControlStyle & csOpaque));
    }
}

void TControl::Update() {
    if (parent_) parent_->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

std::vector<TWinControl*> TopLevelControls() {
    std::vector<TWinControl*> list;
    // Controls enter the list as they are constructed, so walking backwards gives the newest
    // first.
    for (auto it = AllWinControls().rbegin(); it != AllWinControls().rend(); ++it)
        if (!(*it)->Parent()) list.push_back(*it);
    return list;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) { AllWinControls().push_back(this); }

// Each deleted child takes itself off controls_ through its own SetParent(nullptr), which is what
// ends the loop.
TWinControl::~TWinControl() {
    std::erase(AllWinControls(), this);
    while (!controls_.empty()) delete controls_.back();
    // Needed here because ~TControl reaches only TControl's version, which knows nothing of the
    // tab list. DestroyHandle follows for a control without a parent, where SetParent returns
    // early.
    SetParent(nullptr);
    DestroyHandle();
}

void TWinControl::SetParent(TWinControl* parent) {
    if (parent == Parent()) return;
    if (Parent()) {
        auto& tabs = Parent()->tabList_;
        tabs.erase(std::remove(tabs.begin(), tabs.end(), this), tabs.end());
    }
    // The window is not moved to the new parent but dropped and made again there.
    DestroyHandle();
    TControl::SetParent(parent);
    if (parent) {
        parent->tabList_.push_back(this);
        // If the parent has no window yet, this one waits for the parent's CreateHandle, which
        // makes its children's windows as well.
        if (parent->handle_) CreateHandle();
    }
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount()) throw ERangeError("List index out of bounds");
    return controls_[index];
}

// Asking for the handle creates the window, and through CreateParams those of its ancestors. Code
// that must not cause this tests handle_ or HandleAllocated().
HWND TWinControl::Handle() {
    if (!handle_) CreateHandle();
    return handle_;
}

void TWinControl::SetParentWindow(HWND window) {
    if (window == parentWindow_) return;
    // The next call to Handle() makes the window under the new owner; parentWindow_ counts only
    // while there is no Parent().
    DestroyHandle();
    parentWindow_ = window;
}

// Applies a changed CreateParams result to an existing window, rebuilding the children's windows
// too. Without a window there is nothing to do, as creation reads the parameters anyway.
void TWinControl::RecreateWnd() {
    if (!handle_) return;
    DestroyHandle();
    CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& params) {
    // May create the parent's window, whose CreateHandle in turn creates this control's;
    // CreateHandle therefore checks handle_ again after this call.
    params.WndParent = Parent() ? Parent()->Handle() : parentWindow_;
    params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (Visible() ? WS_VISIBLE : 0) | (Enabled() ? 0 : WS_DISABLED) |
                   (params.WndParent ? WS_CHILD : WS_POPUP);
    params.ExStyle = 0;
    params.Caption = Name();
}

void TWinControl::CreateHandle() {
    if (handle_) return;
    RegisterControlClass(&TWinControl::WindowProcedure);
    TCreateParams params{};
    CreateParams(params);
    if (handle_) return;  // making the parent's window made this one too
    HWND window = CreateWindowExA(params.ExStyle, kWindowClass, params.Caption.c_str(), params.Style, Left(), Top(), Width(),
                                  Height(), params.WndParent, nullptr, nullptr, nullptr);
    if (!window) throw EOutOfResources("Error creating window");
    // Set only after creation, so messages sent by CreateWindowExA itself go to DefWindowProcA and
    // not to the control.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Must be set before the children's turn: their CreateParams asks for this handle and would
    // otherwise start creating this window again.
    handle_ = window;
    InvalidateRect(window, nullptr, TRUE);  // a new window paints at the next pump, as when shown
    // The children's windows, bottom first, so that the window z-order follows Controls.
    for (TControl* c : controls_)
        if (auto* win = dynamic_cast<TWinControl*>(c)) {
            win->CreateHandle();
            SetWindowPos(win->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
}

void TWinControl::DestroyHandle() {
    // Children go first, because DestroyWindow takes child windows along and would leave their
    // handle_ pointing at dead windows.
    for (TControl* c : controls_)
        if (auto* win = dynamic_cast<TWinControl*>(c)) win->DestroyHandle();
    if (!handle_) return;
    HWND window = handle_;
    // Both links are cut before DestroyWindow, so the messages it sends no longer reach the
    // control, which may be in its destructor.
    handle_ = nullptr;
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

LRESULT TWinControl::WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!control) return DefWindowProcA(window, msg, wParam, lParam);
    // As the VCL's window procedure: an exception in a handler goes to the application.
    try {
        TrackHint(control, msg, wParam, lParam);
        if (MayStartCommand(window, msg)) FormTakesUserInput(control);
        return control->Perform(msg, wParam, lParam);
    } catch (const Exception& e) {
        Application->HandleException(control, e);
    } catch (const std::exception& e) {
        Application->HandleException(control, Exception(e.what()));
    }
    // A message whose handler threw is answered with 0.
    return 0;
}

void TWinControl::DefaultHandler(TMessage& message) {
    message.Result = handle_ ? DefWindowProcA(handle_, message.Msg, message.WParam, message.LParam) : 0;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    // Uses the stored bounds, not the arguments, since the base may have clamped, adjusted or
    // refused the size.
    if (handle_) MoveWindow(handle_, Left(), Top(), Width(), Height(), TRUE);
    Realign();
}

void TWinControl::SetVisible(bool visible) {
    // Asked before hiding, while the window can still hold the focus.
    const bool hadFocus = !visible && Focused();
    TControl::SetVisible(visible);
    if (handle_) ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE);
    // A hidden control passes the focus on to the next one of its form.
    TCustomForm* form = hadFocus ? GetParentForm(this) : nullptr;
    if (form && form != this) form->SelectNext(this, true, true);
}

void TWinControl::SetEnabled(bool enabled) {
    TControl::SetEnabled(enabled);
    if (handle_) {
        LONG_PTR style = GetWindowLongPtrA(handle_, GWL_STYLE);
        // Writes the style bit alone; EnableWindow would also send WM_ENABLE.
        SetWindowLongPtrA(handle_, GWL_STYLE, enabled ? style & ~WS_DISABLED : style | WS_DISABLED);
    }
}

void TWinControl::Invalidate() {
    if (handle_) InvalidateRect(handle_, nullptr, !(ControlStyle & csOpaque));
}

void TWinControl::Update() {
    if (handle_) UpdateWindow(handle_);
}

void TWinControl::Realign() {
    // Placing a child calls back here through its SetBounds; the flag keeps that from starting a
    // second layout inside the first.
    if (aligning_) return;
    aligning_ = true;
    TRect rect = ClientRect();
    AdjustClientRect(rect);
    // Places the children of one alignment in turn; rect is the space still free, and each
    // edge-aligned child cuts its strip off it.
    auto take = [&](TAlign align, auto before) {
        std::vector<TControl*> group;
        for (TControl* c : controls_)
            if (c->Visible() && c->Align() == align) group.push_back(c);
        // Sorting a separate group leaves the z-order in controls_ alone, and a stable sort keeps
        // that order for children at equal positions.
        std::stable_sort(group.begin(), group.end(), before);
        for (TControl* c : group) {
            // Once the strips have used up the space, the rest counts as 0 rather than negative.
            int w = std::max(rect.Right - rect.Left, 0), h = std::max(rect.Bottom - rect.Top, 0);
            switch (align) {
            case alTop:
                c->SetBounds(rect.Left, rect.Top, w, c->Height());
                // Read again after SetBounds, as CanResize may have altered the height; the other
                // edges do likewise.
                rect.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(rect.Left, rect.Bottom - c->Height(), w, c->Height());
                rect.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(rect.Left, rect.Top, c->Width(), h);
                rect.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), h);
                rect.Right -= c->Width();
                break;
            // Leaves rect as it is, so several alClient children all get the same area.
            default: c->SetBounds(rect.Left, rect.Top, w, h); break;
            }
        }
    };
    // Top and bottom come before the sides and so span the full width. In a 200 by 100 area, a top
    // bar 20 high takes (0, 0) to (200, 20), a left bar 50 wide then gets 50 by 80 at (0, 20), and
    // an alClient child the remaining 150 by 80 at (50, 20).
    take(alTop, [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
    // Sorted by the lower edge, lowest first, so the child nearest the bottom stays outermost;
    // alRight does the same with the right edge.
    take(alBottom, [](TControl* a, TControl* b) { return a->Top() + a->Height() > b->Top() + b->Height(); });
    take(alLeft, [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    take(alRight, [](TControl* a, TControl* b) { return a->Left() + a->Width() > b->Left() + b->Width(); });
    take(alClient, [](TControl*, TControl*) { return false; });
    aligning_ = false;
}

void TControl::PublishProperties(std::vector<PPropInfo>& list) const {
    TComponent::PublishProperties(list);
    // The entries cast the object without a check, so they may be used only on a TControl. Values
    // travel as text, and writing Enabled or Visible goes through the setter with all its effects.
    static const TPropInfo table[] = {
        {"Cursor", tkInteger, [](const TObject* o) { return IntText(static_cast<const TControl*>(o)->Cursor); },
         [](TObject* o, const AnsiString& v) { static_cast<TControl*>(o)->Cursor = TextInt(v); }},
        {"Enabled", tkEnumeration, [](const TObject* o) { return BoolText(static_cast<const TControl*>(o)->Enabled()); },
         [](TObject* o, const AnsiString& v) { static_cast<TControl*>(o)->SetEnabled(TextBool(v)); }},
        {"Hint", tkLString, [](const TObject* o) { return static_cast<const TControl*>(o)->Hint; },
         [](TObject* o, const AnsiString& v) { static_cast<TControl*>(o)->Hint = v; }},
        {"ShowHint", tkEnumeration, [](const TObject* o) { return BoolText(static_cast<const TControl*>(o)->ShowHint); },
         [](TObject* o, const AnsiString& v) { static_cast<TControl*>(o)->ShowHint = TextBool(v); }},
        {"Visible", tkEnumeration, [](const TObject* o) { return BoolText(static_cast<const TControl*>(o)->Visible()); },
         [](TObject* o, const AnsiString& v) { static_cast<TControl*>(o)->SetVisible(TextBool(v)); }},
    };
    // The table is static, so the pointers stay valid after the return.
    for (const TPropInfo& info : table) list.push_back(&info);
}

void TWinControl::PublishProperties(std::vector<PPropInfo>& list) const {
    // Inherited entries come first, so the list runs from base class to derived class.
    TControl::PublishProperties(list);
    static const TPropInfo table[] = {
        {"TabOrder", tkInteger, [](const TObject* o) { return IntText(static_cast<const TWinControl*>(o)->TabOrder()); },
         [](TObject* o, const AnsiString& v) { static_cast<TWinControl*>(o)->SetTabOrder(TextInt(v)); }},
        {"TabStop", tkEnumeration, [](const TObject* o) { return BoolText(static_cast<const TWinControl*>(o)->TabStop); },
         [](TObject* o, const AnsiString& v) { static_cast<TWinControl*>(o)->TabStop = TextBool(v); }},
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}
