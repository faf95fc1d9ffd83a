// The zone map chA of the main form: the zones of the shown instrument's samples, their
// selection, and the mouse gestures that move, resize and mark them.
#include "ws_pat.h"
#include "instruments/live_edit/whole_field.h"

#include "controls/charts/chart_ext.h"
#include "controls/grids/v_string_grid.h"
#include "editor/main_form/main_core.h"
#include "editor/main_form/main_form.h"
#include "instruments/samples/sample.h"
#include "editor/keyboard/keyboard_form.h"
#include "platform/chart/chart.h"
#include "platform/chart/chart_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kDragPixels = 3;
constexpr int kNoRegisteredCursor = 6;  // shows the default cursor

// Halves go up: 63.5 gives 64. Below zero the cut goes toward zero, so -0.7 gives 0; the callers
// clamp at 0 anyway.
double Round(double v) { return std::trunc(v + 0.5); }

TChartAxis* HorizontalAxis(vWSPat* pat) { return pat->shape->ParentChart()->BottomAxis(); }
TChartAxis* VerticalAxis(vWSPat* pat) { return pat->shape->ParentChart()->LeftAxis(); }

}  // namespace

void TfrmMain::HookZoneMap() {
    // The velocity bounds 0 and 127 as fixed lines.
    for (double value : {0.0, 127.0}) {
        auto* line = new TColorLineTool(this);
        line->Axis = chA->LeftAxis();
        line->Pen.Width = 2;
        line->AllowDrag = false;
        line->Value = value;
        line->SetParentChart(chA);
    }
    ctDiskBasedReadOnly = new TAnnotationTool(this);
    ctDiskBasedReadOnly->SetName("ctDiskBasedReadOnly");
    // Two lines, so that the notice fits the zone map at the editor's width.
    ctDiskBasedReadOnly->Text =
        "Disk based bank loaded. READ ONLY mode.\r\nAll changes can not be saved until you press 'Lib - Bank -> "
        "Convert to memory based'";
    ctDiskBasedReadOnly->Shape.Left = 40;
    ctDiskBasedReadOnly->Shape.Top = 55;
    ctDiskBasedReadOnly->Shape.RoundedFrame = true;
    ctDiskBasedReadOnly->Shape.Gradient.Visible = true;
    ctDiskBasedReadOnly->Shape.Gradient.StartColor = TColor(13424091);
    ctDiskBasedReadOnly->Shape.Gradient.EndColor = clWhite;
    ctDiskBasedReadOnly->Active = false;
    ctDiskBasedReadOnly->SetParentChart(chA);
    chA->ChartHint = "\xcf\xf0\xe0\xe2\xe0\xff \xea\xed\xee\xef\xea\xe0 \xec\xfb\xf8\xea\xe8 - \xec\xe5\xed\xfe";
    chA->AxisHint = "\xcb\xe5\xe2\xe0\xff \xea\xed\xee\xef\xea\xe0 \xec\xfb\xf8\xea\xe8 - \xef\xe5\xf0\xe5\xe4\xe2\xe8\xe6\xe5\xed\xe8\xe5. \xcf\xf0\xe0\xe2\xe0\xff \xea\xed\xee\xef\xea\xe0 - \xe8\xe7\xec\xe5\xed\xe5\xed\xe8\xe5 \xec\xe0\xf1\xf8\xf2\xe0\xe1\xe0 \xef\xee \xee\xf1\xe8.";
    chA->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { chAMouseDown(s, b, sh, x, y); };
    chA->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { chAMouseMove(s, sh, x, y); };
    chA->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { chAMouseUp(s, b, sh, x, y); };
    chA->OnDblClickChart = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        chADblClickChart(s, b, sh, x, y);
    };
    // The zone map is never zoomed by a rectangle.
    chA->OnBeforeZoom = [](TObject*, bool& allow) { allow = false; };
    chA->OnClickBackground = [this](TObject*, TMouseButton, TShiftState, int, int) { chA->CancelMouse = false; };
    chA->OnAllowScroll = [this](TChartAxis* axis, double& lo, double& hi, bool& allow) {
        chAAllowScroll(axis, lo, hi, allow);
    };
    // The keyboard follows the zone map's key range.
    chA->OnScroll = chA->OnZoom = chA->OnUndoZoom = [this](TObject*) { Keyb->FollowLinked = true; };
}

void TfrmMain::UnhookPats() {
    // Through the shown instrument's table: a zone's own sample may be gone already.
    if (const vInstr* instr = GetShownInstr())
        for (int i = 0; i < instr->SampleTableLength(); ++i)
            if (vSample* sample = instr->GetSample(i))
                for (int p = 0; p < Pats.GetCount(); ++p)
                    if (sample->wsPat == Pats[p]) sample->ClearWSPat();
}

// The order matters: UnhookPats finds the samples' links by comparing them with the entries of
// Pats, so it has to run before DeleteAll. The other way round, samples would keep pointers to
// deleted zones. The gesture pointers are dropped too, as they point into the same list.
void TfrmMain::ClearPats() {
    ActivePat = HoverPat = MovePat = SizePat = nullptr;
    UnhookPats();
    Pats.DeleteAll();
    if (Keyb) Keyb->HideMarker();  // no zone is selected, so no base note is named
}

void TfrmMain::RebuildZoneRects() {
    ClearPats();
    const vInstr* instr = GetShownInstr();
    if (!instr) return;
    for (int i = 0; i < instr->SampleTableLength(); ++i)
        if (vSample* sample = instr->GetSample(i)) AddPat(nullptr, sample);
}

void TfrmMain::RefreshZoneLabels() {
    for (int i = 0; i < Pats.GetCount(); ++i) Pats[i]->RefreshLabel();
}

// With a null pat a new zone is made and added to Pats; an existing one is only bound again.
// SyncFromSample comes last because it reads the Sample set just above.
vWSPat* TfrmMain::AddPat(vWSPat* pat, vSample* sample) {
    if (!pat) {
        pat = new vWSPat(chA, Core);
        Pats.Add(pat);
    }
    pat->Owner = this;
    pat->Sample = sample;
    pat->Scale = 1.0;
    pat->settings.unitCount = 1;
    pat->SyncFromSample();
    return pat;
}

// Null deselects every zone and hides the marker. Only the chosen zone is set without quiet, so
// its sample gets linked; the others are deselected quietly and leave their samples' links alone.
// The base note is the origin minus the stored value, subtracted in 64 bits and then clamped to
// 0..127, so an extreme value does not overflow first.
void TfrmMain::SelectPat(vWSPat* pat) {
    for (int i = 0; i < Pats.GetCount(); ++i) Pats[i]->SetSelected(Pats[i] == pat, Pats[i] != pat);
    // The keyboard's marker names the selected zone's base note.
    if (pat && pat->Sample)
        Keyb->ShowMarker(static_cast<int>(std::clamp<int64_t>(
            int64_t{vSampleHeader::kBaseNoteOrigin} - ReadWhole(pat->Sample->header.baseValue), 0, 127)));
    else
        Keyb->HideMarker();
}

// Finds the active zone's sample in the table by address. The null test keeps an empty slot from
// matching a zone without a sample. If the sample sits in several slots, the last one wins. The
// list row is one past the table index: sample 4 is row 5.
void TfrmMain::SelectWaveOfActivePat() {
    const vInstr* instr = GetShownInstr();
    if (!instr || !ActivePat) return;
    for (int i = 0; i < instr->SampleTableLength(); ++i)
        if (instr->GetSample(i) && instr->GetSample(i) == ActivePat->Sample) {
            CurWave = i;
            sgWList->SetRow(i + 1);
            RefreshWaveProps();
        }
}

// The first pass tests only ActivePat and the second the other zones, so the active zone wins
// where zones overlap. Only a selected zone is returned, but with stopAtHit a body hit also
// records an unselected one in HoverPat, for a double click to select. Without stopAtHit the last
// match of a pass wins. On a miss hit is left untouched, so a caller must preset it or test the
// result.
vWSPat* TfrmMain::FindPatAt(int x, int y, bool stopAtHit, int& hit) {
    for (int pass = 0; pass < 2; ++pass) {
        vWSPat* found = nullptr;
        for (int i = 0; i < Pats.GetCount(); ++i) {
            vWSPat* pat = Pats[i];
            if ((pass == 0) != (pat == ActivePat)) continue;
            const int patHit = pat->HitTest(x, y, false);
            if (stopAtHit && patHit == vInplaceCurve::htBody) HoverPat = pat;
            if (!pat->IsSelected() || patHit == vInplaceCurve::htNone) continue;
            hit = patHit;
            found = pat;
            if (stopAtHit) return found;
        }
        if (found) return found;
    }
    return nullptr;
}

// Resizing adds the whole distance since the press to these saved edges, so rounding does not add
// up over many mouse moves.
void TfrmMain::SavePatStarts() {
    for (int i = 0; i < Pats.GetCount(); ++i) {
        vWSPat* pat = Pats[i];
        pat->dragStartX = pat->GetStart();
        pat->dragEndX = pat->GetEnd();
        pat->dragStartY = pat->GetY0();
        pat->dragEndY = pat->GetY1();
    }
}

// Does nothing when neither pointer is set, as after a Ctrl click on a zone. The press point is
// kept in axis units, because chAMouseMove counts distances in keys and velocities, not pixels.
void TfrmMain::BeginPatDrag(int x, int y) {
    vWSPat* pat = MovePat ? MovePat : SizePat;
    if (!pat) return;
    // No chart zoom or scroll while a zone is dragged.
    chA->Zoom.Active = false;
    chA->CancelMouse = true;
    PressKey = HorizontalAxis(pat)->CalcPosPoint(x);
    PressVel = VerticalAxis(pat)->CalcPosPoint(y);
    pat->BringToFront();
}

void TfrmMain::chAMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PressX = X;
    PressY = Y;
    DragStarted = false;
    chA->Zoom.Suppressed = false;
    const TRect r = chA->ChartRect();
    const bool inside = X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom;
    RightPress = Button == mbRight;
    const double key = chA->BottomAxis()->CalcPosPoint(X);
    // Shift with the right button unmarks the zones that begin right of the pointer and picks
    // none: at key 60.4 a zone starting at 61 loses its mark, one starting at 60 keeps it.
    if (RightPress && inside && (Shift & ssShift)) {
        for (int i = 0; i < Pats.GetCount(); ++i)
            if (Pats[i]->GetStart() > key) Pats[i]->SetMarked(false);
        return;
    }
    // The right button picks a zone too, which makes it active for the menu that chAMouseUp opens;
    // RightPress keeps chAMouseMove from dragging it.
    vWSPat* pat = FindPatAt(X, Y, true, PatHit);
    if (!pat) return;
    if (PatHit == vInplaceCurve::htBody)
        MovePat = pat;
    else
        SizePat = pat;
    SetActivePat(pat);
    if ((Shift & ssCtrl) && MovePat) {
        MovePat->SetMarked(!MovePat->IsMarked());
        MovePat = SizePat = nullptr;
    }
    SavePatStarts();
    BeginPatDrag(X, Y);
}

void TfrmMain::chAMouseMove(TObject*, TShiftState Shift, int X, int Y) {
    if (!DragStarted) DragStarted = std::abs(Y - PressY) >= kDragPixels || std::abs(X - PressX) >= kDragPixels;
    const TRect r = chA->ChartRect();
    if (X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom) UpdatePatCursor(X, Y);
    if (MovePat && !RightPress) {
        // Press minus pointer, so a move to the right is negative: from 60.2 to 62.5 gives
        // trunc(-2.3) = -2. The resizing code below counts the other way round. Cutting the
        // fraction makes zones move by whole keys and velocities.
        const double dk = std::trunc(PressKey - HorizontalAxis(MovePat)->CalcPosPoint(X));
        const double dv = std::trunc(PressVel - VerticalAxis(MovePat)->CalcPosPoint(Y));
        const bool group = MovePat->IsMarked();
        // A marked zone takes all marked zones along; an unmarked one moves alone. The key limit
        // is 128 because a zone's end lies one past its highest key, while velocity 127 is itself
        // included.
        for (int i = 0; i < Pats.GetCount(); ++i)
            if (Pats[i] == MovePat || (group && Pats[i]->IsMarked())) Pats[i]->MoveBy(dk, dv, 128, 127, 0, 0);
        SetInstrModified(true, true);
    }
    if (SizePat && !RightPress && !(Shift & ssAlt)) {
        vWSPat* pat = SizePat;
        const double dk = HorizontalAxis(pat)->CalcPosPoint(X) - PressKey;
        const double dv = VerticalAxis(pat)->CalcPosPoint(Y) - PressVel;
        const double x0 = pat->dragStartX, x1 = pat->dragEndX, y0 = pat->dragStartY, y1 = pat->dragEndY;
        switch (PatHit) {
            // The end stays at least one key beyond the start. With x1 = 61 and dk = 2.6,
            // Round(63.6) gives 64, so the highest key becomes 63.
            case vInplaceCurve::htEnd: {
                double v = std::clamp(Round(x1 + dk), 0.0, 128.0);
                pat->SetEnd(v <= pat->GetStart() ? pat->GetStart() + 1 : v);
                break;
            }
            // The start stops one key short of the end: in a zone with edges 60 and 65, a drag to
            // 70 gives 64, which leaves one key.
            case vInplaceCurve::htStart: {
                double v = std::clamp(Round(x0 + dk), 0.0, 127.0);
                pat->SetStart(v >= pat->GetEnd() ? pat->GetEnd() - 1 : v);
                break;
            }
            case vInplaceCurve::htEndY: {
                double v = std::clamp(Round(y1 + dv), 0.0, 127.0);
                pat->SetY1(v <= pat->GetY0() ? pat->GetY0() + 1 : v);
                break;
            }
            case vInplaceCurve::htStartY: {
                double v = std::clamp(Round(y0 + dv), 0.0, 127.0);
                pat->SetY0(v >= pat->GetY1() ? pat->GetY1() - 1 : v);
                break;
            }
            default: break;
        }
        pat->Changed();
        SetInstrModified(true, true);
    }
}

void TfrmMain::chAMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    MovePat = SizePat = nullptr;
    chA->Cursor = crDefault;
    // DragStarted remembers a drag that came back to its press point, so such a gesture opens no
    // menu.
    const bool still = std::abs(X - PressX) <= 2 && std::abs(Y - PressY) <= 2 && !DragStarted;
    const bool plain = !(Shift & ssShift) && !(Shift & ssCtrl) && !(Shift & ssAlt);
    if (!(still && Button == mbRight && Sender == chA && plain)) return;
    if (ActivePat) {
        const TPoint at = chA->ClientToScreen({X, Y});
        popmOnWS->PopupComponent = chA;
        popmOnWS->Popup(at.X, at.Y);
    }
    chA->CancelMouse = true;
}

// HoverPat comes from the press before, through FindPatAt. ActivePat must be set before
// SelectWaveOfActivePat, which looks up its sample.
void TfrmMain::chADblClickChart(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbLeft || !HoverPat) return;
    ActivePat = HoverPat;
    SelectPat(HoverPat);
    SelectWaveOfActivePat();
}

void TfrmMain::chAAllowScroll(TChartAxis*, double& AMin, double& AMax, bool& AllowScroll) {
    if (AMax - AMin < 2) {
        AllowScroll = false;
        return;
    }
    Keyb->FollowLinked = true;
}

// Passing stopAtHit as false leaves HoverPat as the last press set it. hit starts as htNone
// because FindPatAt does not write it on a miss.
void TfrmMain::UpdatePatCursor(int x, int y) {
    int hit = vInplaceCurve::htNone;
    FindPatAt(x, y, false, hit);
    if (hit == vInplaceCurve::htBody) {
        chA->Cursor = crHandPoint;
        chA->Hint = "\xcf\xe5\xf0\xe5\xec\xe5\xf9\xe0\xe9\xf2\xe5 \xee\xf0\xe4\xe5\xf0 \xe2 \xed\xf3\xe6\xed\xf3\xfe \xef\xee\xe7\xe8\xf6\xe8\xfe. \xcf\xf0\xe0\xe2\xe0\xff \xea\xed\xee\xef\xea\xe0 \xec\xfb\xf8\xea\xe8 - \xec\xe5\xed\xfe. \xc4\xe2\xee\xe9\xed\xee\xe9 \xf9\xe5\xeb\xf7\xe5\xea - \xf0\xe5\xe4\xe0\xea\xf2\xe8\xf0\xee\xe2\xe0\xf2\xfc.";
        return;
    }
    chA->Hint = "";
    if (hit == vInplaceCurve::htEnd || hit == vInplaceCurve::htStart)
        chA->Cursor = crSizeWE;
    else if (hit == vInplaceCurve::htEndY || hit == vInplaceCurve::htStartY)
        chA->Cursor = crSizeNS;
    else
        chA->Cursor = kNoRegisteredCursor;
}
