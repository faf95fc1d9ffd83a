#pragma once
// TSplitter: a thin bar beside an aligned control that the mouse drags to resize that control
// live. TPageControl and TTabSheet: pages in one area, chosen by tabs along the top.
//
// Threads: the UI thread only.
#include <vector>

#include "controls.h"

// The splitter resizes the visible control of its own alignment whose edge touches it. The
// control keeps at least MinSize pixels; OnMoved follows the release.
class TSplitter : public TGraphicControl {
public:
    explicit TSplitter(TComponent* AOwner);
    AnsiString ClassName() const override { return "TSplitter"; }
    int MinSize = 30;
    TNotifyEvent OnMoved;
    // The control the splitter resizes now, or null.
    TControl* ResizedControl() const;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool Horizontal() const { return Align() == alTop || Align() == alBottom; }
    // A point of the splitter in its parent's coordinates, along the direction it moves.
    int ParentAlong(int x, int y) const { return Horizontal() ? Top() + y : Left() + x; }
    TControl* resized_ = nullptr;
    int startAlong_ = 0;
    int startSize_ = 0;
};

class TPageControl;

// A page: its controls show while it is the active page.
class TTabSheet : public TCustomControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    AnsiString ClassName() const override { return "TTabSheet"; }
    TPageControl* PageControl() const { return pageControl_; }
    // Joins a page control (at the end of its pages) or leaves it (null).
    void SetPageControl(TPageControl* pageControl);
    AnsiString Caption;
    // A page without a visible tab cannot be chosen by the mouse.
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool visible);
    int PageIndex() const;

protected:
    void Paint() override;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

// Choosing a tab with the mouse makes its page active and fires OnChange; ActivePage set from
// code fires nothing.
class TPageControl : public TCustomControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    AnsiString ClassName() const override { return "TPageControl"; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(index); }
    TTabSheet* ActivePage() const { return active_; }
    // A page of another control, or null, leaves no page active.
    void SetActivePage(TTabSheet* page);
    // The client rectangle of a page's tab; empty for a page without a visible tab.
    TRect TabRect(int index);
    TNotifyEvent OnChange;

protected:
    void Paint() override;
    void AdjustClientRect(TRect& rect) const override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
};
