/*
 * Keeps up to three draggable chart lines in step with one zone, of a wave sample or of a curve as
 * the editor's waveMode says. Wave lines stand at seconds and are stored as frames; curve lines
 * stand at the stored value times Scale. BindWaveZone and BindCurveZone carry a record to the
 * lines with write false. LineDragged sends a drag through SetStart, SetEnd or SetLoop with write
 * true, which stores the bound and calls MarkChanged. CreateLines has to run first, as the setters
 * skip missing lines.
 */
#include "one_zone.h"

#include <cmath>

#include "controls/charts/chart_ext.h"
#include "controls/charts/fast_series.h"
#include "curve_editor_form.h"
#include "editor/main_form/main_core.h"
#include "instruments/curves/param_curve.h"
#include "instruments/curves/param_curve_names.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/sample.h"
#include "platform/vcl/graphics/image.h"

namespace {

// Cuts to a whole frame: 0.5 seconds at 44100 is frame 22050. The clamp comes before the cast,
// which is undefined for values beyond int32_t.
int32_t Frame(int rate, double seconds) {
    const double f = std::trunc(rate * seconds);
    return static_cast<int32_t>(std::clamp(f, -2147483647.0, 2147483647.0));
}

}  // namespace

double vOneZ::Scale() const { return editor->Series1 ? editor->Series1->XScale : 1.0; }

// The fallback keeps the rate above zero, which BindWaveZone relies on when it divides by it.
int vOneZ::Rate() const {
    const int rate = editor->Sample ? editor->Sample->GetSampleRate() : 0;
    return rate > 0 ? rate : 44100;
}

// One percent of the visible axis range, so the gap forced between lines follows the zoom: 0.2 on
// an axis showing 0..20.
double vOneZ::Margin() const {
    TChartAxis* bottom = editor->chCurves->BottomAxis();
    return (bottom->Maximum() - bottom->Minimum()) * 0.01;
}

vColorLineTool* vOneZ::MakeLine(const char* holderName, double value, std::unique_ptr<vChartToolHolder>& holder) {
    auto* line = new vColorLineTool(nullptr);
    holder = std::make_unique<vChartToolHolder>(holderName, line);
    TChartAxis* bottom = editor->chCurves->BottomAxis();
    line->AllowDrag = true;
    line->DragRepaint = false;
    line->NoLimitDrag = true;
    line->Axis = bottom;
    // This one value stands for no position and puts the line in the middle of the axis, at 10 on
    // an axis of 0..20.
    line->Value = value == 3.4028235e38 ? (bottom->Minimum() + bottom->Maximum()) / 2 : value;
    line->Pen.Color = clRed;
    line->Pen.Style = psDash;
    line->Pen.Width = 2;
    line->bottomPicture = editor->imgBottomPointer->Picture()->Bitmap();
    // The handler captures this object, so the line must not outlive it or be dragged after it is
    // gone.
    line->OnDragLine = [this](TObject* sender) { LineDragged(sender); };
    line->SetParentChart(editor->chCurves);
    line->Active = true;
    return line;
}

// Old lines are dropped before new ones are made. The partners form a chain, start to loop to end
// in wave mode and start to end otherwise. The loop line begins at the start position until a zone
// is bound.
void vOneZ::CreateLines(double start, double end) {
    startLine.reset();
    loopLine.reset();
    endLine.reset();
    vColorLineTool* s = MakeLine("s", start, startLine);
    vColorLineTool* l = editor->waveMode ? MakeLine("l", start, loopLine) : nullptr;
    vColorLineTool* e = MakeLine("e", end, endLine);
    s->DragRepaint = e->DragRepaint = true;
    s->label = name;
    if (l) {
        l->label = "l";
        l->partner = e;
        l->Pen.Width = 1;
        l->DragRepaint = true;
        s->partner = l;
        s->shade = false;
    } else {
        s->partner = e;
    }
    editor->RefreshZones();
}

// Sets raw axis positions with no scaling, ordering or storing, so curve callers would have to
// apply Scale themselves.
void vOneZ::SetLineValues(double start, double loop, double end) {
    if (startLine) startLine->tool->Value = start;
    if (loopLine) loopLine->tool->Value = loop;
    if (endLine) endLine->tool->Value = end;
}

bool vOneZ::LoopShown() const { return loopLine && loopLine->tool->Active; }

// Takes the lower of the two lines, so crossed lines still give a proper low bound. Outside wave
// mode the division undoes the scaling of SetStart: lines at 6 and 10 with a Scale of 2 give 3.
double vOneZ::GetLow() const {
    const double s = startLine ? startLine->tool->Value : 0, e = endLine ? endLine->tool->Value : 0;
    return std::min(s, e) / (editor->waveMode ? 1.0 : Scale());
}

double vOneZ::GetHigh() const {
    const double s = startLine ? startLine->tool->Value : 0, e = endLine ? endLine->tool->Value : 0;
    return std::max(s, e) / (editor->waveMode ? 1.0 : Scale());
}

double vOneZ::GetLoop() const {
    return (loopLine ? loopLine->tool->Value : 0) / (editor->waveMode ? 1.0 : Scale());
}

vWaveZone* vOneZ::GetWaveZone(int id) {
    if (!editor->Sample) return nullptr;
    return editor->Sample->FindZone(id == -1 ? zoneId : id);
}

// An id outside the curve's table gives null, so the callers test the result before touching a
// record.
vCZone* vOneZ::GetCurveZone() {
    if (!editor->Curve || zoneId < 0 || zoneId >= editor->Curve->ZoneIdTableLength()) return nullptr;
    return editor->Curve->GetZone(zoneId);
}

void vOneZ::SetStart(bool write, double x) {
    if (!startLine) return;
    if (editor->waveMode) {
        // Only a dragged line is held in order; a zone as stored is drawn where it stands.
        if (write && LoopShown() && x >= loopLine->tool->Value) x = loopLine->tool->Value - Margin();
        startLine->tool->Value = x;
        if (!LoopShown()) CenterLoop();
    } else {
        startLine->tool->Value = x * Scale();
    }
    if (!write) return;
    if (editor->waveMode) {
        // Just the start is passed, which leaves the other bounds as they are. The result tells
        // MarkChanged whether the zone was written or the move is waiting.
        MarkChanged(editor->WriteZoneBounds(zoneId, {.start = Frame(Rate(), x)}));
        return;
    }
    // The start line stands for the record's loopX; startX has no line and is handed back
    // unchanged.
    if (vCZone* zone = GetCurveZone()) zone->SetBounds(zone->record.startX, static_cast<float>(x), zone->record.endX);
    MarkChanged(true);
}

void vOneZ::SetEnd(bool write, double x) {
    if (!endLine) return;
    if (editor->waveMode) {
        const double start = startLine ? startLine->tool->Value : 0;
        // The end must stay beyond the loop line when it is shown, else beyond the start. With no
        // loop shown, a start of 2 and a margin of 0.2, an x of 1.5 becomes 2.2.
        if (write && (!LoopShown() || x > loopLine->tool->Value)) {
            if (!(x > start)) x = start + Margin();
        } else if (write) {
            x = loopLine->tool->Value + Margin();
        }
        endLine->tool->Value = x;
        if (!LoopShown()) CenterLoop();
    } else {
        endLine->tool->Value = x * Scale();
    }
    if (!write) return;
    if (editor->waveMode) {
        MarkChanged(editor->WriteZoneBounds(zoneId, {.end = Frame(Rate(), x)}));
        return;
    }
    if (vCZone* zone = GetCurveZone()) zone->SetBounds(zone->record.startX, zone->record.loopX, static_cast<float>(x));
    MarkChanged(true);
}

void vOneZ::SetLoop(bool write, double x) {
    if (editor->waveMode) {
        if (!loopLine) return;
        const double start = startLine ? startLine->tool->Value : 0, end = endLine ? endLine->tool->Value : 0;
        // A loop dragged outside the zone returns one margin inside the edge it crossed; a loop
        // exactly on an edge is left there.
        if (write && x < start) x = start + Margin();
        else if (write && x > end) x = end - Margin();
        loopLine->tool->Value = x;
    } else if (loopLine) {
        loopLine->tool->Value = x * Scale();
    }
    if (!write) return;
    // The short circuit keeps WriteZoneBounds to wave mode, as it writes to a sample's zone.
    MarkChanged(!editor->waveMode || editor->WriteZoneBounds(zoneId, {.loop = Frame(Rate(), x)}));
}

void vOneZ::MarkChanged(bool written) {
    if (!editor->Core) return;
    // A wave zone's move the sample reads' gate held back marks its instrument when it is
    // written (vHeldZoneWrites): until then the instrument is as its files hold it, and the Save
    // button counts the move as waiting.
    if (written) editor->Core->SetModified(1);
    else editor->Core->NotifyChanged(1);
}

// Runs while the loop line is hidden, so that it lies inside the zone when shown again: start 2,
// end 6 and loop 9 put it at 4. The line alone moves; the record keeps its loop.
void vOneZ::CenterLoop() {
    if (!loopLine || !startLine || !endLine) return;
    const double s = startLine->tool->Value, e = endLine->tool->Value, l = loopLine->tool->Value;
    if (l < std::min(s, e) || l > std::max(s, e)) loopLine->tool->Value = (s + e) / 2;
}

// The start takes the lower line and the end the higher, so a start dragged to 7 past an end at 5
// enters SetStart as 5.
void vOneZ::LineDragged(TObject* line) {
    if (startLine && line == startLine->tool.get()) SetStart(true, GetLow());
    else if (endLine && line == endLine->tool.get()) SetEnd(true, GetHigh());
    else if (loopLine && line == loopLine->tool.get()) SetLoop(true, GetLoop());
}

void vOneZ::BindWaveZone(vWaveZone* zone) {
    if (!zone) return;
    const double rate = Rate();
    const double start = ReadWhole(zone->record.start) / rate, loop = ReadWhole(zone->record.loopStart) / rate,
                 end = ReadWhole(zone->record.end) / rate;
    // All lines are placed before the setters run, because SetStart and SetEnd may centre a hidden
    // loop line against its neighbours, and positions left from an earlier zone would pull it
    // away.
    SetLineValues(start, loop, end);
    SetStart(false, start);
    SetLoop(false, loop);
    SetEnd(false, end);
    SetLoopType(ReadWhole(zone->record.loopType), false);
    // The id has to be set before RefreshCaption, which finds the zone through it.
    zoneId = zone->record.id;
    RefreshCaption();
}

void vOneZ::BindCurveZone(vCZone* zone) {
    if (!zone) return;
    SetStart(false, zone->record.loopX);
    SetEnd(false, zone->record.endX);
    SetLoopType(zone->record.loopType, false);
    SetZoneEnabled(zone->record.enabled, false);
    zoneId = zone->record.id;
    RefreshCaption();
}

void vOneZ::ReloadCurveBounds() {
    if (editor->waveMode) return;
    if (vCZone* zone = GetCurveZone()) {
        SetStart(false, zone->record.loopX);
        SetEnd(false, zone->record.endX);
    }
}

// Storing a type also switches the zone's cycle on, whatever the type. The line's visibility is
// updated with or without a write, so binding a zone of type 0 hides its loop line.
void vOneZ::SetLoopType(int type, bool write) {
    if (write) {
        if (editor->waveMode) {
            if (vWaveZone* zone = GetWaveZone()) {
                WriteWhole(zone->record.loopType, static_cast<int32_t>(type));
                WriteWhole(zone->record.loopEnabled, 1);
            }
        } else if (vCZone* zone = GetCurveZone()) {
            WriteWhole(zone->record.loopType, static_cast<int32_t>(type));
            WriteWhole(zone->record.enabled, 1);
            editor->Curve->MarkRevised();
        }
    }
    if (editor->waveMode && loopLine) loopLine->tool->Active = type != 0;
}

void vOneZ::SetZoneEnabled(int value, bool write) {
    if (!write || editor->waveMode) return;
    if (vCZone* zone = GetCurveZone()) {
        WriteWhole(zone->record.enabled, static_cast<int32_t>(value));
        editor->Curve->MarkRevised();
    }
}

void vOneZ::SetNextZone(int value, bool write) {
    if (!write) return;
    if (editor->waveMode) {
        // Wave zones take a number counted from 1 and store it from 0: 3 is stored as 2 and shown
        // by RefreshCaption as 3, while 0 becomes -1 and shows no next zone. Curve zones store the
        // value as given.
        if (vWaveZone* zone = GetWaveZone()) WriteWhole(zone->record.nextId, static_cast<int32_t>(value - 1));
    } else if (vCZone* zone = GetCurveZone()) {
        WriteWhole(zone->record.nextId, static_cast<int32_t>(value));
        editor->Curve->MarkRevised();
    }
}

bool vOneZ::IsSustainLoop() {
    if (!editor->waveMode) return false;
    const vWaveZone* zone = GetWaveZone();
    return zone && ReadWhole(zone->record.sustain) != 0;
}

void vOneZ::SetSustainLoop(bool value, bool write) {
    if (!write || !editor->waveMode) return;
    if (vWaveZone* zone = GetWaveZone()) WriteWhole(zone->record.sustain, value ? 1 : 0);
}

// The caption goes on the loop line in wave mode and on the start line otherwise. A wave zone with
// id 2 and next id 4 is labelled 3, and its caption ends in "->5".
void vOneZ::RefreshCaption() {
    vColorLineTool* captioned = startLine ? startLine->tool.get() : nullptr;
    AnsiString caption;
    if (editor->waveMode) {
        const vWaveZone* zone = GetWaveZone();
        const AnsiString number = AnsiString(std::to_string(zoneId + 1).c_str());
        for (auto* holder : {startLine.get(), loopLine.get(), endLine.get()})
            if (holder) holder->tool->label = number;
        captioned = loopLine ? loopLine->tool.get() : nullptr;
        if (zone) {
            caption = GetLoopTypeName(ReadWhole(zone->record.loopType), true);
            if (!caption.IsEmpty() && ReadWhole(zone->record.loopEnabled) == 0) caption = caption + " (Cycle off.)";
            // A file may hold any number here: only the ids a zone can bear name one.
            const int32_t next = ReadWhole(zone->record.nextId);
            if (next >= 0 && next < vSample::kNoFreeZoneId) {
                if (!caption.IsEmpty()) caption = caption + " ";
                caption = caption + "->" + AnsiString(std::to_string(next + 1).c_str());
            }
        }
    } else {
        const AnsiString phase = GetZonePhaseName(zoneId);
        for (auto* holder : {startLine.get(), endLine.get()})
            if (holder) holder->tool->label = phase;
        if (const vCZone* zone = GetCurveZone()) {
            caption = GetLoopTypeName(zone->record.loopType, true);
            if (!caption.IsEmpty() && zone->record.enabled == 0) caption = caption + " (Cycle off.)";
        }
    }
    // Comparing first spares the chart a repaint when the caption is unchanged.
    if (captioned && captioned->caption != caption) {
        captioned->caption = caption;
        editor->chCurves->Invalidate();
    }
}

// Sets the flag on whichever lines exist and asks for no repaint itself.
void vOneZ::SetSelected(bool selected) {
    for (auto* holder : {startLine.get(), loopLine.get(), endLine.get()})
        if (holder) holder->tool->dimmed = !selected;
}
