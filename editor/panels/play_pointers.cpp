// The play pointers: where the watched voices stand, green on the profile curve editor
// (curve position and value) and red on the wave editor (play frame). They read what the
// audio thread publishes per watched slot, never a voice itself; a slot's voice may end
// between two reads, which at worst shows a pointer one refresh too long.
#include "controls/charts/chart_ext.h"
#include "controls/charts/fast_pointers.h"
#include "editor/main_form/main_form.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "engine/library/lib_joiner.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"

namespace {

constexpr int kPointerWidth = 3;
constexpr int kProfilePointerHeight = 16;

// The view of watched slot i while the slot holds a voice, else null.
const vLibJoiner::vWatchedView* WatchedView(int i) {
    vLibJoiner* hub = GetLibJoiner();
    if (!hub || i < 0 || i >= vLibJoiner::kWatchedVoices) return nullptr;
    if (!hub->watchedVoices[i].load(std::memory_order_acquire)) return nullptr;
    return &hub->watchedViews[i];
}

void DrawPointerLine(TCanvas* canvas, const TRect& rect, TColor color) {
    canvas->Pen.Color = color;
    canvas->Pen.Width = 2;
    canvas->MoveTo(rect.Left + 1, rect.Top + 1);
    canvas->LineTo(rect.Left + 1, rect.Bottom - 1);
}

void ShowOrHide(TChartExt* chart, int i, bool show) {
    if (!chart || !chart->Redrawer) return;
    if (show) chart->Redrawer->ShowPointer(i);
    else chart->Redrawer->HidePointer(i);
}

}  // namespace

void TfrmMain::ShowProfilePlayPointers(TChartExt* chart) {
    if (!CurveInsts || !IsCurveOn()) return;
    const int slot = vProf::CurveSlot(CurCurveKind);
    for (int i = 0; i < vLibJoiner::kWatchedVoices; ++i) {
        const vLibJoiner::vWatchedView* view = WatchedView(i);
        ShowOrHide(chart, i, view && slot >= 0 && (view->activeCurves.load(std::memory_order_acquire) >> slot & 1u));
    }
}

bool TfrmMain::GetProfilePlayPointer(int i, TRect& rect) {
    const vLibJoiner::vWatchedView* view = WatchedView(i);
    const int slot = vProf::CurveSlot(CurCurveKind);
    if (!view || slot < 0 || !CurveEd || !CurveEd->chCurves) return false;
    if (!(view->activeCurves.load(std::memory_order_acquire) >> slot & 1u)) return false;
    if (view->profile.load(std::memory_order_relaxed) != CurProf) return false;
    TChartExt* chart = CurveEd->chCurves;
    TChartAxis* valueAxis = CurveEd->ValueAxis() ? CurveEd->ValueAxis() : chart->LeftAxis();
    const double position = view->curvePosition[slot].load(std::memory_order_relaxed) * CurveEd->CurveXScale();
    const int left = chart->BottomAxis()->CalcXPosValue(position) - 1;
    const int top = valueAxis->CalcYPosValue(view->curveValue[slot].load(std::memory_order_relaxed)) - 8;
    rect = TRect{left, top, left + kPointerWidth, top + kProfilePointerHeight};
    return true;
}

void TfrmMain::ShowWavePlayPointers(TChartExt* chart) {
    if (!GetShownInstr()) return;
    for (int i = 0; i < vLibJoiner::kWatchedVoices; ++i) ShowOrHide(chart, i, WatchedView(i) != nullptr);
}

bool TfrmMain::GetWavePlayPointer(int i, TRect& rect) {
    const vLibJoiner::vWatchedView* view = WatchedView(i);
    vSample* sample = GetCurrentSample();
    if (!view || !sample || !WaveEd || !WaveEd->chCurves) return false;
    if (view->sample.load(std::memory_order_acquire) != sample || sample->header.rate <= 0) return false;
    TChartExt* chart = WaveEd->chCurves;
    const double seconds = static_cast<double>(view->frame.load(std::memory_order_relaxed)) / sample->header.rate;
    const int left = chart->BottomAxis()->CalcXPosValue(seconds) - 1;
    rect = TRect{left, 0, left + kPointerWidth, chart->ChartRect().Bottom - chart->ChartRect().Top};
    return true;
}

void TfrmMain::DrawProfilePlayPointer(TCanvas* canvas, const TRect& rect) { DrawPointerLine(canvas, rect, clGreen); }

void TfrmMain::DrawWavePlayPointer(TCanvas* canvas, const TRect& rect) { DrawPointerLine(canvas, rect, clRed); }
