#pragma once
// TSpeedButton: a windowless button that can stay down. Buttons of one parent with the
// same non-zero GroupIndex form a group in which at most one is down; without AllowAllUp a
// group keeps one down once one is. Each press released on the button clicks it, however
// quickly it follows the one before.
//
// Threads: the UI thread only.
#include "controls.h"

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    AnsiString ClassName() const override { return "TSpeedButton"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    int GroupIndex() const { return groupIndex_; }
    // Joins another group; a button that is down stays down and raises the others there.
    void SetGroupIndex(int index);
    // Shared by the whole group: setting it sets it on every button of the group.
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool allow);
    bool Down() const { return down_; }
    // Ignored outside a group, and for raising the down button of a group without AllowAllUp.
    // Putting one down raises the rest of its group.
    void SetDown(bool down);
    // Drawn pressed: down, or held under the mouse.
    bool Pressed() const { return down_ || (held_ && inside_); }
    // A picture drawn centred on the face under the caption, greyed while the button is
    // disabled; not owned.
    TBitmap* Glyph = nullptr;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;

private:
    template <typename F>
    void ForEachInGroup(F f);
    AnsiString caption_;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool down_ = false;
    bool held_ = false;
    bool inside_ = false;
};
