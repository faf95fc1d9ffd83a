/*
 * Paints a picture panel and runs its button behaviour. Setters and mouse handlers change fields
 * or state bits and mark the look as changed; the next Paint then renders picture and frames
 * through DrawImage, into the back buffer when one is used, and ShowImage copies that buffer to
 * the screen. While redraw_ is false the buffer is shown as it stands, so a new look must set it.
 * Group buttons find each other through their owner's component list, and a transparent child
 * reads its parent's back buffer.
 */
#include "imager.h"

#include <string>

#include "controls/forms/shell_drop.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/windows/window_messages.h"

namespace {

// How far a pressed (or, without an external picture, down) button moves its picture.
constexpr int kPressShift = 2;

bool Inside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace

TImager::TImager(TComponent* AOwner) : TCustomPanel(AOwner), picture_(std::make_unique<TPicture>()) {
    picture_->OnChange = [this](TObject*) { PictureChanged(); };
}

TImager::~TImager() = default;

// Invalidate alone would only show the old back buffer again; redraw_ makes the next Paint render
// it anew.
void TImager::LookChanged() {
    redraw_ = true;
    Invalidate();
}

void TImager::PictureChanged() { LookChanged(); }

void TImager::SetBit(unsigned bit, bool value) {
    unsigned bits = value ? bits_ | bit : bits_ & ~bit;
    // Mouse moves set the same bits again and again; stopping here keeps them from causing a
    // repaint each time.
    if (bits == bits_) return;
    bits_ = bits;
    LookChanged();
}

void TImager::SetUseBackBuffer(bool value) {
    if (!value) {
        backBuffer_.reset();
        renderSave_.reset();
        backBufferSized_ = false;
    }
    Store(useBackBuffer_, value);
}

void TImager::SetPicture(const TPicture* picture) {
    if (!picture) {
        picture_.reset();
        LookChanged();
        return;
    }
    if (!picture_) {
        picture_ = std::make_unique<TPicture>();
        picture_->OnChange = [this](TObject*) { PictureChanged(); };
    }
    picture_->Assign(picture);
    LookChanged();
}

void TImager::SetImageReference(TImage*& slot, TImage* image) {
    if (slot == image) return;
    if (slot) slot->RemoveFreeNotification(this);
    slot = image;
    // The notice of the image's destruction reaches Notification, which empties the slot before
    // ShownBitmap could use a dead pointer.
    if (slot) slot->FreeNotification(this);
    LookChanged();
}

void TImager::Notification(TComponent* component, TOperation operation) {
    TCustomPanel::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == externalImage_) externalImage_ = nullptr;
    if (component == externalDownImage_) externalDownImage_ = nullptr;
    if (PopupMenu && component == PopupMenu) PopupMenu = nullptr;
}

// ---- button rules ----

void TImager::SetsDown(bool value) { SetBit(kDown, value); }

// Without a group, or with AllowAllUp, the bit is set as asked. Otherwise only true changes this
// button, after CheckGroupPushing has released the others; false does not raise it.
void TImager::SetDown(bool value) {
    if (GetAllowAllUp() || groupIndex_ <= 0) {
        SetsDown(value);
        return;
    }
    if (CheckGroupPushing() && value) SetsDown(true);
}

void TImager::SetAllowAllUp(bool value) {
    SetBit(kAllowAllUp, value);
    CheckGroupPushing();
}

bool TImager::CheckGroupPushing() {
    if (groupIndex_ < 1) return false;
    TComponent* owner = Owner();
    if (!dynamic_cast<TWinControl*>(owner)) return true;
    bool anyDown = false;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* other = dynamic_cast<TImager*>(owner->Components(i));
        if (!other || other == this || other->Parent() != Parent() || other->groupIndex_ != groupIndex_) continue;
        if (!other->GetDown()) continue;
        // SetDown(false) would not raise a member of a group without AllowAllUp, so the bit is
        // cleared directly.
        other->SetsDown(false);
        anyDown = anyDown || other->GetDown();
    }
    return !anyDown;
}

void TImager::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomPanel::MouseDown(button, shift, x, y);
    if (isButton_ && (shift & ssLeft)) SetBit(kPressed, true);
}

void TImager::MouseMove(TShiftState shift, int x, int y) {
    TCustomPanel::MouseMove(shift, x, y);
    // Moves with a point outside can arrive while the mouse is captured; they count as leaving, so
    // a held button loses its pressed look.
    if (!Inside(ClientRect(), x, y)) {
        MouseLeft();
        return;
    }
    if (!isButton_) return;
    SetBit(kHover, true);
    if (shift & ssLeft) SetBit(kPressed, true);
}

void TImager::MouseLeft() {
    if (Hovered()) {
        bits_ &= ~kHover;
        redraw_ = true;
        if (Parent() && Parent()->HandleAllocated()) {
            const TRect b = BoundsRect();
            RECT bounds{b.Left, b.Top, b.Right, b.Bottom};
            InvalidateRect(Parent()->Handle(), &bounds, FALSE);
        }
        Invalidate();
    }
    // Outside the hover test because MouseDown can set the pressed bit with no hover before it.
    if (isButton_) SetBit(kPressed, false);
}

void TImager::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomPanel::MouseUp(button, shift, x, y);
    if (isButton_) {
        SetBit(kPressed, false);
        if (Inside(ClientRect(), x, y)) {
            if (GetDownAcceptPress()) {
                // A free button toggles; a member of a group without AllowAllUp can only go down.
                // With A down, a click on B raises A and lowers B, and a second click on B changes
                // nothing. The event follows, so its handler sees the new state.
                if (GetAllowAllUp() || groupIndex_ < 1)
                    SetsDown(!GetDown());
                else if (CheckGroupPushing() && !GetDown())
                    SetsDown(true);
            }
            if (OnButtonPress) OnButtonPress(this);
        }
    }
    if (ComponentState() & csDesigning) LookChanged();
}

void TImager::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_ERASEBKGND: message.Result = 1; return;
    // Only the own picture's OnChange is hooked here, so a change inside an external image shows
    // after this message or another change of look.
    case WM_RELOADIMAGES: LookChanged(); return;
    case CM_MOUSELEAVE:
        TCustomPanel::WndProc(message);
        MouseLeft();
        return;
    default: TCustomPanel::WndProc(message);
    }
}

void TImager::Resize() {
    backBufferSized_ = false;
    redraw_ = true;
    TCustomPanel::Resize();
}

// ---- painting ----

TBitmap* TImager::ShownBitmap(bool allowDownImage) const {
    // An external image takes precedence even when empty: the result is then null, with no return
    // to the own picture.
    TPicture* picture = picture_.get();
    if (allowDownImage && GetDown() && externalDownImage_)
        picture = externalDownImage_->Picture();
    else if (externalImage_)
        picture = externalImage_->Picture();
    if (!picture || !picture->Graphic() || picture->Graphic()->Empty()) return nullptr;
    return static_cast<TBitmap*>(picture->Graphic());
}

void TImager::Paint() {
    TCanvas& canvas = *Canvas();
    if (!canvas.Handle()) return;
    if (wallPaperMode_) {
        if (TBitmap* bitmap = ShownBitmap(false)) {
            Tile(canvas, *bitmap);
        } else {
            canvas.Brush.Color = bkColor_ == clNone ? clWhite : bkColor_;
            canvas.Brush.Style = bsSolid;
            canvas.FillRect(ClientRect());
        }
        return;
    }
    if (useBackBuffer_) {
        if (redraw_) DrawImage(nullptr);
        ShowImage(&canvas);
        return;
    }
    DrawImage(&canvas);
}

TBitmap& TImager::RequireBackBuffer() {
    if (!backBuffer_) backBuffer_ = std::make_unique<TBitmap>();
    if (!backBufferSized_) {
        backBuffer_->SetSize(Width(), Height());
        backBufferSized_ = true;
    }
    return *backBuffer_;
}

void TImager::DrawImage(TCanvas* canvas) {
    const bool intoBackBuffer = canvas == nullptr;
    TCanvas& target = intoBackBuffer ? *RequireBackBuffer().Canvas() : *canvas;
    TBitmap* bitmap = ShownBitmap(true);
    switch (bitmap ? showMode_ : tismNone) {
    case tismTile: Tile(target, *bitmap); break;
    case tismManualPos: DrawManual(target, *bitmap); break;
    case tismStretch: target.StretchDraw(ClientRect(), *bitmap); break;
    case tismNone: break;
    }
    DrawFrames(target);
    // The copy is taken before ShowImage raises OnUpdraw, so it holds the render without what the
    // handler draws.
    if (createRenderSaveImage_ && intoBackBuffer) CreateRenderSave();
    redraw_ = false;
}

void TImager::Tile(TCanvas& canvas, TBitmap& bitmap) {
    const int pw = bitmap.Width(), ph = bitmap.Height();
    if (pw <= 0 || ph <= 0) return;
    // The loops run one tile past the whole ones to cover the rest: width 100 with 30-pixel tiles
    // gives 0, 30, 60 and 90, the last one cut off.
    for (int i = 0; i <= Width() / pw; ++i)
        for (int j = 0; j <= Height() / ph; ++j) canvas.Draw(i * pw, j * ph, bitmap);
}

void TImager::DrawManual(TCanvas& canvas, TBitmap& bitmap) {
    const int w = Width(), h = Height();
    const int pw = bitmap.Width(), ph = bitmap.Height();
    // The position gives the picture's centre as a fraction of the control: width 200, position
    // 0.5 and a picture 51 wide give 100 - 25 = 75.
    int x = static_cast<int>(static_cast<double>(w) * xImagePos_ - pw / 2);
    int y = static_cast<int>(static_cast<double>(h) * yImagePos_ - ph / 2);
    if (isButton_ && (Pressed() || (GetDown() && !externalImage_))) x += kPressShift, y += kPressShift;

    if (transparent_) {
        if (auto* parent = dynamic_cast<TImager*>(Parent())) {
            // The parent may not have painted yet, so its buffer is rendered first if missing or
            // outdated; the copy then takes the part under this control's bounds.
            if (!parent->backBuffer_ || parent->redraw_) parent->DrawImage(nullptr);
            canvas.CopyRect(TRect{0, 0, w, h}, *parent->backBuffer_->Canvas(),
                            TRect{Left(), Top(), Left() + w, Top() + h});
        } else if (bkColor_ != clNone) {
            canvas.Brush.Color = bkColor_;
            canvas.Brush.Style = bsSolid;
            canvas.FillRect(ClientRect());
        }
    }

    TRect picture{x, y, x + pw, y + ph};
    // VertStretch wins when both are set. Each stretches one direction and keeps the picture's
    // size and place in the other.
    if (vertStretch_) {
        picture.Top = 0;
        picture.Bottom = ClientHeight();
        canvas.CopyMode = cmMergeCopy;
        canvas.StretchDraw(picture, bitmap);
    } else if (horzStretch_) {
        picture.Left = 0;
        picture.Right = ClientWidth();
        canvas.StretchDraw(picture, bitmap);
    } else if (transparent_) {
        bitmap.Transparent = true;
        canvas.Draw(x, y, bitmap);
    } else {
        canvas.Draw(x, y, bitmap);
    }
    if (bkColor_ != clNone) DrawBreakLines(canvas, bitmap, picture);
}

// Fills the strips between picture and control edges without overlap: a picture from 75 to 126 in
// a width of 200 leaves 0..75 and 126..200. With ibltVert the side strips take the picture's edge
// pixels and the full height; with ibltHorz the top and bottom ones do so across the full width;
// the rest get BkColor.
void TImager::DrawBreakLines(TCanvas& canvas, TBitmap& bitmap, const TRect& picture) {
    const int w = Width(), h = Height();
    const int pw = bitmap.Width(), ph = bitmap.Height();
    TColor left = bkColor_, right = bkColor_, top = bkColor_, bottom = bkColor_;
    auto fill = [&canvas](TColor color, const TRect& rect) {
        canvas.Brush.Color = color;
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(rect);
    };
    if (breakLineType_ == ibltVert) {
        left = bitmap.Canvas()->Pixel(0, ph / 2);
        right = bitmap.Canvas()->Pixel(pw - 1, ph / 2);
        if (picture.Left > 0) fill(left, TRect{0, 0, picture.Left, h});
        if (picture.Right < w) fill(right, TRect{picture.Right, 0, w, h});
        if (picture.Top > 0) fill(top, TRect{picture.Left, 0, picture.Right, picture.Top});
        if (picture.Bottom < h) fill(bottom, TRect{picture.Left, picture.Bottom, picture.Right, h});
        return;
    }
    if (breakLineType_ == ibltHorz) {
        top = bitmap.Canvas()->Pixel(pw / 2, 0);
        bottom = bitmap.Canvas()->Pixel(pw / 2, ph - 1);
    }
    if (picture.Left > 0) fill(left, TRect{0, picture.Top, picture.Left, picture.Bottom});
    if (picture.Right < w) fill(right, TRect{picture.Right, picture.Top, w, picture.Bottom});
    if (picture.Top > 0) fill(top, TRect{0, 0, w, picture.Top});
    if (picture.Bottom < h) fill(bottom, TRect{0, picture.Bottom, w, h});
}

void TImager::DrawFrames(TCanvas& canvas) {
    const int w = Width(), h = Height();
    auto polyline = [&canvas](TColor color, std::initializer_list<TPoint> points) {
        canvas.Pen.Color = color;
        canvas.Pen.Style = psSolid;
        canvas.Pen.Width = 1;
        auto p = points.begin();
        canvas.MoveTo(p->X, p->Y);
        for (++p; p != points.end(); ++p) canvas.LineTo(p->X, p->Y);
    };
    // LineTo leaves out its end point, so each path is closed or met by the next one to cover the
    // corners. The hover frame lies one pixel inside the border; the down edges come last and
    // cover the border.
    if (borderColor_ != clNone) polyline(borderColor_, {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}});
    if (isButton_ && Hovered() && hoverColor_ != clNone)
        polyline(hoverColor_, {{1, 1}, {w - 2, 1}, {w - 2, h - 2}, {1, h - 2}, {1, 1}});
    if (isButton_ && GetDown()) {
        polyline(clGray, {{w - 1, 0}, {0, 0}, {0, h - 1}});
        polyline(clWhite, {{0, h - 1}, {w - 1, h - 1}, {w - 1, 0}});
    }
}

void TImager::ShowImage(TCanvas* canvas) {
    if (!backBuffer_) return;
    // The handler draws on the back buffer itself, which is not rendered anew for each paint, so
    // what it draws stays until it restores from the copy or the look changes.
    if (OnUpdraw && renderSave_) OnUpdraw(this, backBuffer_.get(), renderSave_.get());
    canvas->Draw(0, 0, *backBuffer_);
}

void TImager::CreateRenderSave() {
    if (!backBuffer_) return;
    if (!renderSave_) renderSave_ = std::make_unique<TBitmap>();
    renderSave_->SetSize(Width(), Height());
    renderSave_->Canvas()->Draw(0, 0, *backBuffer_);
}

// ---- shell drops ----

void TImager::SignalizeCanFileDragAccept(bool accept) {
    WindowProc = [this](TMessage& message) { SubClassWndProcDragAccept(message); };
    DragAcceptFiles(Handle(), accept ? TRUE : FALSE);
}

void TImager::SubClassWndProcDragAccept(TMessage& message) {
    if (message.Msg != WM_DROPFILES) {
        // Calls WndProc directly, since going through WindowProc would come straight back here.
        WndProc(message);
        return;
    }
    message.Result = 0;
    HandleShellDrop(this, reinterpret_cast<HDROP>(message.WParam));
}
