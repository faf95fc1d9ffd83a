/*
 * Keeps a tree of controls and ties the windowed ones to system windows. WindowProcedure finds the
 * control stored in a window's user data and calls Perform, which runs WindowProc and by default
 * WndProc; there mouse messages become events and the rest goes through Dispatch to
 * DefaultHandler. A parent lists its children in controls_ while they point back through parent_,
 * and SetParent changes both sides together. Changes of bounds, alignment or visibility lead to
 * Realign, which places the aligned children again. Windows are made on first use of Handle and
 * dropped when the parent changes.
 */
#include "platform/vcl/controls.h"

#include <algorithm>

#include "platform/win/gdi.h"
#include "platform/win/window_surface.h"

namespace {
constexpr const char* kWindowClass = "TolvVclControl";

void RegisterControlClass(WNDPROC procedure) {
    // The static initializer registers the class on the first call; later calls do nothing.
    static bool registered = [&] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = procedure;
        wc.lpszClassName = kWindowClass;
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
}
}  // namespace

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    WindowProc = [this](TMessage& m) { WndProc(m); };
}

TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    // A cycle would make the walks up the parents, as in Color and Handle, endless. The check
    // comes before the first change, so a throw leaves the control where it was.
    for (TControl* up = parent; up; up = up->parent_)
        if (up == this) throw Exception("A control cannot have itself or its child as its parent");
    if (parent_) {
        TWinControl* old = parent_;
        auto& list = old->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        parent_ = nullptr;
        // The window is a child of the old parent's window; Handle creates a new one under the new
        // parent when next asked.
        if (auto* win = dynamic_cast<TWinControl*>(this)) win->DestroyHandle();
        old->Realign();
    }
    if (parent) {
        parent->controls_.push_back(this);
        parent_ = parent;
        parent->Realign();
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    bool resized = width != width_ || height != height_;
    bool moved = resized || left != left_ || top != top_;
    if (!moved) return;
    // Invalidated before and after the change, so that both the old and the new area are
    // repainted.
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
    // The parent may set these bounds again at once: a visible alTop control given width 50 in a
    // client area 100 wide ends at 100. During the parent's own pass the call returns immediately.
    if (parent_ && align_ != alNone) parent_->Realign();
    if (resized) Resize();
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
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
        // The parent is invalidated rather than this control, whose own Invalidate does nothing
        // once it is hidden.
        parent_->Invalidate();
    }
}

TColor TControl::Color() const { return ParentColor && parent_ ? parent_->Color() : color_; }

void TControl::SetColor(TColor color) {
    color_ = color;
    // Without this, Color would go on returning the parent's colour. To follow the parent again,
    // set ParentColor after this call.
    ParentColor = false;
    Invalidate();
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WindowProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message) {
    if (HandleMouse(message)) return;
    Dispatch(message);
}

namespace {
// ssAlt is not set, because the key flags of a mouse message do not carry Alt; HandleMouse adds
// ssDouble itself.
TShiftState ShiftOf(WPARAM keys) {
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    return s;
}
}  // namespace

bool TControl::HandleMouse(TMessage& m) {
    // The macros keep the sign: with the mouse captured, positions left of or above the control
    // are negative.
    int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
    TShiftState shift = ShiftOf(m.WParam);
    auto* win = dynamic_cast<TWinControl*>(this);
    auto capture = [&](bool on) {
        if (!win || !(ControlStyle & csCaptureMouse)) return;
        if (on)
            SetCapture(win->Handle());
        else if (GetCapture() == win->Handle())
            ReleaseCapture();
    };
    switch (m.Msg) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        TMouseButton b = m.Msg == WM_LBUTTONDOWN ? mbLeft : m.Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
        capture(true);
        if (b == mbLeft && (ControlStyle & csClickEvents)) clicked_ = true;
        MouseDown(b, shift, x, y);
        return true;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        TMouseButton b = m.Msg == WM_LBUTTONDBLCLK ? mbLeft : m.Msg == WM_RBUTTONDBLCLK ? mbRight : mbMiddle;
        capture(true);
        if (b == mbLeft && (ControlStyle & csClickEvents)) DblClick();
        MouseDown(b, shift | ssDouble, x, y);
        return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        TMouseButton b = m.Msg == WM_LBUTTONUP ? mbLeft : m.Msg == WM_RBUTTONUP ? mbRight : mbMiddle;
        capture(false);
        if (b == mbLeft && clicked_) {
            // Disarmed before the position is tested, so a release outside cancels the click for
            // good.
            clicked_ = false;
            TRect r = ClientRect();
            // Right and bottom are exclusive: at width 100, x from 0 to 99 clicks. Click runs
            // before MouseUp, which still uses this control, so an OnClick handler must not delete
            // it.
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) Click();
        }
        MouseUp(b, shift, x, y);
        return true;
    }
    default: return false;
    }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::Invalidate() {
    // A control without a window is drawn on its parent's. HandleAllocated is asked first because
    // Handle would create the window just to invalidate it.
    if (parent_ && parent_->HandleAllocated() && visible_) {
        RECT r{left_, top_, left_ + width_, top_ + height_};
        InvalidateRect(parent_->Handle(), &r, TRUE);
    }
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// The loop ends because a deleted child takes itself out of controls_ through SetParent. SetParent
// and DestroyHandle must run here: in the base destructor the cast to TWinControl yields null and
// the window would remain.
TWinControl::~TWinControl() {
    while (!controls_.empty()) delete controls_.back();
    SetParent(nullptr);
    DestroyHandle();
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount()) throw ERangeError("List index out of bounds");
    return controls_[index];
}

HWND TWinControl::Handle() {
    if (!handle_) CreateHandle();
    return handle_;
}

void TWinControl::SetParentWindow(HWND window) {
    if (window == parentWindow_) return;
    DestroyHandle();
    parentWindow_ = window;
}

void TWinControl::CreateHandle() {
    RegisterControlClass(&TWinControl::WindowProcedure);
    // Parent()->Handle() creates missing windows up the chain first. parentWindow_ counts only for
    // a control without a parent.
    HWND parentHandle = Parent() ? Parent()->Handle() : parentWindow_;
    DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (Visible() ? WS_VISIBLE : 0) | (parentHandle ? WS_CHILD : WS_POPUP);
    handle_ = CreateWindowExA(0, kWindowClass, Name().c_str(), style, Left(), Top(), Width(), Height(), parentHandle,
                              nullptr, nullptr, nullptr);
    // Messages sent while the window is being created find no control yet and go to
    // DefWindowProcA. If creation fails, handle_ stays null and the next Handle call tries again.
    if (handle_) SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Children go first, because destroying this window would take theirs along and leave stale
// handles in them.
void TWinControl::DestroyHandle() {
    for (TControl* c : controls_)
        if (auto* win = dynamic_cast<TWinControl*>(c)) win->DestroyHandle();
    if (!handle_) return;
    HWND window = handle_;
    // Both links are cut before DestroyWindow, so messages sent during destruction no longer reach
    // the control.
    handle_ = nullptr;
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

LRESULT TWinControl::WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!control) return DefWindowProcA(window, msg, wParam, lParam);
    return control->Perform(msg, wParam, lParam);
}

void TWinControl::DefaultHandler(TMessage& message) {
    message.Result = handle_ ? DefWindowProcA(handle_, message.Msg, message.WParam, message.LParam) : 0;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    // Uses the getters, not the arguments: negative sizes were clamped and the parent's Realign
    // may have moved the control.
    if (handle_) MoveWindow(handle_, Left(), Top(), Width(), Height(), TRUE);
    Realign();
}

void TWinControl::SetVisible(bool visible) {
    TControl::SetVisible(visible);
    if (handle_) ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE);
}

void TWinControl::Invalidate() {
    if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Realign() {
    // Moving an aligned child asks the parent to realign; the flag stops that from starting a
    // second pass inside this one.
    if (aligning_) return;
    aligning_ = true;
    TRect rect = ClientRect();
    AdjustClientRect(rect);
    // Places one alignment group and shrinks rect by what it took. In a 100 by 80 area, an alTop
    // child of height 20 and an alLeft child of width 30 leave 70 by 60 at (30, 20) for alClient.
    auto take = [&](TAlign align, auto before) {
        std::vector<TControl*> group;
        for (TControl* c : controls_)
            if (c->Visible() && c->Align() == align) group.push_back(c);
        // Stable, so children with equal edges keep their order in controls_.
        std::stable_sort(group.begin(), group.end(), before);
        for (TControl* c : group) {
            int w = std::max(rect.Right - rect.Left, 0), h = std::max(rect.Bottom - rect.Top, 0);
            switch (align) {
            case alTop:
                c->SetBounds(rect.Left, rect.Top, w, c->Height());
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
            // rect is not reduced here, so several alClient children get the same area and
            // overlap.
            default: c->SetBounds(rect.Left, rect.Top, w, h); break;
            }
        }
    };
    take(alTop, [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
    take(alBottom, [](TControl* a, TControl* b) { return a->Top() + a->Height() > b->Top() + b->Height(); });
    take(alLeft, [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    take(alRight, [](TControl* a, TControl* b) { return a->Left() + a->Width() > b->Left() + b->Width(); });
    take(alClient, [](TControl*, TControl*) { return false; });
    aligning_ = false;
}

void TCustomControl::WndProc(TMessage& message) {
    // Without a window there is nothing to paint, and calling Handle below would create one.
    if (message.Msg != WM_PAINT || !HandleAllocated()) {
        TWinControl::WndProc(message);
        return;
    }
    PAINTSTRUCT ps;
    // BeginPaint must be matched by EndPaint even when Paint throws, hence the catch that cleans
    // up and rethrows. The canvas lets go of the DC first, since EndPaint ends its validity.
    HDC dc = BeginPaint(Handle(), &ps);
    if (!dc) return;
    canvas_.SetHandle(dc);
    try {
        Paint();
    } catch (...) {
        canvas_.SetHandle(nullptr);
        EndPaint(Handle(), &ps);
        throw;
    }
    canvas_.SetHandle(nullptr);
    EndPaint(Handle(), &ps);
    message.Result = 0;
}
