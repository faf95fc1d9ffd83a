/*
 * Keeps a row of sections whose edges come from adding up widths, lets the mouse drag an edge, and
 * paints the row. No position is stored: Left sums the widths before a section, so a changed width
 * shifts the sections after it at once. A left press puts the section in tracked_, moves resize it
 * through the clamping SetWidth, and the release lets go. Removing the tracked section clears
 * tracked_ first, so a drag cannot go on with a destroyed one.
 */
#include "header_control.h"

#include <algorithm>

#include "panel.h"

void THeaderSection::SetText(const AnsiString& text) {
    text_ = text;
    header_->Invalidate();
}

void THeaderSection::SetWidth(int width) {
    width_ = std::clamp(width, minWidth_, maxWidth_);
    header_->Invalidate();
}

void THeaderSection::SetMinWidth(int width) {
    // The cap at maxWidth_ keeps 0 <= minWidth_ <= maxWidth_, which std::clamp in SetWidth needs:
    // its result is undefined when the bounds cross.
    minWidth_ = std::clamp(width, 0, maxWidth_);
    SetWidth(width_);
}

void THeaderSection::SetMaxWidth(int width) {
    maxWidth_ = std::clamp(width, minWidth_, kWidthLimit);
    SetWidth(width_);
}

int THeaderSection::Index() const {
    const auto& all = header_->sections_.sections_;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == this) return static_cast<int>(i);
    return -1;
}

int THeaderSection::Left() const {
    int left = 0;
    for (const auto& s : header_->sections_.sections_) {
        if (s.get() == this) break;
        left += s->width_;
    }
    return left;
}

THeaderSection* THeaderSections::Add() {
    sections_.push_back(std::unique_ptr<THeaderSection>(new THeaderSection(header_)));
    header_->Invalidate();
    return sections_.back().get();
}

void THeaderSections::Clear() {
    header_->tracked_ = nullptr;
    sections_.clear();
    header_->Invalidate();
}

void THeaderSections::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    if (header_->tracked_ == Items(index)) header_->tracked_ = nullptr;
    sections_.erase(sections_.begin() + index);
    header_->Invalidate();
}

THeaderSection* THeaderSections::Items(int index) const {
    return index >= 0 && index < Count() ? sections_[static_cast<size_t>(index)].get() : nullptr;
}

THeaderControl::THeaderControl(TComponent* AOwner) : TCustomControl(AOwner) {
    ControlStyle |= csOpaque;
    SetBounds(0, 0, 170, 17);
}

THeaderSection* THeaderControl::SectionEdgeAt(int x) const {
    THeaderSection* found = nullptr;
    for (int i = 0; i < sections_.Count(); ++i) {
        THeaderSection* s = sections_.Items(i);
        // The last match wins, so a section shrunk to 0 can be pulled open again: with widths 50
        // and 0 both edges lie at 50 and the second section is returned.
        if (x >= s->Right() - kGrip && x <= s->Right() + kGrip) found = s;
    }
    return found;
}

void THeaderControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        tracked_ = SectionEdgeAt(x);
        // Keeps the edge from jumping to the pointer: a press at 52 on an edge at 50 stores 2, and
        // a move to 72 then gives the first section 72 - 2 - 0 = 70.
        if (tracked_) trackOffset_ = x - tracked_->Right();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void THeaderControl::MouseMove(TShiftState shift, int x, int y) {
    if (tracked_) {
        const int before = tracked_->Width();
        tracked_->SetWidth(x - trackOffset_ - tracked_->Left());
        // Compared after the clamping, so a pull beyond a limit fires nothing while the width
        // stays put.
        if (tracked_->Width() != before && OnSectionResize) OnSectionResize(this, tracked_);
    }
    Cursor = tracked_ || SectionEdgeAt(x) ? crHSplit : crDefault;
    TCustomControl::MouseMove(shift, x, y);
}

void THeaderControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) tracked_ = nullptr;
    TCustomControl::MouseUp(button, shift, x, y);
}

void THeaderControl::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    c.Font = *Font();
    for (int i = 0; i < sections_.Count(); ++i) {
        const THeaderSection* s = sections_.Items(i);
        TRect face{s->Left(), 0, s->Right(), Height()};
        Frame3D(c, face, clBtnHighlight, clBtnShadow, 1);
        c.TextRect(face, face.Left + 3, face.Top + 1, s->Text());
    }
}
