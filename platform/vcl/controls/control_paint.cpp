// Painting: a window paints itself, then its graphic children in z-order on the same DC, each
// with its origin at its own top-left and clipped to its bounds.
#include "controls.h"
#include "platform/win/windows/child_dc_area.h"
#include "platform/win/windows/window_surface.h"

namespace {
bool Overlaps(const RECT& a, const TRect& b) {
    return a.left < b.Right && b.Left < a.right && a.top < b.Bottom && b.Top < a.bottom;
}

// Unbinds a canvas from a DC on every way out.
struct CanvasBinding {
    CanvasBinding(TCanvas& canvas, HDC dc) : canvas(canvas) { canvas.SetHandle(dc); }
    ~CanvasBinding() { canvas.SetHandle(nullptr); }
    TCanvas& canvas;
};
}  // namespace

void TWinControl::PaintHandler(TMessage& message) {
    message.Result = 0;
    if (!handle_) return;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(handle_, &ps);
    if (!dc) return;
    struct End {
        HWND window;
        PAINTSTRUCT* ps;
        ~End() { EndPaint(window, ps); }
    } end{handle_, &ps};
    PaintWindow(dc);
    PaintControls(dc);
}

void TWinControl::PaintControls(HDC dc) {
    RECT update{};
    if (!DcClipBounds(dc, &update)) update = {0, 0, Width(), Height()};
    for (TControl* c : controls_) {
        auto* graphic = dynamic_cast<TGraphicControl*>(c);
        if (!graphic || !graphic->Visible() || !Overlaps(update, graphic->BoundsRect())) continue;
        const TRect b = graphic->BoundsRect();
        ChildDcArea area(dc, RECT{b.Left, b.Top, b.Right, b.Bottom});
        if (area.Empty()) continue;
        CanvasBinding binding(graphic->canvas_, dc);
        graphic->Paint();
    }
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

void TCustomControl::PaintWindow(HDC dc) {
    CanvasBinding binding(canvas_, dc);
    Paint();
}
