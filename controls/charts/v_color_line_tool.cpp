/*
 * Paints a vertical marker line on a chart with its pictures, texts and shaded range, and decides
 * where the mouse can grab it. ChartEvent paints on the chart's internal canvas: decorations
 * first, then the line over them. Any other canvas gets the bare line, which is how the dragged
 * line is drawn. Clicked serves as the hit test for the hover cursor, while presses and drags go
 * on to the base class.
 */
#include "v_color_line_tool.h"

#include "platform/chart/chart.h"
#include "platform/chart/chart_axis.h"
#include "platform/chart/chart_gradient.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr TColor kShadeColor = 9412011;
constexpr int kShadeTransparency = 80;
}  // namespace

void vColorLineTool::ChartEvent(TChartToolEvent event) {
    (void)event;
    if (!Pen.Visible || !ParentChart()) return;
    DrawColorLine(*ParentChart()->GetInternalCanvas(), false);
}

void vColorLineTool::DrawColorLine(TCanvas& canvas, bool back) {
    (void)back;
    TCustomChart* chart = ParentChart();
    if (!Axis || !chart || !Axis->Horizontal) return;
    // The clamped value is written back to the tool, so painting can change Value; it must happen
    // before LinePosition turns Value into a pixel.
    if (!NoLimitDrag) Value = LimitValue(Value);
    const int x = LinePosition();
    if (&canvas != chart->GetInternalCanvas()) {  // the dragged line, drawn not-xor
        DrawLineBody(canvas, x, false);
        return;
    }
    if (Dragging() && !DragRepaint) return;
    DrawDecorations(canvas, x, true);
    DrawLineBody(canvas, x, true);
}

void vColorLineTool::DrawLineBody(TCanvas& canvas, int x, bool withPicture) {
    const TRect r = ParentChart()->ChartRect();
    // A dimmed line without thinWhenDimmed draws no stroke, yet its bottom picture below is still
    // painted. The dimmed look overrides the canvas pen after the copy, so the tool's own Pen
    // keeps its settings.
    if (!dimmed || thinWhenDimmed) {
        canvas.Pen.Assign(&Pen);
        if (dimmed) {
            canvas.Pen.Width = 1;
            canvas.Pen.Color = clNavy;
            canvas.Pen.Style = psDot;
            canvas.Brush.Style = bsClear;
        }
        canvas.MoveTo(x, r.Top);
        canvas.LineTo(x, r.Bottom);
    }
    if (withPicture && bottomPicture) canvas.Draw(x - bottomPicture->Width() / 2, r.Bottom, *bottomPicture);
}

void vColorLineTool::DrawDecorations(TCanvas& canvas, int x, bool withTexts) {
    const TRect r = ParentChart()->ChartRect();
    if (!Dragging() && OnGetLabel) {
        AnsiString text;
        OnGetLabel(this, text);
        if (labelPicture) canvas.Draw(x - 5, r.Top, *labelPicture);
        if (withTexts) {
            canvas.Font.Size = -8;
            canvas.Brush.Style = bsClear;
            canvas.TextOut(x + 2, r.Top, text);
        }
    }
    if (!Dragging() && topPicture) canvas.Draw(x, r.Top, *topPicture);

    // The range is half open. With the line at 120 and the partner at 80, left is 80 and right is
    // 121, so both ends are covered. Without a partner it is one pixel wide.
    int left = x, right = x + 1;
    if (partner && partner->Axis) {
        const int other = partner->Axis->CalcPosValue(partner->Value);
        left = std::min(x, other);
        right = std::max(x, other) + 1;
    }
    // Clipping to the plot can leave right at or below left when the range lies wholly outside;
    // the fill is then skipped.
    left = std::max(left, static_cast<int>(r.Left));
    right = std::min(right, static_cast<int>(r.Right));
    if (shade && !dimmed && right > left && r.Bottom > r.Top) {
        if (blend) {
            FillBlended(canvas, {left, r.Top, right, r.Bottom}, kShadeColor, kShadeTransparency);
        } else {
            canvas.Brush.Style = bsSolid;
            canvas.Brush.Color = clNavy;
            canvas.FillRect({left, r.Bottom - 5, right, r.Bottom - 1});
        }
        canvas.Pen.Assign(&Pen);
    }

    if (!withTexts || label.IsEmpty()) return;
    // The text starts 2 px inside the range and needs start < right. A line without a partner has
    // right = x + 1, so it shows neither label nor caption.
    const int start = std::max(left, static_cast<int>(r.Left)) + 2;
    if (start >= right) return;
    canvas.Brush.Style = bsClear;
    canvas.Font.Name = "Tahoma";
    canvas.Font.Style = TFontStyles();
    canvas.Font.Size = -8;
    canvas.TextOut(start, r.Bottom - 13, label);
    if (!caption.IsEmpty()) canvas.TextOut(start, r.Top, caption);
}

bool vColorLineTool::Clicked(int x, int y) {
    TCustomChart* chart = ParentChart();
    if (!Axis || !chart) return false;
    if (!Axis->Horizontal) return TColorLineTool::Clicked(x, y);
    if (std::abs(x - LinePosition()) >= 3) return false;
    const TRect r = chart->ChartRect();
    const bool inStrip = y >= r.Bottom && y <= r.Bottom + stripHeight;
    // The condition groups as (belowOnly or dimmed) ? strip : plot height. With the area bottom at
    // 300 and stripHeight 15, the strip is y 300 to 315.
    if (belowOnly || dimmed ? inStrip : (y >= r.Top && y <= r.Bottom)) return true;
    return bottomPicture && inStrip;
}

void vColorLineTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState shift, int x, int y) {
    TCustomChart* chart = ParentChart();
    if (!AllowDrag || !Axis || !chart) return;
    // Hovering sets a cursor and cancels the chart's own mouse handling; it never reaches the base
    // class.
    if (event == cmeMove && !Dragging()) {
        if (!Clicked(x, y)) return;
        if (!Axis->Horizontal) chart->Cursor = crVSplit;
        else chart->Cursor = y > chart->ChartRect().Bottom ? crHandPoint : crHSplit;
        chart->CancelMouse = true;
        return;
    }
    TColorLineTool::ChartMouseEvent(event, button, shift, x, y);
}
