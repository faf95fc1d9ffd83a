#pragma once
// TTransparentArrow: an arrow between two points over its parent. Its window is cut to the
// arrow with a window region (two end squares, a band with two barbs on each side, and an
// optional centre picture with an activity meter), so that everything around it stays visible
// and reachable. The user drags the ends; an end-point checker of the owner decides where a
// dropped end lands, and the end then fades from dark up to lime (accepted) or red (refused)
// over the owner's DoTick calls. The control keeps itself sized to the arrow's bounding box.
//
// End points and outlines are held in the control's client coordinates; every drawing and
// region adds a margin of 3 pixels, and the window is 3 pixels wider and higher than the box.
//
// The control handles its mouse messages itself: it raises OnMouseDown and OnSetFocus, never
// OnMouseMove, OnMouseUp, OnClick or OnDblClick.
//
// Threads: the UI thread only; the owner calls DoTick on it.
#include <functional>

#include "platform/vcl/controls/panel.h"

class TImage;
class TPopupMenu;
class TTransparentArrow;

// Decides where a dragged end of an arrow may land; the owner attaches one.
class TArrowEndPointChecker {
public:
    virtual ~TArrowEndPointChecker() = default;
    // (x, y): the point asked about, in the parent's client coordinates. query is true while
    // the end is dragged over it and false at the drop. True accepts; then (newX, newY) is
    // where a dropped end goes.
    virtual bool CheckEndPoint(TTransparentArrow* arrow, int x, int y, int& newX, int& newY, bool query) = 0;
};

using TArrowFocusEvent = std::function<void(TObject* Sender, bool is)>;

class TTransparentArrow : public TCustomPanel {
public:
    static constexpr int kOutlinePoints = 17;
    static constexpr int kMargin = 3;

    // An end point in client coordinates without the margin; R is half the end square's side.
    struct TArrowPoint {
        int X;
        int Y;
        int R;
    };

    explicit TTransparentArrow(TComponent* AOwner);
    ~TTransparentArrow() override;
    AnsiString ClassName() const override { return "TTransparentArrow"; }
    void SetParent(TWinControl* parent) override;

    // Places the arrow between two points of the parent's client area.
    void SetPos(int x1, int y1, int x2, int y2);
    // Keeps the stored end points inside the parent (nothing without one).
    void CheckValids();
    // Lays the arrow out again from the stored end points, then draws it.
    void RefreshAndRedraw();

    // The end points in the parent's coordinates; setting one lays the arrow out again.
    int GetX1() const { return start_.X + Left(); }
    int GetY1() const { return start_.Y + Top(); }
    int GetX2() const { return end_.X + Left(); }
    int GetY2() const { return end_.Y + Top(); }
    void SetX1(int value);
    void SetY1(int value);
    void SetX2(int value);
    void SetY2(int value);

    // Half-height of the barbs (no lower limit).
    int arrowWidth() const { return arrowWidth_; }
    void SetArrowWidth(int value);
    // Half-width of the band; 0 derives it from arrowWidth. Negative values become 0.
    int arrowLineWidth() const { return arrowLineWidth_; }
    void SetArrowLineWidth(int value);
    // Widths of the centre line, normally and while the arrow is hot; negative values become 0.
    int InternalLineWidth() const { return internalLineWidth_; }
    int InternalLineFocusedWidth() const { return internalLineFocusedWidth_; }
    void SetInternalLineWidth(int value);
    void SetInternalLineFocusedWidth(int value);

    // The end under the pointer: 0 start, 1 end, -1 none.
    int FocusedPoint() const { return focusedPoint_; }
    void SetFocusedPoint(int index);
    bool HotFocused() const { return hot_; }
    void SetHotFocused(bool value);
    TArrowFocusEvent OnSetFocus;

    // A strip of 8 x 8 cells for the end squares: the cell at x 0, or at x 16 for the end
    // under the pointer. Setting one stops the colour fade (Animated is on exactly without).
    TImage* PointImages() const { return pointImages_; }
    void SetPointImages(TImage* image);
    TImage* CenterImage() const { return centerImage_; }
    TImage* CenterImageMuted() const { return centerImageMuted_; }
    void SetCenterImage(TImage* image);
    void SetCenterImageMuted(TImage* image);
    // Whether the centre picture and the meter are shown.
    bool NeedCenter() const { return needCenter_; }
    void SetNeedCenter(bool value);
    // Shows CenterImageMuted instead of CenterImage.
    bool Muted() const { return muted_; }
    void SetMuted(bool value);
    // The menus of right presses on the start and on the end point; elsewhere PopupMenu.
    TPopupMenu* PopupMenu1() const { return popupMenu1_; }
    TPopupMenu* PopupMenu2() const { return popupMenu2_; }
    void SetPopupMenu1(TPopupMenu* menu);
    void SetPopupMenu2(TPopupMenu* menu);

    // The meter's level, 0..1, held as a 32-bit float. A level above 1 latches the overload
    // indicator, which nothing clears. Only the meter is redrawn.
    float ActivityLevel() const { return activityLevel_; }
    void SetActivityLevel(float value);
    bool OverloadLatched() const { return overload_; }

    // The colour fade of the ends runs on DoTick while set.
    bool Animated = false;

    // Pens and brushes; a new setting is taken over whole and the arrow redrawn.
    const TPen& Pen() const { return pen_; }
    const TBrush& Brush() const { return brush_; }
    const TPen& Pen1() const { return pen1_; }
    const TBrush& Brush1() const { return brush1_; }
    const TPen& Pen2() const { return pen2_; }
    const TBrush& Brush2() const { return brush2_; }
    const TPen& PenFocus() const { return penFocus_; }
    const TPen& PenActivity() const { return penActivity_; }
    const TPen& PenPassivity() const { return penPassivity_; }
    void SetPen(const TPen& value) { SetStyle(pen_, value); }
    void SetBrush(const TBrush& value) { SetStyle(brush_, value); }
    void SetPen1(const TPen& value) { SetStyle(pen1_, value); }
    void SetBrush1(const TBrush& value) { SetStyle(brush1_, value); }
    void SetPen2(const TPen& value) { SetStyle(pen2_, value); }
    void SetBrush2(const TBrush& value) { SetStyle(brush2_, value); }
    void SetPen3(const TPen& value) { SetStyle(penFocus_, value); }
    void SetPenActivity(const TPen& value) { SetStyle(penActivity_, value); }
    void SetPenPassivity(const TPen& value) { SetStyle(penPassivity_, value); }

    // The checker asked about dropped ends (none by default; the owner keeps it alive).
    TArrowEndPointChecker* EndPointChecker() const { return checker_; }
    void SetEndPointChecker(TArrowEndPointChecker* checker) { checker_ = checker; }

    // One animation step, called by the owner: the colour fade and the meter's decay by 0.2.
    void DoTick();
    // Rebuilds the fade table of each end whose brush was given a new colour, then redraws.
    void StyleChanged();
    // The chosen ends start their fade from its darkest colour; animate turns Animated on.
    void PrepareTargetColors(bool start, bool end, bool animate);
    // One fade step of both ends.
    void DoColorTargeting();

    // Geometry, for the owner's drawing and for checks: the outline and the widened outline
    // in arrow coordinates (x along the arrow from the start point), the same rotated into
    // client coordinates, the end points and the centre rectangle (client coordinates).
    const POINT* Outline() const { return outline_; }
    const POINT* WideOutline() const { return wide_; }
    const POINT* RotatedOutline() const { return rotatedOutline_; }
    const POINT* RotatedWideOutline() const { return rotatedWide_; }
    const TArrowPoint& StartPoint() const { return start_; }
    const TArrowPoint& EndPoint() const { return end_; }
    const TRect& CenterRect() const { return centerRect_; }
    // The band's half-width as the outline uses it.
    int BandHalfWidth() const;
    // The fade table of an end (0 start, 1 end) and its current index.
    TColor FadeColor(int end, int index) const { return fade_[end][index]; }
    int FadeIndex(int end) const { return fadeIndex_[end]; }
    bool RegionValid() const { return regionValid_; }
    // The part the last press hit: 0 start, 1 centre, 2 end, 3 band.
    uint8_t PressedPart() const { return pressedPart_; }

protected:
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void WndProc(TMessage& message) override;
    void Paint() override;

private:
    void PlaceArrow(int x1, int y1, int x2, int y2);
    void CreateArrow(int length);
    void ApplyBoundRect(bool arrow, bool points);
    void UpdateTransparency(bool redraw);
    void DeleteRgnObject();
    void PaintStartPoint() { PaintPoint(0); }
    void PaintEndPoint() { PaintPoint(1); }
    void PaintPoint(int index);
    void PaintCenterPoint();
    void UpdateActivity();
    // The cell of PointImages for a point.
    TRect FillPRect(int index) const;
    // Runs a drawing on the window's DC when no paint has bound the canvas; nothing without a
    // shown window.
    template <typename F>
    void DrawNow(F draw);
    void DoSetMuted(bool value);
    void DoCheckThrowPoint(int x, int y);
    void DoPlaceEnd(int x, int y, int index);
    void SetCoordinate(int& coordinate, int value);
    void SetColour(TBrush& brush, TColor colour);
    void CreateDefaultColors();
    void RebuildFade(int end);
    template <typename T>
    void SetStyle(T& field, const T& value) {
        field.Assign(&value);
        StyleChanged();
    }
    TArrowPoint& Point(int index) { return index == 0 ? start_ : end_; }
    TBrush& PointBrush(int index) { return index == 0 ? brush1_ : brush2_; }
    bool CenterShown() const { return needCenter_ && shownCenter_; }

    void MouseMoveMessage(const TMessage& message);
    void MouseDownMessage(const TMessage& message);
    void MouseUpMessage(const TMessage& message);

    int internalLineWidth_ = 2;
    int internalLineFocusedWidth_ = 4;
    int arrowWidth_ = 8;
    int arrowLineWidth_ = 2;
    int focusedPoint_ = -1;
    TImage* pointImages_ = nullptr;
    TImage* centerImage_ = nullptr;
    TImage* centerImageMuted_ = nullptr;
    TImage* shownCenter_ = nullptr;
    TPopupMenu* popupMenu1_ = nullptr;
    TPopupMenu* popupMenu2_ = nullptr;
    float activityLevel_ = 0;
    bool needCenter_ = true;
    bool muted_ = false;
    TPen pen_, pen1_, pen2_, penFocus_, penActivity_, penPassivity_;
    TBrush brush_, brush1_, brush2_;

    TArrowPoint start_{5, 5, 4};
    TArrowPoint end_{25, 25, 4};
    POINT origin_{};
    POINT outline_[kOutlinePoints]{};
    POINT wide_[kOutlinePoints]{};
    POINT rotatedOutline_[kOutlinePoints]{};
    POINT rotatedWide_[kOutlinePoints]{};
    TRect centerRect_{};
    HRGN endsRegion_ = nullptr;
    HRGN bandRegion_ = nullptr;
    bool regionValid_ = false;

    bool hot_ = false;
    bool overload_ = false;
    bool dragging_ = false;
    int dragIndex_ = 0;
    uint8_t pressedPart_ = 3;  // 0 start, 1 centre, 2 end, 3 band
    HWND previousCapture_ = nullptr;
    bool inColourUpdate_ = false;
    TColor fade_[2][16]{};
    int fadeIndex_[2]{};
    TArrowEndPointChecker* checker_ = nullptr;
};
