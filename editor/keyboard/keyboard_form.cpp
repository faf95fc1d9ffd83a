/*
 * Shows a piano keyboard as a chart whose bottom axis counts notes, one unit a key, and turns
 * mouse presses and drags into note callbacks. HeldVelocity tells which notes sound, with 0 for
 * silent, and keeps a note from starting twice. PointerNotes holds the keys to outline: slot 0 is
 * the key under the mouse, the later slots are held notes. The handlers only change this state and
 * the scroll flags; IdleUpdate then shows or hides the outlines and matches the axis range with
 * the linked chart, so it has to be called regularly.
 */
#include "keyboard_form.h"

#include <algorithm>
#include <cmath>

#include "controls/charts/chart_ext.h"
#include "octave_picture.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_tools.h"
#include "platform/vcl/controls/control_parts.h"

namespace {

constexpr int kLowestStrip = 4;  // presses in the plot's lowest pixels play nothing
constexpr double kMarkerY = 0.5;

// The octave picture drawn behind the series, so the octave numbers and the marker stay
// on top of the keys.
class TOctaveImageTool : public TChartImageTool {
public:
    using TChartImageTool::TChartImageTool;
    bool DrawsBehind() const override { return true; }
    // The base tool is told "after draw" when the series are about to be drawn, and gets no other
    // event, so the picture is painted once and beneath them.
    void ChartEvent(TChartToolEvent event) override {
        if (event == cteBeforeDrawSeries) TChartImageTool::ChartEvent(cteAfterDraw);
    }
};

// The floor is 1 because a 0 in HeldVelocity means that the note is not held.
int ClampVelocity(int velocity) { return std::clamp(velocity, 1, 127); }

}  // namespace

TfrmKeyb::TfrmKeyb(TComponent* AOwner) : TForm(AOwner) {
    SetName("frmKeyb");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 825, 131);
    // -1 marks a slot with no note, and 0 could not, being a real note.
    PointerNotes.fill(-1);

    ch1 = new TChartExt(this);
    ch1->BeginLoading();
    ch1->SetName("ch1");
    ch1->SetAlign(alClient);
    ch1->Cursor = crCross;
    ch1->AllowPanning = pmHorizontal;
    ch1->Zoom.Allow = false;
    ch1->MarginLeft = ch1->MarginTop = ch1->MarginRight = ch1->MarginBottom = 0;
    ch1->Legend.Visible = false;
    ch1->Title.Visible = false;
    ch1->Gradient.Visible = true;
    ch1->Gradient.Balance = 46;
    ch1->Gradient.StartColor = static_cast<TColor>(5860475);
    ch1->Gradient.EndColor = static_cast<TColor>(4610404);
    ch1->SetColor(static_cast<TColor>(5661801));
    for (TChartAxis* axis : {ch1->LeftAxis(), ch1->RightAxis(), ch1->TopAxis(), ch1->BottomAxis()})
        axis->Visible = false;
    ch1->BottomAxis()->SetMinMax(24, 96);
    ch1->LeftAxis()->SetMinMax(0, 4);
    ch1->RightAxis()->SetMinMax(0, 1);
    ch1->RightAxis()->StartPosition = 4;
    ch1->RightAxis()->EndPosition = 29;
    ch1->NeedFastCursor = false;
    ch1->NeedFastLineCursor = false;

    serOctNumber = new TPointSeries(ch1);
    serOctNumber->SetName("serOctNumber");
    serOctNumber->SetParentChart(ch1);
    serOctNumber->VertAxis = aRightAxis;
    serOctNumber->Marks.Visible = true;
    serOctNumber->Marks.Gradient.Visible = true;
    serOctNumber->Marks.ValueFormat = "0.0";
    serOctNumber->Pointer.Visible = false;

    serNoteMarker = new TPointSeries(ch1);
    serNoteMarker->SetName("serNoteMarker");
    serNoteMarker->SetParentChart(ch1);
    serNoteMarker->VertAxis = aRightAxis;
    serNoteMarker->Marks.Visible = true;
    serNoteMarker->Marks.RoundedShape = true;
    serNoteMarker->Marks.Gradient.Visible = true;
    serNoteMarker->Marks.Gradient.Direction = gdRadial;
    // The label sits centred on its point rather than above it: above, the chart's top edge
    // cuts it whenever the keyboard is lower than its own form (the editor's 800 x 600 is).
    serNoteMarker->Marks.ArrowLength = -(MeasureText(serNoteMarker->Marks.Font, "B").cy + 2) / 2;
    serNoteMarker->Pointer.Style = psRectangle;
    serNoteMarker->Pointer.Cursor = crSizeWE;

    ctDragNoteMarker = new TDragPointTool(ch1);
    ctDragNoteMarker->SetName("ctDragNoteMarker");
    ctDragNoteMarker->SetParentChart(ch1);
    ctDragNoteMarker->Series = serNoteMarker;
    ctDragNoteMarker->DragStyle = dsX;
    // newX is passed on by reference, so MarkerDragged can snap the point to a key while it is
    // dragged.
    ctDragNoteMarker->OnDragPoint = [this](TDragPointTool*, int, bool&, TChartSeries*, double&, double& newX) {
        MarkerDragged(newX);
    };
    // Adding and deleting points by mouse are both refused, so the marker stays the single point
    // that ShowMarker sets.
    ctDragNoteMarker->OnAddPoint = [](TDragPointTool*, double&, bool& allow, TChartSeries*, double&) { allow = false; };
    ctDragNoteMarker->OnDeletePoint = [](TDragPointTool*, int, bool& allow, TChartSeries*) { allow = false; };
    ch1->EndLoading();

    // The picture has to be drawn before CreateOctaves, which assigns it to every octave's image.
    DrawOctavePicture(octavePicture_, BlackKeyRatio);
    CreateOctaves(kOctaves);

    pointerImage_.SetSize(1, 1);
    for (int i = 0; i < kPointers; ++i)
        ch1->Redrawer->CreatePointer(
            &pointerImage_, TChartExt::kBuiltInPointers + i,
            [this, i](TObject*, int, int* x, int* y, int, int, int* w, int* h) {
                TRect r;
                // False tells the redrawer that this slot has no rectangle to draw.
                if (!GetPointerRect(i, r)) return false;
                *x = r.Left;
                *y = r.Top;
                *w = r.Right - r.Left;
                *h = r.Bottom - r.Top;
                return true;
            },
            [](TObject*, TCanvas* canvas, TRect* r) {
                canvas->Pen.Color = clRed;
                canvas->Pen.Width = 1;
                canvas->Pen.Style = psSolid;
                canvas->Brush.Style = bsClear;
                canvas->Rectangle(r->Left, r->Top + 1, r->Right, r->Bottom - 1);
            });

    ch1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { ch1MouseDown(s, b, sh, x, y); };
    ch1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { ch1MouseMove(s, sh, x, y); };
    ch1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { ch1MouseUp(s, b, sh, x, y); };
    ch1->OnMouseLeave = [this](TObject* s, TShiftState, int, int) { ch1MouseLeave(s); };
    ch1->OnAllowScroll = [this](TChartAxis* axis, double& lo, double& hi, bool& allow) {
        ch1AllowScroll(axis == ch1->BottomAxis(), lo, hi, allow);
    };
    ch1->OnScroll = ch1->OnZoom = ch1->OnUndoZoom = [this](TObject*) { PushToLinked = true; };
}

TfrmKeyb::~TfrmKeyb() { FreeOctaves(); }

// Octave p covers notes 12p to 12p + 12: octave 2 runs from 24 to 36.02, the extra 0.02 lapping
// over the next octave so that rounding leaves no gap. Its number stands at 29, the line between E
// and F. The old octaves and numbers are removed first, so it can be called again.
void TfrmKeyb::CreateOctaves(int count) {
    FreeOctaves();
    serOctNumber->Clear();
    for (int p = 0; p < count; ++p) {
        auto* shape = new TChartShape(ch1);
        shape->SetParentChart(ch1);
        shape->SetX0(12.0 * p);
        shape->SetY0(0);
        shape->SetX1(12.0 * p + 12.02);
        shape->SetY1(4);
        shape->Transparent = true;
        shape->Pen.Style = psClear;
        auto* image = new TOctaveImageTool(ch1);
        image->SetParentChart(ch1);
        image->Series = shape;
        image->Picture.Assign(&octavePicture_);
        serOctNumber->AddXY(12.0 * p + 5, 0, AnsiString(std::to_string(p).c_str()), clTeeColor);
        Octaves.push_back(shape);
        OctaveImages.push_back(image);
    }
}

void TfrmKeyb::FreeOctaves() {
    // The images go first, as each points to its shape through Series.
    for (TChartImageTool* image : OctaveImages) delete image;
    for (TChartShape* shape : Octaves) delete shape;
    OctaveImages.clear();
    Octaves.clear();
}

bool TfrmKeyb::IsBlackKey(int note) {
    // The second remainder brings negative notes into 0 to 11: -1 gives 11, a B, where a plain %
    // would give -1.
    const int k = ((note % 12) + 12) % 12;
    return k == 1 || k == 3 || k == 6 || k == 8 || k == 10;
}

int TfrmKeyb::PlotTop() const { return ch1->ChartRect().Top; }
int TfrmKeyb::PlotBottom() const { return ch1->ChartRect().Bottom; }

// Gives the key's rectangle in pixels. A black key is one unit wide and takes the upper part of
// the plot; a white key gets only the part below, widened by half a unit wherever a black key
// adjoins. So C 60 runs from 60 to 61.5 and D 62 from 61.5 to 63.5, meeting under the black key
// 61.
void TfrmKeyb::KeyRect(int note, int& left, int& width, int& top, int& height) {
    TChartAxis* keys = ch1->BottomAxis();
    const int plotTop = PlotTop();
    const double h = PlotBottom() - plotTop, c = BlackKeyRatio;
    double from = note, to = note + 1;
    if (IsBlackKey(note)) {
        top = plotTop;
        height = static_cast<int>(h * c - 1);
    } else {
        const int k = ((note % 12) + 12) % 12;
        if (k != 0 && k != 5) from = note - 0.5;  // D, E, G, A, B reach under the black key left
        if (k != 4 && k != 11) to = note + 1.5;   // C, D, F, G, A under the one right
        top = static_cast<int>(plotTop + h * c - 2);
        height = static_cast<int>((1 - c) * h);
    }
    left = keys->CalcPosValue(from);
    // Taken as the difference of two converted edges, not converted by itself, so neighbouring
    // keys share the same pixel edge.
    width = keys->CalcPosValue(to) - left;
}

// Off the playable range `note` becomes -1 and `velocity` keeps its old value, so callers must
// check the note.
void TfrmKeyb::MouseToNote(int x, int y, int& velocity, int& note) {
    TChartAxis* keys = ch1->BottomAxis();
    const double k = keys->CalcPosPoint(x);
    // Written as a negated test so that a position that is not a number also counts as outside.
    if (!(k >= 0 && k <= kHighestPlayed)) {
        note = -1;
        return;
    }
    note = static_cast<int>(k);
    // Lower presses are louder: on a chart 131 pixels high, y = 63 gives 63 * 127 / 126 = 63, and
    // y = 0 is raised to 1. The max keeps a very low chart from dividing by zero.
    velocity = ClampVelocity(y * 127 / std::max(1, ch1->Height() - 5));
    const int top = PlotTop();
    if (y > top + BlackKeyRatio * (PlotBottom() - top) && IsBlackKey(note)) {
        // Below the black keys the press falls on the white key to the left or right.
        const int l = keys->CalcPosValue(note), r = keys->CalcPosValue(note + 1);
        // With the black key between pixels 100 and 110, x = 107 is nearer the right edge and
        // gives the next note; a tie goes to the left.
        note = (x - l) > (r - x) ? note + 1 : note - 1;
    }
}

// The upper third of the marker's key is left to dragging the marker, so a press there plays
// nothing. MarkerNote must be current, which is why ch1MouseDown sets it before asking.
bool TfrmKeyb::NoteAllowed(int y, int note) {
    const int top = PlotTop();
    if (note == MarkerNote && y < top + (PlotBottom() - top) / 3) return false;
    return note >= 0 && note <= kHighestPlayed;
}

// Slot 0 is left out, as it belongs to the key under the mouse. A return of 0 means no slot was
// taken: either this was a release, or all slots are full, in which case the note still sounds but
// gets no outline.
int TfrmKeyb::TakePointerSlot(int note, bool take) {
    for (int i = 1; i < kPointers; ++i) {
        if (take && PointerNotes[static_cast<size_t>(i)] == -1) {
            PointerNotes[static_cast<size_t>(i)] = note;
            return i;
        }
        if (!take && PointerNotes[static_cast<size_t>(i)] == note) {
            PointerNotes[static_cast<size_t>(i)] = -1;
            return 0;
        }
    }
    return 0;
}

void TfrmKeyb::NoteOn(int note, int velocity, bool takeSlot) {
    // A note already held is ignored, so repeated calls neither sound it again nor take a second
    // slot that one NoteOff would leave behind.
    if (note < 0 || note > 127 || HeldVelocity[static_cast<size_t>(note)] != 0) return;
    velocity = ClampVelocity(velocity);
    HeldVelocity[static_cast<size_t>(note)] = velocity;
    if (takeSlot) TakePointerSlot(note, true);
    if (OnNoteOn) OnNoteOn(note, velocity);
}

// Unlike NoteOn, this does not ask whether the note is held: OnNoteOff is called for any note from
// 0 to 127.
void TfrmKeyb::NoteOff(int note, int velocity) {
    if (note < 0 || note > 127) return;
    HeldVelocity[static_cast<size_t>(note)] = 0;
    TakePointerSlot(note, false);
    if (OnNoteOff) OnNoteOff(note, ClampVelocity(velocity));
}

void TfrmKeyb::ReleaseHeldNotes() {
    // Cleared first, so that a later mouse release stops nothing and a drag still going on starts
    // no new note.
    MouseNote = MouseKey = -1;
    for (int note = 0; note < static_cast<int>(HeldVelocity.size()); ++note)
        if (const int velocity = HeldVelocity[static_cast<size_t>(note)]) NoteOff(note, velocity);
}

void TfrmKeyb::StartMouseNote(int note) {
    // A note already held (by a computer key) is not the mouse's to stop.
    MouseNote = HeldVelocity[static_cast<size_t>(note)] == 0 ? note : -1;
    // Velocity comes from the MouseToNote call the mouse handlers make just before this.
    if (MouseNote >= 0) NoteOn(note, Velocity, true);
}

void TfrmKeyb::StopMouseNote() {
    const int note = MouseNote;
    // Forgotten before NoteOff runs, so a callback that comes back here finds nothing left to
    // stop.
    MouseNote = -1;
    if (note >= 0) NoteOff(note, Velocity);
}

void TfrmKeyb::ch1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft || Y < PlotTop() || Y > PlotBottom() - kLowestStrip) {
        PressNote = -1;
        return;
    }
    MouseDownX = X;
    MouseDownY = Y;
    MouseToNote(X, Y, Velocity, PressNote);
    // The marker stands at the middle of its key, so dropping the fraction gives the note: 60.5
    // becomes 60. Without a marker, -1 matches no key.
    MarkerNote = serNoteMarker->Count() > 0 ? static_cast<int>(serNoteMarker->GetxValue(0)) : -1;
    if (!NoteAllowed(Y, PressNote)) return;
    // MouseKey is the key under the pressed button even when a computer key already holds its
    // note; MouseNote is set only for a note the mouse itself started.
    MouseKey = PressNote;
    if (MouseNote == PressNote) return;  // pressed again without a release: held already
    StopMouseNote();
    StartMouseNote(PressNote);
}

void TfrmKeyb::ch1MouseMove(TObject*, TShiftState Shift, int X, int Y) {
    // Leaving the playing area hides the outline but does not end a sounding note; that waits for
    // another key or the button's release.
    if (Y < PlotTop() || Y > PlotBottom() - kLowestStrip) {
        PointerNotes[0] = -1;
        return;
    }
    int note = -1;
    MouseToNote(X, Y, Velocity, note);
    // Dragging from key 60 to 62 stops 60 and starts 62, while moves within one key change
    // nothing. PressNote is tested too, so a drag that began on no playable key stays silent.
    if (MouseKey >= 0 && (Shift & ssLeft) && note != MouseKey && NoteAllowed(Y, PressNote) && NoteAllowed(Y, note)) {
        StopMouseNote();
        MouseKey = note;
        StartMouseNote(note);
    }
    PointerNotes[0] = NoteAllowed(Y, note) ? note : -1;
}

void TfrmKeyb::ch1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    StopMouseNote();
    MouseKey = -1;
}

void TfrmKeyb::ch1MouseLeave(TObject*) { PointerNotes[0] = -1; }

void TfrmKeyb::ch1AllowScroll(bool bottomAxis, double AMin, double AMax, bool& AllowScroll) {
    // A view narrower than two keys is refused.
    if (bottomAxis && AMax - AMin < 2) AllowScroll = false;
    PushToLinked = true;
}

void TfrmKeyb::MarkerDragged(double& newX) {
    const double t = std::trunc(newX);
    // The negated test sends negative values and non-numbers to 0. A drag to 64.8 gives note 64
    // and puts the marker at 64.5; one to 130 gives 127 and 127.5.
    const int note = !(t >= 0) ? 0 : t > 127 ? 127 : static_cast<int>(t);
    newX = note + 0.5;
    int moved = note;
    if (OnMarkerMoved) OnMarkerMoved(moved);
}

void TfrmKeyb::ShowMarker(int note) {
    // The old point is removed first, as ch1MouseDown reads the marker from point 0 alone.
    serNoteMarker->Clear();
    serNoteMarker->AddXY(std::clamp(note, 0, 127) + 0.5, kMarkerY, "B", clTeeColor);
}

void TfrmKeyb::HideMarker() { serNoteMarker->Clear(); }

bool TfrmKeyb::GetPointerRect(int i, TRect& rect) {
    const int note = PointerNotes[static_cast<size_t>(i)];
    if (note < 0) return false;
    int left = 0, width = 0, top = 0, height = 0;
    KeyRect(note, left, width, top, height);
    // For a key 14 pixels wide at 100, the strip starts at 102, is 10 wide and fills the key's
    // last four rows; held notes get the whole key.
    if (i == 0) {  // the key under the mouse: a strip along the key's lower edge
        left += 2;
        width -= 4;
        top += height - 4;
        height = 4;
    }
    rect = {left, top, left + width, top + height};
    return true;
}

void TfrmKeyb::IdleUpdate() {
    // Following comes before pushing: when both flags are set, the linked chart's range wins and
    // the push hands the same range back. Without a linked chart both flags stay set until there
    // is one.
    if (FollowLinked && LinkedChart) {
        ch1->BottomAxis()->SetMinMax(LinkedChart->BottomAxis()->Minimum(), LinkedChart->BottomAxis()->Maximum());
        FollowLinked = false;
    }
    if (PushToLinked && LinkedChart) {
        LinkedChart->BottomAxis()->SetMinMax(ch1->BottomAxis()->Minimum(), ch1->BottomAxis()->Maximum());
        PushToLinked = false;
    }
    for (int i = 0; i < kPointers; ++i) {
        if (PointerNotes[static_cast<size_t>(i)] < 0)
            ch1->Redrawer->HidePointer(i);
        else
            ch1->Redrawer->ShowPointer(i);
    }
}
