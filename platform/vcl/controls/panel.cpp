/*
 * Draws a panel as nested frames around a filled face with a caption, and reports the same frames
 * as the inset for child controls. Frame3D does the drawing and shrinks the rectangle it is given,
 * so Paint hands one rectangle from frame to frame, outside in, and what is left is the face.
 * AdjustClientRect adds up the same widths without drawing, so the two have to change together.
 */
#include "panel.h"
#include "platform/vcl/core/type_info.h"

namespace {
constexpr TColor kDarkShadow = SystemColor(21);  // COLOR_3DDKSHADOW
constexpr TColor kLight = SystemColor(22);       // COLOR_3DLIGHT
}  // namespace

// Right and Bottom step in by one because lines are drawn on pixels while a rectangle's far edges
// lie outside it; they step back at the end. A 10 by 10 rect at 0,0 with width 1 draws on 0 and 9
// and comes back as 1,1,9,9. Width 0 draws nothing and leaves rect as it was.
void Frame3D(TCanvas& canvas, TRect& rect, TColor top, TColor bottom, int width) {
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    --rect.Bottom;
    --rect.Right;
    for (; width > 0; --width) {
        POINT upper[] = {{rect.Left, rect.Bottom}, {rect.Left, rect.Top}, {rect.Right, rect.Top}};
        canvas.Pen.Color = top;
        canvas.Polyline(upper, 3);
        // A polyline leaves out its last pixel, so running to Left - 1 is what paints the bottom
        // left corner, in the bottom colour.
        POINT lower[] = {{rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left - 1, rect.Bottom}};
        canvas.Pen.Color = bottom;
        canvas.Polyline(lower, 3);
        rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
    ++rect.Bottom;
    ++rect.Right;
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    ControlStyle |= csOpaque;
}

void TCustomPanel::Changed() {
    // Widths and bevels alter the inset of AdjustClientRect, so aligned children need new places
    // as well as a repaint.
    Realign();
    Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& rect) const {
    // With a 2 pixel edge, a border of 3 and both bevels 2 wide, the inset is 2 + 3 + 2 + 2 = 9.
    int inset = EdgeWidth() + borderWidth_ + (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
    rect = {rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
}

void TCustomPanel::Paint() {
    TCanvas& c = *Canvas();
    TRect rect = ClientRect();
    if (EdgeWidth() == 2) {
        Frame3D(c, rect, clBtnShadow, clBtnHighlight, 1);
        Frame3D(c, rect, kDarkShadow, kLight, 1);
    } else if (EdgeWidth() == 1) {
        Frame3D(c, rect, clBlack, clBlack, 1);
    }
    auto bevel = [&](TPanelBevel b) {
        if (b == bvNone) return;
        bool raised = b == bvRaised;
        Frame3D(c, rect, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, bevelWidth_);
    };
    bevel(bevelOuter_);
    // The border between the bevels is a frame in the face colour; drawing it also moves rect
    // inward for the inner bevel.
    Frame3D(c, rect, Color(), Color(), borderWidth_);
    bevel(bevelInner_);
    c.Brush.Color = Color();
    c.Brush.Style = bsSolid;
    c.FillRect(rect);
    if (Caption.str().empty()) return;
    c.Font = *Font();
    c.Brush.Style = bsClear;
    const int width = c.TextWidth(Caption);
    int x = Alignment == taLeftJustify    ? rect.Left
            : Alignment == taRightJustify ? rect.Right - width
                                          : (rect.Left + rect.Right - width) / 2;
    int y = (rect.Top + rect.Bottom - c.TextHeight(Caption)) / 2;
    c.TextRect(rect, x, y, Caption);
}

void TCustomPanel::PublishProperties(std::vector<PPropInfo>& list) const {
    TCustomControl::PublishProperties(list);
    static const TPropInfo table[] = {
        {"Caption", tkLString, [](const TObject* o) { return static_cast<const TCustomPanel*>(o)->Caption; },
         [](TObject* o, const AnsiString& v) {
             auto* panel = static_cast<TCustomPanel*>(o);
             panel->Caption = v;
             // Caption is a plain field, so the repaint has to be asked for here.
             panel->Invalidate();
         }},
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}
