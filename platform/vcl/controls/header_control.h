#pragma once
// THeaderControl: a row of captioned sections side by side from the left. The user drags a
// section's right edge to resize it within its MinWidth and MaxWidth; every width the drag
// gives fires OnSectionResize.
//
// Threads: the UI thread only.
#include <memory>
#include <vector>

#include "controls.h"

class THeaderControl;

class THeaderSection {
public:
    static constexpr int kWidthLimit = 10000;

    THeaderSection(const THeaderSection&) = delete;
    THeaderSection& operator=(const THeaderSection&) = delete;

    const AnsiString& Text() const { return text_; }
    void SetText(const AnsiString& text);
    int Width() const { return width_; }
    // Kept within MinWidth..MaxWidth.
    void SetWidth(int width);
    int MinWidth() const { return minWidth_; }
    // At least 0 and at most MaxWidth; the width follows.
    void SetMinWidth(int width);
    int MaxWidth() const { return maxWidth_; }
    // At least MinWidth and at most 10000; the width follows.
    void SetMaxWidth(int width);
    int Index() const;
    // Client x of the left and right edges.
    int Left() const;
    int Right() const { return Left() + width_; }

private:
    friend class THeaderSections;
    explicit THeaderSection(THeaderControl* header) : header_(header) {}

    THeaderControl* header_;
    AnsiString text_;
    int width_ = 50;
    int minWidth_ = 0;
    int maxWidth_ = kWidthLimit;
};

// The sections of a header; it owns them.
class THeaderSections {
public:
    explicit THeaderSections(THeaderControl* header) : header_(header) {}
    THeaderSections(const THeaderSections&) = delete;
    THeaderSections& operator=(const THeaderSections&) = delete;

    // A new last section, 50 wide.
    THeaderSection* Add();
    void Clear();
    void Delete(int index);
    int Count() const { return static_cast<int>(sections_.size()); }
    // Null out of range.
    THeaderSection* Items(int index) const;

private:
    friend class THeaderSection;
    THeaderControl* header_;
    std::vector<std::unique_ptr<THeaderSection>> sections_;
};

using TSectionNotifyEvent = std::function<void(THeaderControl* HeaderControl, THeaderSection* Section)>;

class THeaderControl : public TCustomControl {
public:
    // How far from a section's right edge a press still takes the edge.
    static constexpr int kGrip = 3;

    explicit THeaderControl(TComponent* AOwner);
    AnsiString ClassName() const override { return "THeaderControl"; }

    THeaderSections* Sections() { return &sections_; }
    // The section whose right edge lies within kGrip of x (the last such), or null.
    THeaderSection* SectionEdgeAt(int x) const;

    TSectionNotifyEvent OnSectionResize;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    friend class THeaderSection;
    friend class THeaderSections;
    THeaderSections sections_{this};
    THeaderSection* tracked_ = nullptr;
    int trackOffset_ = 0;  // the press's distance from the right edge
};
