#include "platform/vcl/controls.h"

#include <algorithm>

#include "platform/win/gdi.h"

namespace {
constexpr const char* kWindowClass = "TolvVclControl";

void RegisterControlClass(WNDPROC procedure) {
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
    for (TControl* up = parent; up; up = up->parent_)
        if (up == this) throw Exception("A control cannot have itself or its child as its parent");
    if (parent_) {
        TWinControl* old = parent_;
        auto& list = old->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        parent_ = nullptr;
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
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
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
        parent_->Invalidate();
    }
}

TColor TControl::Color() const { return ParentColor && parent_ ? parent_->Color() : color_; }

void TControl::SetColor(TColor color) {
    color_ = color;
    ParentColor = false;
    Invalidate();
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WindowProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message) { Dispatch(message); }

void TControl::Invalidate() {
    if (parent_ && parent_->HandleAllocated() && visible_) {
        RECT r{left_, top_, left_ + width_, top_ + height_};
        InvalidateRect(parent_->Handle(), &r, TRUE);
    }
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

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
    HWND parentHandle = Parent() ? Parent()->Handle() : parentWindow_;
    DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (Visible() ? WS_VISIBLE : 0) | (parentHandle ? WS_CHILD : WS_POPUP);
    handle_ = CreateWindowExA(0, kWindowClass, Name().c_str(), style, Left(), Top(), Width(), Height(), parentHandle,
                              nullptr, nullptr, nullptr);
    if (handle_) SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void TWinControl::DestroyHandle() {
    for (TControl* c : controls_)
        if (auto* win = dynamic_cast<TWinControl*>(c)) win->DestroyHandle();
    if (!handle_) return;
    HWND window = handle_;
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
    if (aligning_) return;
    aligning_ = true;
    TRect rect = ClientRect();
    AdjustClientRect(rect);
    auto take = [&](TAlign align, auto before) {
        std::vector<TControl*> group;
        for (TControl* c : controls_)
            if (c->Visible() && c->Align() == align) group.push_back(c);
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
