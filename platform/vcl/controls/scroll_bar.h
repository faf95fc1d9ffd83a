#pragma once
// TScrollBar: an arrow at each end and a thumb on the track between. The user's actions come
// to OnScroll first, which may change the position they lead to; Position then takes it, and
// OnChange follows every change of Position, from code too.
//   arrows: scLineUp / scLineDown by SmallChange, then scEndScroll at the release;
//   the track beside the thumb: scPageUp / scPageDown by LargeChange;
//   dragging the thumb: scTrack at each move, scPosition at the release, scEndScroll;
//   keys: arrows, PgUp / PgDn, Home (scTop) and End (scBottom).
// Held arrows do not repeat.
//
// Threads: the UI thread only.
#include "controls.h"

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TScrollBar : public TCustomControl {
public:
    explicit TScrollBar(TComponent* AOwner);
    AnsiString ClassName() const override { return "TScrollBar"; }

    TScrollBarKind Kind() const { return kind_; }
    // Swaps width and height when the kind changes.
    void SetKind(TScrollBarKind kind);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    int PageSize() const { return pageSize_; }
    // Max below Min counts as Min; the position is kept within MaxPosition().
    void SetParams(int position, int min, int max);
    void SetMin(int min) { SetParams(position_, min, max_); }
    void SetMax(int max) { SetParams(position_, min_, max); }
    void SetPosition(int position) { SetParams(position, min_, max_); }
    // Clamped to 0 … Max − Min + 1.
    void SetPageSize(int pageSize);
    // The largest position: Max − PageSize + 1 with a page, else Max.
    int MaxPosition() const;
    int SmallChange = 1;
    int LargeChange = 1;

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

    // Geometry in client coordinates along the bar: the arrows' length and the thumb's span.
    int ArrowLength() const;
    void ThumbSpan(int& start, int& end) const;

protected:
    virtual void Change();
    virtual void Scroll(TScrollCode code, int& position);
    void Paint() override;
    void DefaultHandler(TMessage& message) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // OnScroll, then the position it leaves.
    void DoScroll(TScrollCode code, int position);
    int Length() const { return kind_ == sbHorizontal ? Width() : Height(); }
    int Thickness() const { return kind_ == sbHorizontal ? Height() : Width(); }
    // The position whose thumb starts at a point along the bar.
    int PositionAtThumbStart(int start) const;

    TScrollBarKind kind_ = sbHorizontal;
    int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
    bool tracking_ = false;
    bool stepping_ = false;  // an arrow or the track is held: scEndScroll at the release
    int grab_ = 0;           // where in the thumb it was taken
    int trackPosition_ = 0;
};
