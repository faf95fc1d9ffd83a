// The zones of the shown sample or curve: building their lines, selecting, creating and
// deleting zones, and the zone commands of the chart's menu.
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

#include "controls/charts/chart_ext.h"
#include "controls/charts/fast_series.h"
#include "curve_editor_form.h"
#include "editor/main_form/main_core.h"
#include "instruments/curves/param_curve.h"
#include "instruments/curves/param_curve_names.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"

namespace {

// Gives the wave zones' names in RebuildZones, where id 0 becomes "1".
AnsiString Decimal(int v) { return AnsiString(std::to_string(v).c_str()); }

// The leading integer of a menu caption without its "&"s; 0 when there is none.
int LeadingNumber(const AnsiString& caption) {
    // A menu caption may carry an accelerator mark: "&2" would read as 0 if the mark were kept,
    // since strtol stops at the first character that is no digit. With it dropped the result is 2.
    std::string text;
    for (const char* p = caption.c_str(); *p; ++p)
        if (*p != '&') text += *p;
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

// Throws away all zone lines and makes them again from the sample's or curve's own zones, so every
// vOneZ pointer taken before the call is stale afterwards. It waits for the gate only when a move
// is held back.
void TfrmCurveEd::RebuildZones() {
    // The lines are bound again from the zones: a move the gate held back is in them first.
    WriteHeldZones(true);
    // Painting stays locked while the list is half built. The catch below swallows every
    // exception, so the matching decrement is always reached.
    ++chCurves->PaintLock;
    try {
        Zones.DeleteAll();
        if (waveMode) {
            for (int i = 0; Sample && i < Sample->GetZoneCount(); ++i) {
                vWaveZone* zone = Sample->GetZone(i);
                if (!zone) continue;
                auto* z = new vOneZ(this);
                z->name = Decimal(zone->record.id + 1);
                // Added before its lines are made, so that if CreateLines or the binding throws,
                // the zone can still be reached through Zones.
                Zones.Add(z);
                z->CreateLines(0, 0);
                z->BindWaveZone(zone);
            }
        } else if (Curve) {
            for (int id : {vParamCurve::kSustainZone, vParamCurve::kLoopZone}) {
                const bool shown = id == vParamCurve::kSustainZone ? showZone2 : showZone3;
                vCZone* zone = Curve->GetZone(id);
                // A curve without the zone shows none for it.
                if (!zone) continue;
                // Written for a hidden zone too: hiding a curve zone also disables it in the
                // curve, it does not merely leave out its lines.
                WriteWhole<int32_t>(zone->record.enabled, shown ? 1 : 0);
                if (!shown) continue;
                auto* z = new vOneZ(this);
                z->name = GetZonePhaseName(Zones.GetCount() + 1);
                z->zoneId = id;
                Zones.Add(z);
                z->CreateLines(0, 0);
                z->BindCurveZone(zone);
            }
            // The enabled flags went straight into the zone records, so the curve has to publish
            // again for the voices to see them.
            Curve->MarkRevised();
        }
        SelectZone(ActiveZone);
    } catch (...) {
    }
    --chCurves->PaintLock;
    chCurves->Invalidate();
}

// Runs in both modes but never waits: when the gate is taken nothing is refreshed, and
// ZonesUnrefreshed stays set until a later call gets through.
void TfrmCurveEd::RefreshZones() {
    // A sample's zones bound by its length, which the reader may be installing meanwhile.
    const std::unique_lock<vSampleReads::vGate> reads(vSampleReads::Gate(), std::try_to_lock);
    ZonesUnrefreshed = !reads.owns_lock();
    if (ZonesUnrefreshed) return;
    for (int i = 0; i < Zones.GetCount(); ++i) {
        vOneZ* z = Zones[i];
        z->RefreshCaption();
        if (waveMode) {
            if (vWaveZone* zone = z->GetWaveZone()) zone->ApplyRange();
        } else if (vCZone* zone = z->GetCurveZone()) {
            // The zone's own bounds are handed back unchanged, only to run them through SetBounds
            // again.
            zone->SetBounds(zone->record.startX, zone->record.loopX, zone->record.endX);
        }
    }
}

// Held moves go first, so that a refresh in the same pass works on the moved bounds. Each step
// tries the gate for itself, so one may succeed where the other is put off again.
void TfrmCurveEd::RetryGatedWork() {
    WriteHeldZones(false);
    if (ZonesUnrefreshed) RefreshZones();
    if (waveSource->TakeMissed()) chCurves->Invalidate();
}

// The move is always queued before the write is tried, so a free gate writes it together with the
// earlier ones still waiting. Without a sample nothing is queued and the result is false.
bool TfrmCurveEd::WriteZoneBounds(int32_t zoneId, const vHeldZoneWrites::vBounds& moved) {
    if (!Sample) return false;
    heldZones_.Hold(Sample, zoneId, moved);
    return WriteHeldZones(false);
}

bool TfrmCurveEd::WriteHeldZones(bool wait) {
    // With nothing held the gate is not touched, so even a waiting call returns at once.
    if (heldZones_.Empty()) return true;
    std::unique_lock<vSampleReads::vGate> reads(vSampleReads::Gate(), std::defer_lock);
    if (wait) reads.lock();
    else if (!reads.try_lock()) return false;
    heldZones_.WriteAll();
    NotifyChanged();
    return true;
}

// A zone need not have all three lines, hence the null check on each holder.
bool TfrmCurveEd::ZoneLineDragged() const {
    for (int i = 0; i < Zones.GetCount(); ++i)
        for (const auto* holder : {Zones[i]->startLine.get(), Zones[i]->loopLine.get(), Zones[i]->endLine.get()})
            if (holder && holder->tool->Dragging()) return true;
    return false;
}

void TfrmCurveEd::UpdateCurveZones() {
    if (!Curve) return;
    if (!waveMode) {
        Curve->UpdateSustainZones();
        // The last point's X in the series' own units, without XScale. A last point at 4 makes the
        // whole zone run from 0 to 4; a curve without points gives an end of 0.
        const double last = Series1 && Series1->Count() > 0 ? Series1->GetxValue(Series1->Count() - 1) : 0.0;
        Curve->SetZone(0, vParamCurve::kWholeZone, 0.0f, 0.0f, static_cast<float>(last), 1);
        Curve->RelocateInstances();
        // A time scale of 0 (or one so small that the speed is no number) leaves the speed.
        const double scale = Curve->record.timeScale;
        // A tick time of 0.01 and a time scale of 2 give a speed of 0.005. Without Core the result
        // is 0, which also leaves the speed alone.
        const double speed = Core && scale != 0 ? Core->GetTickTime() / scale : 0.0;
        if (speed != 0 && std::isfinite(speed)) Curve->SetInstSpeed(-2, speed);
    }
    RefreshZones();
}

void TfrmCurveEd::ReloadZoneBounds() {
    for (int i = 0; i < Zones.GetCount(); ++i) Zones[i]->ReloadCurveBounds();
}

void TfrmCurveEd::SetShownCurveZones(bool zone2, bool zone3) {
    // The id is taken before the rebuild, because adding or removing a zone shifts the indexes. A
    // zone whose visibility changes is preferred: switching zone 2 on selects it, while switching
    // it off leaves id 2 unfound and so nothing selected.
    int c = ActiveZone >= 0 && Zones[ActiveZone] ? Zones[ActiveZone]->zoneId : -1;
    if (zone2 != showZone2) c = 2;
    else if (zone3 != showZone3) c = 3;
    showZone2 = zone2;
    showZone3 = zone3;
    RebuildZones();
    UpdateCurveZones();
    SelectZoneById(c);
}

// An index that matches no zone, such as -1, clears the selection.
void TfrmCurveEd::SelectZone(int index) {
    for (int i = 0; i < Zones.GetCount(); ++i) Zones[i]->SetSelected(i == index);
    ActiveZone = index;
    chCurves->Invalidate();
}

// If several zones share the id, all of them are marked selected but the first becomes the active
// one. An unknown id leaves ActiveZone at -1.
void TfrmCurveEd::SelectZoneById(int id) {
    int found = -1;
    for (int i = 0; i < Zones.GetCount(); ++i) {
        const bool hit = Zones[i]->zoneId == id;
        Zones[i]->SetSelected(hit);
        if (hit && found < 0) found = i;
    }
    ActiveZone = found;
    chCurves->Invalidate();
}

// With a name, the first zone so called is made active and the method calls itself with an empty
// name; the empty name is what deletes the active zone.
void TfrmCurveEd::DeleteZone(const AnsiString& name) {
    if (!name.IsEmpty()) {
        const int previous = ActiveZone;
        for (int i = 0; i < Zones.GetCount(); ++i)
            if (Zones[i]->name == name) {
                ActiveZone = i;
                DeleteZone("");
                break;
            }
        ActiveZone = previous < Zones.GetCount() ? previous : -1;
        SelectZone(-1);
    } else if (ActiveZone > 0 && ActiveZone < Zones.GetCount()) {
        // Read before DeleteRange takes the entry out of Zones; the id is what the sample or curve
        // knows the zone by.
        const int id = Zones[ActiveZone]->zoneId;
        if (waveMode) {
            if (Sample) Sample->DeleteZone(id);
        } else if (Curve) {
            Curve->DeleteZone(id);
        }
        Zones.DeleteRange(ActiveZone, ActiveZone);
        SelectZone(-1);
    }
    SetModified();
}

AnsiString TfrmCurveEd::GetActiveZoneName() {
    vOneZ* z = Zones[ActiveZone];
    return z ? z->name : AnsiString();
}

void TfrmCurveEd::CreateZoneFromCursors() {
    // Hidden cursors are switched on through the menu command's own handler. If they are still off
    // after that, no zone is made.
    if (!ctCursor1->Active || !ctCursor2->Active) miShowHiddenCursorsClick(miShowHiddenCursors);
    if (!ctCursor1->Active || !ctCursor2->Active) return;
    const double a = ctCursor1->Value, b = ctCursor2->Value;
    if (waveMode) {
        // The loop point starts halfway: cursors at 1.0 and 3.0 put it at 2.0. The id -1 is
        // replaced by the one the sample gives the zone.
        AddWaveZone("", -1, a, (a + b) / 2, b);
    } else if (Curve) {
        const int id = Curve->GetFreeZoneId();
        AddCurveZone(GetZonePhaseName(id), id, a, b);
    }
    ShowCursors(false);
    NotifyChanged();
}

void TfrmCurveEd::AddWaveZone(const AnsiString& name, int id, double start, double loop, double end) {
    if (!Sample) return;
    const int rate = SampleRate();
    // Seconds to whole frames, rounded toward zero: 0.5 s at 44100 is frame 22050. The clamp comes
    // before the cast because converting a double outside the int32_t range is undefined.
    const auto frame = [rate](double v) {
        return static_cast<int32_t>(std::clamp(std::trunc(rate * v), -2147483647.0, 2147483647.0));
    };
    vWaveZone* zone = Sample->GetOrCreateZone(0, id, vWaveZoneRecord::kPingPong, frame(start), frame(loop),
                                              frame(end), 1);
    // Nothing has been added to Zones yet, so a refusal by the sample leaves the list as it was.
    if (!zone) return;
    auto* z = new vOneZ(this);
    z->name = z->text2 = name;
    z->zoneId = zone->record.id;
    Zones.Add(z);
    z->CreateLines(start, end);
    z->SetLoopType(zone->record.loopType, false);
    z->SetLoop(false, loop);
    z->RefreshCaption();
    SelectZone(Zones.GetCount() - 1);
    SetModified();
}

// Unlike AddWaveZone, the caller supplies the id, and the bounds are X values narrowed to float
// rather than frames.
void TfrmCurveEd::AddCurveZone(const AnsiString& name, int id, double start, double end) {
    if (!Curve) return;
    auto* z = new vOneZ(this);
    z->name = z->text2 = name;
    z->zoneId = id;
    Curve->SetZone(0, id, 0.0f, static_cast<float>(start), static_cast<float>(end), 0);
    Zones.Add(z);
    z->CreateLines(start, end);
    SelectZone(Zones.GetCount() - 1);
    SetModified();
}

// Wave zones with ids 0, 1 and 2, the second one active and excluded, give "1;3;None". The
// captions are read back by NextZoneItemClick, so the id + 1 numbering must match what SetNextZone
// takes.
AnsiString TfrmCurveEd::GetNextZoneList(bool excludeActive) {
    std::string list;
    for (int i = 0; i < Zones.GetCount(); ++i) {
        if (excludeActive && i == ActiveZone) continue;
        const int id = Zones[i]->zoneId;
        if (!list.empty()) list += ";";
        list += waveMode ? std::to_string(id + 1) : std::string(GetZonePhaseName(id).c_str());
    }
    if (!list.empty()) list += ";";
    list += "None";
    return list.c_str();
}

AnsiString TfrmCurveEd::GetLoopTypeList() {
    std::string list;
    for (int type = 0; type <= 3; ++type) {
        if (type) list += ";";
        // The number must lead the caption, as LoopTypeItemClick recovers the type from it.
        list += std::to_string(type) + " " + GetLoopTypeName(type, false).c_str();
    }
    return list.c_str();
}

void TfrmCurveEd::PreparePopup() {
    miCreateZone->Visible = miDelZone->Visible = waveMode;
    vOneZ* active = Zones[ActiveZone];
    miSetNextZone->Visible = active && waveMode;
    if (miSetNextZone->Visible) {
        softMenu1->Build(GetNextZoneList(true), true, ";", MenuCommand([this](TObject* s) { NextZoneItemClick(s); }));
        // The items are copied out, which lets softMenu1 be built again below for the loop types.
        softMenu1->CopyTo(miSetNextZone, true);
        miLoopIsSustain->Checked = active->IsSustainLoop();
    }
    miSetLoopType->Visible = active != nullptr;
    if (miSetLoopType->Visible) {
        softMenu1->Build(GetLoopTypeList(), true, ";", MenuCommand([this](TObject* s) { LoopTypeItemClick(s); }));
        softMenu1->CopyTo(miSetLoopType, true);
    }
    miShowHiddenCursors->Checked = ctCursor1->Active && ctCursor2->Active;
}

void TfrmCurveEd::NextZoneItemClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    vOneZ* active = Zones[ActiveZone];
    if (!item || !active) return;
    // A wave zone's caption yields its id + 1, and "None" yields 0.
    active->SetNextZone(LeadingNumber(item->Caption), true);
    active->RefreshCaption();
    NotifyChanged();
    chCurves->Invalidate();
}

void TfrmCurveEd::LoopTypeItemClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    vOneZ* active = Zones[ActiveZone];
    if (!item || !active) return;
    active->SetLoopType(LeadingNumber(item->Caption), true);
    active->RefreshCaption();
    NotifyChanged();
    chCurves->Invalidate();
}

void TfrmCurveEd::miCreateZoneClick(TObject*) { CreateZoneFromCursors(); }

void TfrmCurveEd::miDelZoneClick(TObject*) {
    if (!Zones[ActiveZone]) return;
    if (waveMode) {
        DeleteZone("");
        if (OnEditCommand) OnEditCommand(miDelZone);
    } else if (!GetActiveZoneName().IsEmpty()) {
        DeleteZone("");
    }
}

void TfrmCurveEd::miLoopIsSustainClick(TObject*) {
    vOneZ* active = Zones[ActiveZone];
    if (!active) return;
    // The tick itself holds the state being toggled; in wave mode PreparePopup sets it from the
    // active zone before the menu shows.
    miLoopIsSustain->Checked = !miLoopIsSustain->Checked;
    active->SetSustainLoop(miLoopIsSustain->Checked, true);
    NotifyChanged();
    chCurves->Invalidate();
}

void TfrmCurveEd::miCursorfromZoneClick(TObject*) {
    vOneZ* active = Zones[ActiveZone];
    if (!waveMode || !active) return;
    ctCursor1->Value = active->GetLow();
    ctCursor2->Value = active->GetHigh();
    ctCursor1->Active = ctCursor2->Active = true;
    chCurves->Invalidate();
}

// Selects a zone whose span contains the clicked X, preferring the one with a nearer edge; a click
// outside every zone clears the selection.
void TfrmCurveEd::chCurvesDblClickChart(TObject*, TMouseButton, TShiftState, int X, int) {
    // Curve zones are kept in the series' units while the axis shows scaled ones, so the position
    // is divided by XScale. Wave zones use the axis values directly.
    const double scale = waveMode || !Series1 ? 1.0 : Series1->XScale;
    const double x = chCurves->BottomAxis()->CalcPosPoint(X) / scale;
    int best = -1;
    double distance = 0;
    for (int i = 0; i < Zones.GetCount(); ++i) {
        vOneZ* z = Zones[i];
        if (x < z->GetLow() || x > z->GetHigh()) continue;
        if (best < 0) {
            best = i;
            distance = std::abs(z->GetLow() - x);
        }
        // A later zone wins only if its low, its high or, in wave mode, its shown loop point is
        // nearer than the distance kept. With zones 0..10 and 4..6, a click at 5 keeps 5 for the
        // first, measures 1 for the second and selects the second. On a tie the earlier zone
        // stays.
        double d = std::abs(z->GetLow() - x);
        if (d >= distance) d = std::abs(z->GetHigh() - x);
        if (d >= distance && waveMode && z->LoopShown()) d = std::abs(z->GetLoop() - x);
        if (d < distance) {
            best = i;
            distance = d;
        }
    }
    SelectZone(best);
}

void TfrmCurveEd::miSelectZoneClick(TObject* Sender) {
    // A menu click brings no chart position, so the saved selectX and selectY stand in for it.
    chCurvesDblClickChart(Sender, mbLeft, 0, selectX, selectY);
}
