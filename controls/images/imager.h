#pragma once
// TImager: a panel that paints a picture (tiled, placed by hand, stretched or not at all),
// optionally with a one-pixel border, and can act as an image push button, a toggle or a
// member of a radio group. It renders through an off-screen back buffer by default and
// re-renders only when its look changed; a Transparent child takes its background from a
// parent TImager's back buffer. Files dropped from the shell reach two events.
//
// Its paint replaces the panel's entirely: bevels and border width only shrink the area in
// which aligned children are placed.
//
// Threads: the UI thread only.
#include <functional>
#include <memory>

#include "reload_images_message.h"
#include "foundation/obj_list.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/core/wide_string.h"

class TImage;

enum TImagerShowMode { tismTile, tismManualPos, tismStretch, tismNone };
enum TImagerBreakLineType { ibltVert, ibltHorz, ibltNone };

class TImager;
using TImagerUpdrawEvent = std::function<void(TObject* Sender, TBitmap* targBmp, TBitmap* originalBk)>;
using TImagerAcceptFileEvent = std::function<void(TImager* Sender, const WideString& fname)>;
using TImagerAcceptFilesEvent = std::function<void(TImager* Sender, POINT pt, FOBJLIST<WideString>& fnames)>;

class TImager : public TCustomPanel {
public:
    explicit TImager(TComponent* AOwner);
    ~TImager() override;
    AnsiString ClassName() const override { return "TImager"; }

    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor value) { Store(bkColor_, value); }
    float XImagePos() const { return xImagePos_; }
    void SetXImagePos(float value) { Store(xImagePos_, value); }
    float YImagePos() const { return yImagePos_; }
    void SetYImagePos(float value) { Store(yImagePos_, value); }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value) { Store(groupIndex_, value); }
    bool WallPaperMode() const { return wallPaperMode_; }
    void SetWallPaperMode(bool value) { Store(wallPaperMode_, value); }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value) { Store(transparent_, value); }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor value) { Store(borderColor_, value); }
    TColor HoverColor() const { return hoverColor_; }
    void SetHoverColor(TColor value) { Store(hoverColor_, value); }
    bool IsButton() const { return isButton_; }
    void SetIsButton(bool value) { Store(isButton_, value); }
    bool CreateRenderSaveImage() const { return createRenderSaveImage_; }
    void SetCreateRenderSaveImage(bool value) { Store(createRenderSaveImage_, value); }
    bool VertStretch() const { return vertStretch_; }
    void SetVertStretch(bool value) { Store(vertStretch_, value); }
    bool HorzStretch() const { return horzStretch_; }
    void SetHorzStretch(bool value) { Store(horzStretch_, value); }
    TImagerShowMode ImagerShowMode() const { return showMode_; }
    void SetImagerShowMode(TImagerShowMode value) { Store(showMode_, value); }
    TImagerBreakLineType BreakLineType() const { return breakLineType_; }
    void SetBreakLineType(TImagerBreakLineType value) { Store(breakLineType_, value); }
    bool UseBackBuffer() const { return useBackBuffer_; }
    // Turning it off also frees the back buffer and the render-save copy.
    void SetUseBackBuffer(bool value);

    // The own picture; null once none was assigned.
    TPicture* Picture() const { return picture_.get(); }
    // A picture is copied into the own one; null leaves the control without a picture.
    void SetPicture(const TPicture* picture);
    // When set, its picture is shown instead of Picture (and ExternalDownImage's while Down).
    TImage* ExternalImage() const { return externalImage_; }
    void SetExternalImage(TImage* image) { SetImageReference(externalImage_, image); }
    TImage* ExternalDownImage() const { return externalDownImage_; }
    void SetExternalDownImage(TImage* image) { SetImageReference(externalDownImage_, image); }

    // Button states. Down and AllowAllUp follow the group rules; SetsDown does not.
    bool GetDown() const { return (bits_ & kDown) != 0; }
    void SetDown(bool value);
    bool GetAllowAllUp() const { return (bits_ & kAllowAllUp) != 0; }
    void SetAllowAllUp(bool value);
    bool GetDownAcceptPress() const { return (bits_ & kDownAcceptPress) != 0; }
    void SetDownAcceptPress(bool value) { SetBit(kDownAcceptPress, value); }
    void SetsDown(bool value);
    bool Pressed() const { return (bits_ & kPressed) != 0; }
    bool Hovered() const { return (bits_ & kHover) != 0; }
    // Releases the other down members of the group (same owner, parent and GroupIndex);
    // false when one stays down or the control is in no group.
    bool CheckGroupPushing();

    // Renders onto canvas, or into the back buffer when canvas is null.
    void DrawImage(TCanvas* canvas);
    // OnUpdraw, then the back buffer at (0, 0) of canvas.
    void ShowImage(TCanvas* canvas);
    // Copies the back buffer into the render-save copy.
    void CreateRenderSave();
    // Null until first rendered into / saved.
    TBitmap* BackBuffer() const { return backBuffer_ ? backBuffer_.get() : nullptr; }
    TBitmap* RenderSave() const { return renderSave_ ? renderSave_.get() : nullptr; }
    bool NeedsRedraw() const { return redraw_; }

    // Shell drops: the window procedure takes WM_DROPFILES, the window accepts files or not.
    void SignalizeCanFileDragAccept(bool accept);
    void SubClassWndProcDragAccept(TMessage& message);

    TImagerUpdrawEvent OnUpdraw;
    TNotifyEvent OnButtonPress;
    TImagerAcceptFileEvent OnNotifyAcceptFile;
    TImagerAcceptFilesEvent OnNotifyAcceptFiles;

protected:
    void Paint() override;
    void Resize() override;
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    enum : unsigned { kPressed = 1, kHover = 2, kDown = 4, kDownAcceptPress = 8, kAllowAllUp = 16 };

    template <class T>
    void Store(T& field, T value) {
        if (field == value) return;
        field = value;
        LookChanged();
    }
    void LookChanged();
    void SetBit(unsigned bit, bool value);
    void SetImageReference(TImage*& slot, TImage* image);
    void PictureChanged();
    void MouseLeft();
    // The picture drawn now; null when there is none (or it is empty).
    TBitmap* ShownBitmap(bool allowDownImage) const;
    void Tile(TCanvas& canvas, TBitmap& bitmap);
    void DrawManual(TCanvas& canvas, TBitmap& bitmap);
    void DrawBreakLines(TCanvas& canvas, TBitmap& bitmap, const TRect& picture);
    void DrawFrames(TCanvas& canvas);
    TBitmap& RequireBackBuffer();

    TColor bkColor_ = clNone;
    float xImagePos_ = 0.5f;
    float yImagePos_ = 0.5f;
    int groupIndex_ = 0;
    bool wallPaperMode_ = false;
    bool transparent_ = false;
    TColor borderColor_ = clNone;
    TColor hoverColor_ = clNone;
    bool isButton_ = false;
    bool createRenderSaveImage_ = false;
    bool vertStretch_ = false;
    bool horzStretch_ = false;
    bool useBackBuffer_ = true;
    TImagerShowMode showMode_ = tismStretch;
    TImagerBreakLineType breakLineType_ = ibltNone;
    std::unique_ptr<TPicture> picture_;
    TImage* externalImage_ = nullptr;
    TImage* externalDownImage_ = nullptr;
    std::unique_ptr<TBitmap> backBuffer_;
    bool backBufferSized_ = false;
    std::unique_ptr<TBitmap> renderSave_;
    bool redraw_ = true;
    unsigned bits_ = 0;
};
