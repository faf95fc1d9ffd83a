/*
 * Draws and drives two controls: a bar that resizes its neighbour by mouse, and a tabbed page
 * area. A splitter drag is one sequence: MouseDown notes the neighbour and its size, MouseMove
 * computes each new size from those notes, and MouseUp ends the drag and reports it. Pages join
 * and leave through TTabSheet::SetPageControl, which keeps the page's back pointer and the page
 * control's list in step. SetActivePage decides which page shows, while painting and mouse hits
 * both take tab positions from TabRect.
 */
#include "extctrls.h"

#include <algorithm>

#include "control_parts.h"
#include "panel.h"

namespace {
constexpr int kTabHeight = 20;
// Added once to the caption's width; Paint starts the text half of it, 6 pixels, inside the tab.
constexpr int kTabPadding = 12;
constexpr int kPageEdge = 2;

// Right and Bottom are outside, so a point on the edge two tabs share belongs to the right one
// only.
bool IsOn(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }
}  // namespace

// ---- TSplitter ----

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetAlign(alLeft);
    SetBounds(0, 0, 3, 100);
    Cursor = crHSplit;
}

TControl* TSplitter::ResizedControl() const {
    if (!Parent()) return nullptr;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        TControl* c = Parent()->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align()) continue;
        const TRect b = c->BoundsRect();
        // The edges must meet exactly. For alLeft, a control ending at 100 matches a splitter
        // whose Left is 100, not one at 101.
        const bool touches = Align() == alLeft     ? b.Right == Left()
                             : Align() == alRight  ? b.Left == Left() + Width()
                             : Align() == alTop    ? b.Bottom == Top()
                             : Align() == alBottom ? b.Top == Top() + Height()
                                                   : false;
        if (touches) return c;
    }
    return nullptr;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        resized_ = ResizedControl();
        // Kept in the parent's coordinates because the splitter itself moves during the drag,
        // which shifts its own x and y.
        startAlong_ = ParentAlong(x, y);
        if (resized_) startSize_ = Horizontal() ? resized_->Height() : resized_->Width();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
    if (resized_) {
        const int delta = ParentAlong(x, y) - startAlong_;
        const bool grows = Align() == alLeft || Align() == alTop;
        // Always counted from the size at the press, so rounding to MinSize does not add up. With
        // startSize_ 100 and delta 20, alLeft gives 120 and alRight gives 80; delta -90 on alLeft
        // gives MinSize, 30 by default.
        const int size = std::max(startSize_ + (grows ? delta : -delta), MinSize);
        if (Horizontal()) resized_->SetHeight(size);
        else resized_->SetWidth(size);
        // The parent places the splitter again; the start keeps its meaning in its coordinates.
    }
    TGraphicControl::MouseMove(shift, x, y);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const bool moved = button == mbLeft && resized_;
    // Cleared before the handlers run, so OnMoved finds no drag in progress; moved keeps the
    // answer for the test below.
    if (button == mbLeft) resized_ = nullptr;
    TGraphicControl::MouseUp(button, shift, x, y);
    if (moved && OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
}

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
    ControlStyle |= csOpaque;
    // A page stays hidden until SetActivePage shows it.
    SetVisible(false);
}

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* pageControl) {
    if (pageControl == pageControl_) return;
    // The old control drops the page first. The new pointer must then be set before InsertPage,
    // since SetActivePage refuses a page whose pageControl_ is another control.
    if (pageControl_) pageControl_->RemovePage(this);
    pageControl_ = pageControl;
    if (pageControl) pageControl->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool visible) {
    tabVisible_ = visible;
    if (pageControl_) pageControl_->Invalidate();
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
}

// ---- TPageControl ----

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
    TabStop = true;
    ControlStyle |= csOpaque;
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // A page destroyed later would otherwise call RemovePage on a page control that is gone.
    for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    page->SetParent(this);
    page->SetAlign(alClient);
    // The first page to join becomes active, without OnChange.
    if (!active_) SetActivePage(page);
    Invalidate();
}

void TPageControl::RemovePage(TTabSheet* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (active_ == page) {
        active_ = nullptr;
        // The page has left pages_ already, so front is one that stays: with A, B and C, removing
        // an active B activates A.
        SetActivePage(pages_.empty() ? nullptr : pages_.front());
    }
    if (page->Parent() == this && !(page->ComponentState() & csDestroying)) page->SetParent(nullptr);
    Invalidate();
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page && page->pageControl_ != this) page = nullptr;
    if (page == active_) return;
    if (active_) active_->Hide();
    active_ = page;
    if (page) {
        page->Show();
        page->BringToFront();
    }
    Invalidate();
}

void TPageControl::AdjustClientRect(TRect& rect) const {
    // A rectangle of {0, 0, 289, 193} becomes {2, 22, 287, 191}, below the tabs and inside the
    // frame.
    rect = {rect.Left + kPageEdge, rect.Top + kTabHeight + kPageEdge, rect.Right - kPageEdge, rect.Bottom - kPageEdge};
}

// Walks the tabs from the left, since each starts where the last visible one ended. Captions 40
// and 50 pixels wide give {2, 0, 54, 20} and {54, 0, 116, 20}. Hidden tabs take no room.
TRect TPageControl::TabRect(int index) {
    int x = kPageEdge;
    for (int i = 0; i < PageCount(); ++i) {
        if (!pages_[i]->TabVisible()) {
            if (i == index) return {};
            continue;
        }
        const int width = MeasureText(*Font(), pages_[i]->Caption).cx;
        const TRect r{x, 0, x + width + kTabPadding, kTabHeight};
        if (i == index) return r;
        x = r.Right;
    }
    return {};
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        TTabSheet* chosen = nullptr;
        for (int i = 0; i < PageCount(); ++i)
            if (IsOn(TabRect(i), x, y)) chosen = pages_[i];
        if (chosen && chosen != active_) {
            SetActivePage(chosen);
            if (OnChange) OnChange(this);
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TPageControl::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    c.Font = *Font();
    TRect body{0, kTabHeight, Width(), Height()};
    Frame3D(c, body, clBtnHighlight, clBtnShadow, 1);
    for (int i = 0; i < PageCount(); ++i) {
        TRect tab = TabRect(i);
        if (tab.Right <= tab.Left) continue;
        const bool active = pages_[i] == active_;
        if (!active) tab.Top += 2;
        // The active tab reaches one pixel lower than the rest, over the first row of the body
        // frame drawn before it.
        TRect edge{tab.Left, tab.Top, tab.Right, tab.Bottom + (active ? 1 : 0)};
        Frame3D(c, edge, clBtnHighlight, clBtnShadow, 1);
        c.Brush.Color = Color();
        c.FillRect(edge);
        // The caption is drawn without a background; the solid style must return for the next
        // tab's FillRect.
        c.Brush.Style = bsClear;
        c.TextOut(tab.Left + kTabPadding / 2, tab.Top + 3, pages_[i]->Caption);
        c.Brush.Style = bsSolid;
    }
}
