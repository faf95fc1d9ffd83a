#pragma once
// TControl and TWinControl: geometry, alignment, visibility, enabling, parent font and colour,
// hints, cursors, painting, focus and tab order, keyboard and mouse routing, in-process drag
// and drop, and message dispatch over the in-process window model
// (platform/win/windows/windows_model.h). TGraphicControl and TCustomControl are the two kinds of
// controls that paint themselves.
//
// Threads (platform/THREADS.md): controls, their windows and their messages belong to the UI
// thread, the thread that opens, idles and closes the editor; other threads only post to
// them; nothing here may run on the audio thread.
#include <functional>
#include <vector>

#include "platform/vcl/core/classes.h"
#include "platform/vcl/graphics/font.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/vcl/core/rect.h"
#include "platform/win/windows/windows_model.h"

// Xlib's headers define KeyPress as an event number; the VCL's method keeps its name here.
#pragma push_macro("KeyPress")
#undef KeyPress

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;  // ssShift | ssLeft …
enum TControlStyleFlag : unsigned { csCaptureMouse = 1, csClickEvents = 2, csDoubleClicks = 4, csOpaque = 8 };
enum TDragMode { dmManual, dmAutomatic };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;  // controls use bsNone and bsSingle
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;  // akLeft | akTop …
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TImeMode { imDisable, imClose, imOpen, imDontCare };

// Size limits of a control; 0 means none. Stored only: layout does not apply them.
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
};
enum TDragKind { dkDrag, dkDock };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// Cursor numbers; a positive number is a custom cursor registered in Screen->Cursors.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crHandPoint = -21;

// The VCL's own messages.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_RELEASE = CM_BASE + 33;         // a form frees itself
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;  // non-zero: the control keeps this Tab or arrow key
constexpr UINT CM_DIALOGKEY = CM_BASE + 50;       // non-zero: the form took the key
constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_COMMAND = 0x0111;
constexpr LRESULT DLGC_WANTARROWS = 1;
constexpr LRESULT DLGC_WANTTAB = 2;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TStartDragEvent = std::function<void(TObject* Sender)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// One window message as the VCL's handlers see it.
struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};
using TWndMethod = std::function<void(TMessage& Message)>;

class TWinControl;
class TCustomForm;
class TPopupMenu;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    AnsiString ClassName() const override { return "TControl"; }

    void PublishProperties(std::vector<PPropInfo>& list) const override;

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
    // Negative sizes count as 0. A new size is first offered to CanResize (OnCanResize may
    // refuse it); OnResize follows the change, and the parent's aligned children are placed
    // again when this control is aligned.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
    int ClientWidth() const { return ClientRect().Right - ClientRect().Left; }
    int ClientHeight() const { return ClientRect().Bottom - ClientRect().Top; }
    void SetClientWidth(int v) { SetWidth(width_ - ClientWidth() + v); }
    void SetClientHeight(int v) { SetHeight(height_ - ClientHeight() + v); }
    // Between this control's client coordinates and the screen's.
    TPoint ClientToScreen(TPoint point) const;
    TPoint ScreenToClient(TPoint point) const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Shown, with every parent shown.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    // Moves the control to the top of its siblings (the end of the parent's Controls).
    void BringToFront();
    void SendToBack();

    // With ParentColor set, the colour is the parent's.
    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor = false;
    // The control's font. While ParentFont is set it follows the parent's; changing it through
    // this pointer clears ParentFont, as in the VCL.
    TFont* Font();
    void SetFont(const TFont& font);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);

    AnsiString Hint;
    bool ShowHint = false;
    bool ParentShowHint = true;
    // The pointer's shape over the control (through SetCursor as the mouse moves on it).
    TCursor Cursor = crDefault;
    TPopupMenu* PopupMenu = nullptr;
    TDragMode DragMode = dmManual;
    TDragKind DragKind = dkDrag;
    TCursor DragCursor = crDrag;
    // Stored only: layout ignores them.
    TAnchors Anchors = akLeft | akTop;
    TSizeConstraints Constraints;
    bool AutoSize = false;
    TBiDiMode BiDiMode = bdLeftToRight;
    bool ParentBiDiMode = true;
    int HelpContext = 0;

    // Sends a message straight to the control (through WindowProc) and returns its result.
    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
    // Replaceable, as in the VCL: the default is WndProc.
    TWndMethod WindowProc;
    // Marks the control's area for repainting on its window.
    virtual void Invalidate();
    // Paints what is invalid now.
    virtual void Update();
    // Invalidate, then paint at once.
    void Repaint();
    void Refresh() { Repaint(); }

    // The mouse stays with the control while set (a graphic control through its parent's window).
    bool MouseCapture() const;
    void SetMouseCapture(bool capture);

    // Starts dragging this control: at once, or once the pointer has moved Threshold pixels
    // (a negative threshold means 5).
    void BeginDrag(bool Immediate, int Threshold = -1);
    // Ends a drag begun here: Drop delivers it to the target that accepts it, else it is cancelled.
    void EndDrag(bool Drop);
    bool Dragging() const;

    unsigned ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TCanResizeEvent OnCanResize;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TContextPopupEvent OnContextPopup;
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    // Called by the drag machinery: whether the control accepts Source at (X, Y), and the drop.
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);

    // The wheel's way in: the default passes the message to the form, which gives it to its
    // focused control (CM_MOUSEWHEEL).
    virtual void MouseWheelHandler(TMessage& message);

protected:
    // Handles a message; the default does the platform's work for input and passes the rest
    // to Dispatch.
    virtual void WndProc(TMessage& message);
    // The overridable message handlers of derived classes hook in here; the default calls
    // DefaultHandler.
    virtual void Dispatch(TMessage& message) { DefaultHandler(message); }
    virtual void DefaultHandler(TMessage& message) { message.Result = 0; }
    virtual bool CanResize(int& newWidth, int& newHeight);
    virtual void Resize();
    // The platform's work for each mouse event, then the On… event, as in the VCL.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();
    // OnMouseWheel, then OnMouseWheelDown/Up (through DoMouseWheelDown/Up); true when handled.
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
    // OnContextPopup, then the PopupMenu at the pointer unless handled.
    virtual void DoContextPopup(TPoint mousePos, bool& handled);
    virtual void DoStartDrag();
    virtual void DoEndDrag(TObject* target, int x, int y);

private:
    friend class TWinControl;
    // The mouse messages: a press arms the click, a release inside the control fires it; a
    // double click fires DblClick and a press with ssDouble, and its release no click.
    bool HandleMouse(TMessage& message);
    void ApplyCursor();
    // A drag begun here follows the pointer (screen coordinates).
    void DragTo(TPoint screen);
    // A control going away leaves the drag without events, the capture and its hint.
    void ForgetInDrag();
    void ForgetInput();
    bool clicked_ = false;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = static_cast<TColor>(0x8000000F);  // clBtnFace
    TFont font_;
    TFont inheritedFont_;  // the parent's font as last copied, to see a change made through Font()
    bool parentFont_ = true;
};

// The form a control sits on: its outermost parent (or itself) when that is a TCustomForm, else
// null. A form docked into another form's panel therefore answers the outer form.
TCustomForm* GetParentForm(const TControl* control);
// The windowed controls without a parent, the most recently made first.
std::vector<TWinControl*> TopLevelControls();
// The deepest shown control, windowed or graphic, disabled or not, under a screen point inside
// from (from itself when none of its children is there); null when the point is outside from.
TControl* FindControlAt(TControl* from, TPoint screen);
// The shift state of the keys held now, as of the message being handled.
TShiftState KeyboardShiftState();
// The shift state a mouse message's MK_ key flags carry (Shift, Ctrl and the three buttons).
TShiftState MouseKeysShiftState(WPARAM keys);

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    // Frees the child controls, last first, then the window.
    ~TWinControl() override;
    AnsiString ClassName() const override { return "TWinControl"; }

    void PublishProperties(std::vector<PPropInfo>& list) const override;
    void SetParent(TWinControl* parent) override;
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;

    // The window, created on first use as a child of the parent's window (or of ParentWindow);
    // the windowed children get theirs with it.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    HWND ParentWindow() const { return parentWindow_; }
    void SetParentWindow(HWND window);

    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void Invalidate() override;
    void Update() override;

    // Places the aligned children: alTop by Top, alBottom by bottom edge (lowest first),
    // alLeft by Left, alRight by right edge (rightmost first), then alClient; each takes its
    // strip from what remains of the client area (AdjustClientRect).
    void Realign();

    // Focus. CanFocus: this control and every parent are visible and enabled.
    virtual void SetFocus();
    virtual bool CanFocus() const;
    bool Focused() const;
    // The position among the parent's windowed children when Tab moves the focus.
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop = false;
    // The windowed controls below this one in tab order, depth first.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    // The next (or previous) control after current that can take the focus, wrapping round.
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
    // Gives the focus to that control.
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    // The visible (and, unless allowDisabled, enabled) graphic child at a client point, topmost first.
    TControl* ControlAtPos(TPoint pos, bool allowDisabled) const;

    // Stored only, but Ctl3D, which panels read for their border.
    bool DoubleBuffered = false;
    bool Ctl3D = true;
    bool ParentCtl3D = true;
    TImeMode ImeMode = imDontCare;
    AnsiString ImeName;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Keys as the VCL routes them: with the form's KeyPreview the form's handler runs first; a
    // key set to 0 stops the control's own. True when the key was stopped.
    bool DoKeyDown(WORD& key, TShiftState shift);
    bool DoKeyUp(WORD& key, TShiftState shift);
    bool DoKeyPress(char& key);

protected:
    struct TCreateParams {
        DWORD Style;
        DWORD ExStyle;
        HWND WndParent;
        AnsiString Caption;
    };
    virtual void CreateParams(TCreateParams& params);
    void WndProc(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;
    // The area the aligned children share; panels take their border and bevels off it.
    virtual void AdjustClientRect(TRect& rect) const { (void)rect; }
    // The window's own painting on a DC clipped to the update; the default draws nothing.
    virtual void PaintWindow(HDC dc) { (void)dc; }
    // Paints the graphic children in z-order on the window's DC, each at its place.
    void PaintControls(HDC dc);
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(char& key);
    virtual void DoEnter();
    virtual void DoExit();
    void RecreateWnd();

private:
    friend class TControl;
    static LRESULT WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    void CreateHandle();
    void DestroyHandle();
    void PaintHandler(TMessage& message);
    // Mouse messages of the window that belong to a graphic child (under the pointer or holding
    // the capture); true when one took the message.
    bool RouteToGraphicChild(TMessage& message);
    bool DialogKeyTaken(WORD key);

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    TControl* hover_ = nullptr;  // the graphic child under the pointer
    HWND handle_ = nullptr;
    HWND parentWindow_ = nullptr;
    bool aligning_ = false;
};

// A control without a window of its own: it paints on its parent's window with its own Canvas,
// and its mouse messages come through the parent.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    AnsiString ClassName() const override { return "TGraphicControl"; }
    TCanvas* Canvas() { return &canvas_; }

protected:
    virtual void Paint() {}

private:
    friend class TWinControl;
    TCanvas canvas_;
};

// A windowed control that paints itself: WM_PAINT gives Paint() a Canvas on the window's DC,
// clipped to the pending update; the graphic children paint after it.
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    AnsiString ClassName() const override { return "TCustomControl"; }
    TCanvas* Canvas() { return &canvas_; }

protected:
    virtual void Paint() {}
    void PaintWindow(HDC dc) override;

private:
    TCanvas canvas_;
};

#pragma pop_macro("KeyPress")
