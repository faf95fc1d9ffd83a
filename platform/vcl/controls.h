#pragma once
// TControl and TWinControl: geometry, alignment, visibility and message dispatch over the
// in-process window model (platform/win/windows_model.h).
//
// Threads: controls, their windows and their messages belong to the UI thread, the thread
// that calls the editor's opcodes; nothing here may run on the audio thread.
#include <functional>
#include <vector>

#include "platform/vcl/classes.h"
#include "platform/vcl/font.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/rect.h"
#include "platform/win/windows_model.h"

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;  // ssShift | ssLeft …
enum TControlStyleFlag : unsigned { csCaptureMouse = 1, csClickEvents = 2, csDoubleClicks = 4, csOpaque = 8 };
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// One window message as the VCL's handlers see it.
struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};
using TWndMethod = std::function<void(TMessage& Message)>;

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    AnsiString ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    // Negative sizes count as 0. Fires OnResize when the size changes, and re-aligns the
    // parent's children when this control is aligned or its place matters to the order.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
    int ClientWidth() const { return ClientRect().Right - ClientRect().Left; }
    int ClientHeight() const { return ClientRect().Bottom - ClientRect().Top; }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // With ParentColor set, the colour is the parent's.
    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor = false;

    AnsiString Hint;
    bool ShowHint = false;
    int Cursor = 0;

    // Sends a message straight to the control (through WindowProc) and returns its result.
    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
    // Replaceable, as in the VCL: the default is WndProc.
    TWndMethod WindowProc;
    // Marks the control's area for repainting on its window.
    virtual void Invalidate();

    unsigned ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    // Handles a message; the default passes it to Dispatch.
    virtual void WndProc(TMessage& message);
    // The overridable message handlers of derived classes hook in here; the default calls
    // DefaultHandler.
    virtual void Dispatch(TMessage& message) { DefaultHandler(message); }
    virtual void DefaultHandler(TMessage& message) { message.Result = 0; }
    virtual void Resize();
    // The platform's work for each mouse event, then the On… event, as in the VCL.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();

private:
    // The mouse messages: a press arms the click, a release inside the control fires it; a
    // double click fires DblClick and a press with ssDouble, and its release no click.
    bool HandleMouse(TMessage& message);
    bool clicked_ = false;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = static_cast<TColor>(0x8000000F);  // clBtnFace
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    // Frees the child controls, last first, then the window.
    ~TWinControl() override;
    AnsiString ClassName() const override { return "TWinControl"; }

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;

    // The window, created on first use as a child of the parent's window (or of ParentWindow).
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    HWND ParentWindow() const { return parentWindow_; }
    void SetParentWindow(HWND window);

    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void Invalidate() override;

    // Places the aligned children: alTop by Top, alBottom by bottom edge (lowest first),
    // alLeft by Left, alRight by right edge (rightmost first), then alClient; each takes its
    // strip from what remains of the client area (AdjustClientRect).
    void Realign();

protected:
    void DefaultHandler(TMessage& message) override;
    // The area the aligned children share; panels take their border and bevels off it.
    virtual void AdjustClientRect(TRect& rect) const { (void)rect; }

private:
    friend class TControl;
    static LRESULT WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    void CreateHandle();
    void DestroyHandle();

    std::vector<TControl*> controls_;
    HWND handle_ = nullptr;
    HWND parentWindow_ = nullptr;
    bool aligning_ = false;
};

// A windowed control that paints itself: WM_PAINT gives Paint() a Canvas on the window's DC,
// clipped to the pending update.
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    AnsiString ClassName() const override { return "TCustomControl"; }
    TCanvas* Canvas() { return &canvas_; }

protected:
    virtual void Paint() {}
    void WndProc(TMessage& message) override;

private:
    TCanvas canvas_;
};
