#pragma once
// vColorLineTool: the editor's vertical marker line (a zone start, loop point or zone end).
// Besides the colour line it drags, it draws a label picture and text at the top, a picture
// under the plot area that can be grabbed, a shaded range up to a partner line with a
// label and a caption, and a dimmed look for lines of items that are not selected (a
// dimmed line is grabbed only in the strip under the area). Chart editors treat it as the
// colour line tool it derives from.
//
// The chart gives a tool one drawing pass (before the series when DrawBehind is set, after
// them otherwise); the line draws its decorations and its body in that pass. During a drag
// without DragRepaint the plot shows no line and the dragged line alone is drawn not-xor.
//
// Threads: the UI thread only.
#include <functional>

#include "platform/chart/chart_tools.h"

class vColorLineTool : public TColorLineTool {
public:
    using TColorLineTool::TColorLineTool;
    AnsiString ClassName() const override { return "vColorLineTool"; }
    AnsiString GetEditorClass() const override { return TColorLineTool::GetEditorClass(); }
    static AnsiString Description() { return TColorLineTool::Description(); }

    void ChartEvent(TChartToolEvent event) override;
    void ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState shift, int x, int y) override;
    // Less than 3 px from the line, within the area (or only in the strip under it when
    // dimmed or below-only); a bottom picture makes the strip grabbable as well.
    bool Clicked(int x, int y) override;

    TGraphic* labelPicture = nullptr;   // at (x - 5, area top) with the OnGetLabel text
    TGraphic* topPicture = nullptr;     // at (x, area top)
    TGraphic* bottomPicture = nullptr;  // centred under the line at the area bottom
    TColorLineTool* partner = nullptr;  // the other end of the shaded range
    bool shade = true;
    bool belowOnly = false;
    AnsiString label;    // at the bottom of the range
    AnsiString caption;  // at the top of the range
    std::function<void(TObject* Sender, AnsiString& text)> OnGetLabel;
    int stripHeight = 15;
    bool dimmed = false;
    bool thinWhenDimmed = true;  // a dimmed line is thin, navy and dotted; else not drawn
    bool blend = true;           // the range blended; else a navy bar

protected:
    void DrawColorLine(TCanvas& canvas, bool back) override;

private:
    void DrawLineBody(TCanvas& canvas, int x, bool withPicture);
    void DrawDecorations(TCanvas& canvas, int x, bool withTexts);
};
