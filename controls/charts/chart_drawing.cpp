/*
 * Helpers that work on a chart from outside: XOR marks drawn straight on its window, zoom and axis
 * settings, and series filled from text. The marks go through XorCanvas, which holds the window's
 * DC for the length of one call; drawing the same mark again removes it. The text helpers share
 * small parsers that do not throw on malformed numbers but fall back to 0 or to a limit.
 */
#include "chart_drawing.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/win/windows/window_surface.h"

namespace {

// The tick length of DrawSmallCross.
constexpr int kCrossTick = 7;
// The guard point's distance from the last point, and its colour (the chart's default).
constexpr double kGuardOffset = 1e-6;
constexpr TColor kGuardColor = 536870912;

std::string Text(const qx& q) { return std::string(q.ToAnsiString().c_str()); }

// A case-sensitive search anywhere in the text, so "Left" and "left" are different words and
// separators do not matter.
bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// A canvas on the chart's window with the XOR pen: colour XOR the background.
class XorCanvas {
public:
    // The clip region is copied into the DC by SelectClipRgn, so the caller still owns it.
    XorCanvas(TChart* chart, TColor colour, TPenStyle penStyle, HRGN clip = nullptr)
        : window_(chart->Handle()), canvas_(GetDC(window_)) {
        if (clip) SelectClipRgn(canvas_.Handle(), clip);
        TColor back = chart->Color();
        if (back == clTeeColor) back = clBtnFace;
        // Over the background the pen gives colour, and a second pass gives the background back:
        // on white FFFFFF, colour 0000FF makes the pen FFFF00, which shows 0000FF and then FFFFFF.
        // Only the background is resolved from a system colour, so colour should be a plain RGB
        // value.
        canvas_.Pen.Color = static_cast<TColor>(static_cast<COLORREF>(colour) ^ ColorToRGB(back));
        canvas_.Pen.Style = penStyle;
        canvas_.Pen.Mode = pmXor;
        canvas_.Pen.Width = 1;
    }
    ~XorCanvas() {
        HDC dc = canvas_.Handle();
        // Detached before the release, because the canvas member is destroyed after this body and
        // must not still hold the DC.
        canvas_.SetHandle(nullptr);
        ReleaseDC(window_, dc);
    }
    TCanvas& operator*() { return canvas_; }

private:
    // Has to stay declared before canvas_: members are initialised in this order, and canvas_ is
    // built from the DC of window_.
    HWND window_;
    TCanvas canvas_;
};

// A number at the start of text, read without regard to the locale; 0 when there is none.
double LeadingNumber(const std::string& text) {
    size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos) return 0;
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped here. "
    // +12.5abc" gives 12.5; when nothing can be read, v keeps its 0.
    if (text[i] == '+') ++i;
    double v = 0;
    std::from_chars(text.data() + i, text.data() + text.size(), v);
    return v;
}

TColor ColourField(const std::string& text) {
    const double v = std::trunc(LeadingNumber(text));
    // Written as a negation so that NaN is caught as well. Both limits are applied before the
    // cast, which is undefined for a double outside the integer's range.
    if (!(v >= INT32_MIN)) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<TColor>(v);
}

std::vector<std::string> Pieces(const std::string& text, char separator) {
    // Starts with one piece, so empty text gives one empty piece and two separators in a row give
    // an empty piece between them. Quotes of both kinds are dropped wherever they stand.
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == separator)
            out.emplace_back();
        else if (c != '\'' && c != '"')
            out.back() += c;
    }
    return out;
}

void SetWidth(TChartAxis* axis, double width) {
    // The middle of the axis stays in place: 0 to 10 set to a width of 4 becomes 3 to 7.
    const double middle = (axis->Maximum() + axis->Minimum()) * 0.5;
    axis->SetMinMax(middle - width * 0.5, middle + width * 0.5);
}

double RangeOf(TChartAxis* axis) { return axis->Maximum() - axis->Minimum(); }

}  // namespace

void DrawSmallCross(TChart* chart, int x, int y, TColor colour, TPenStyle penStyle) {
    DrawSmallCross(chart, x, y, colour, penStyle, nullptr);
}

void DrawSmallCross(TChart* chart, int x, int y, TColor colour, TPenStyle penStyle, HRGN clip) {
    // Four ticks at the edges of the chart rectangle point at x and y; the same call over
    // unchanged pixels erases them.
    XorCanvas xc(chart, colour, penStyle, clip);
    TCanvas& c = *xc;
    const TRect r = chart->ChartRect();
    c.MoveTo(x, r.Top);
    c.LineTo(x, r.Top + kCrossTick);
    c.MoveTo(x, r.Bottom);
    c.LineTo(x, r.Bottom - kCrossTick);
    c.MoveTo(r.Left, y);
    c.LineTo(r.Left + kCrossTick, y);
    c.MoveTo(r.Right, y);
    c.LineTo(r.Right - kCrossTick, y);
}

int DrawFocRect(TChart* chart, const TRect& rect, int count, TColor colour, TPenStyle penStyle) {
    XorCanvas xc(chart, colour, penStyle);
    TCanvas& c = *xc;
    int drawn = 0;
    // Under XOR an odd count leaves the frame visible and an even one leaves the screen as it was.
    // LineTo omits its end pixel, so one continuous path paints each corner once; a corner painted
    // twice would vanish.
    for (; drawn < count; ++drawn) {
        c.MoveTo(rect.Left, rect.Top);
        c.LineTo(rect.Right, rect.Top);
        c.LineTo(rect.Right, rect.Bottom);
        c.LineTo(rect.Left, rect.Bottom);
        c.LineTo(rect.Left, rect.Top);
    }
    return drawn;
}

void CheckSomethings(TChart* chart1, TChart* chart2, TChart* chart3, TChart* chart4, TChart* chart5, TChart* chart6) {
    for (TChart* chart : {chart1, chart2, chart3, chart4, chart5, chart6}) {
        // The first null ends the work, so charts passed after it are not touched.
        if (!chart) return;
        int points = 0;
        for (int i = 0; i < chart->SeriesCount(); ++i) points += chart->Series(i)->XValues()->Count();
        // More points mean fewer animation steps: 300 points take 8, 600 take 4, 1200 take 3, and
        // above 2000 there is no animation. With 100 points or fewer the zoom settings stay as
        // they are.
        if (points > 2000) {
            chart->Zoom.Animated = false;
        } else if (points > 100) {
            chart->Zoom.Animated = true;
            chart->Zoom.AnimatedSteps = points > 1500 ? 2 : points > 1000 ? 3 : points > 500 ? 4 : points > 250 ? 8 : 16;
        }
        chart->Gradient.Visible = chart->IsScreenHighColor();
    }
}

void LimitChartZoom(TChart* chart, double minLeft, double minRight, double maxLeft, double maxRight,
                    double maxBottom) {
    if (!chart) return;
    // The maximum widths are applied after the minimum ones, so they win if the two contradict
    // each other. The bottom axis is limited only when its ExactDateTime is set.
    if (RangeOf(chart->LeftAxis()) < minLeft) SetWidth(chart->LeftAxis(), minLeft);
    if (RangeOf(chart->RightAxis()) < minRight) SetWidth(chart->RightAxis(), minRight);
    if (RangeOf(chart->LeftAxis()) > maxLeft) SetWidth(chart->LeftAxis(), maxLeft);
    if (RangeOf(chart->RightAxis()) > maxRight) SetWidth(chart->RightAxis(), maxRight);
    if (chart->BottomAxis()->ExactDateTime && RangeOf(chart->BottomAxis()) > maxBottom)
        SetWidth(chart->BottomAxis(), maxBottom);
}

void MakeTChartTouchSnap(TChart* chart) {
    for (TChartAxis* a : {chart->LeftAxis(), chart->RightAxis(), chart->BottomAxis(), chart->TopAxis()})
        a->SetMinMax(a->Minimum(), a->Maximum());
}

void ChangeAxisJoining(TChartSeries* series, const qx& keywords) {
    if (!series) return;
    const std::string s = Text(keywords);
    // When both words of a pair occur, the later test wins: "Bottom" with "Top" gives the top
    // axis. With neither, the axis stays.
    if (Has(s, "Bottom")) series->HorizAxis = aBottomAxis;
    if (Has(s, "Top")) series->HorizAxis = aTopAxis;
    if (Has(s, "Left")) series->VertAxis = aLeftAxis;
    if (Has(s, "Right")) series->VertAxis = aRightAxis;
    // Unlike the axes, the date flags are always written: a missing word turns its flag off.
    series->XValues()->DateTime = Has(s, "HorizDate");
    series->YValues()->DateTime = Has(s, "VertDate");
    series->Repaint();
}

void SetChartAxisGridsVisibility(const qx& keywords, TChart* chart) {
    const std::string s = Text(keywords);
    // Empty text leaves the grids alone, whereas text with none of the four words hides them all.
    if (s.empty()) return;
    chart->LeftAxis()->Grid.Visible = Has(s, "left");
    chart->TopAxis()->Grid.Visible = Has(s, "top");
    chart->BottomAxis()->Grid.Visible = Has(s, "bottom");
    chart->RightAxis()->Grid.Visible = Has(s, "right");
    chart->Invalidate();
}

qx GetChartAxisGridsVisibility(TChart* chart) {
    std::string s;
    if (chart->LeftAxis()->Grid.Visible) s += "left";
    // Once anything is in the text, a comma is added at each step, whether or not that grid shows:
    // left and bottom give "left,,bottom,". SetChartAxisGridsVisibility searches for the words, so
    // it reads this back correctly.
    if (!s.empty()) s += ",";
    if (chart->TopAxis()->Grid.Visible) s += "top";
    if (!s.empty()) s += ",";
    if (chart->BottomAxis()->Grid.Visible) s += "bottom";
    if (!s.empty()) s += ",";
    if (chart->RightAxis()->Grid.Visible) s += "right";
    return qx(s.c_str());
}

void ClearChartsYAxisesTitles(TChartSeries* series) {
    if (!series || !series->ParentChart()) return;
    series->ParentChart()->RightAxis()->Title.Caption = "";
    series->ParentChart()->LeftAxis()->Title.Caption = "";
}

TChartSeries* FindByTitle(const AnsiString& title, TChart* chart) {
    for (int i = 0; i < chart->SeriesCount(); ++i)
        if (chart->Series(i)->Title == title) return chart->Series(i);
    return nullptr;
}

void BringToFrontSeries(TChartSeries* series) {
    TCustomChart* chart = series ? series->ParentChart() : nullptr;
    if (!chart) return;
    // The search needs no upper bound, as the series is in the list of its own parent chart.
    int index = 0;
    while (chart->Series(index) != series) ++index;
    // One step for each series after it: at index 1 of 5 that makes 5 - 1 - 1 = 3 moves to the end
    // of the list.
    for (int behind = chart->SeriesCount() - 1 - index; behind > 0; --behind) chart->SeriesDown(series);
}

void FillSeriesFromTextString(const qx& text, TChartSeries* series, bool clearFirst) {
    if (!series) return;
    // Happens before the class is checked, so a series of another kind is emptied and gets nothing
    // back.
    if (clearFirst) series->Clear();
    const AnsiString kind = series->ClassName();
    const bool points = kind == "TPointSeries", arrows = kind == "TArrowSeries";
    if (!points && !arrows) return;
    for (const std::string& record : Pieces(Text(text), '\n')) {
        const std::vector<std::string> f = Pieces(record, '\r');
        // Line feeds part the records and carriage returns the fields: label, colour, y, x. The
        // fields A, 255, 2.5, 1 add a point at x 1, y 2.5. A record with another number of fields
        // is skipped.
        if (points && f.size() == 4) {
            series->AddXY(LeadingNumber(f[3]), LeadingNumber(f[2]), AnsiString(f[0]), ColourField(f[1]));
        } else if (arrows && f.size() == 6) {
            // An arrow record holds label, colour, start y, start x, end y, end x, while AddArrow
            // takes x before y.
            static_cast<TArrowSeries*>(series)->AddArrow(LeadingNumber(f[3]), LeadingNumber(f[2]),
                                                         LeadingNumber(f[5]), LeadingNumber(f[4]), AnsiString(f[0]),
                                                         ColourField(f[1]));
        }
    }
}

void CorrectTeeChartLargeValuesBag(TChart* chart) {
    for (int s = 0; s < chart->SeriesCount(); ++s) {
        TChartSeries* series = chart->Series(s);
        const AnsiString kind = series->ClassName();
        if (kind == "TPointSeries" || kind == "TArrowSeries") continue;
        // The index of the last point; series with fewer than two points are skipped.
        const int n = series->XValues()->Count() - 1;
        if (n <= 0) continue;
        // Recognises a guard point added earlier, so repeated calls do not pile them up: after a
        // last y of 5 the guard holds the result of 5 + 1e-6, and the same sum compares equal. A
        // guarded series has at least three points, hence n > 1.
        if (n > 1 && series->GetyValue(n - 1) + kGuardOffset == series->GetyValue(n)) continue;
        series->AddXY(series->GetxValue(n) + kGuardOffset, series->GetyValue(n) + kGuardOffset, "", kGuardColor);
    }
}
