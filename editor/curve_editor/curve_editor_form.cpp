// The editor form: its chart, tools and menu, the two modes, binding, view and cursors.
#include "curve_editor_form.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/charts/chart_ext.h"
#include "controls/charts/fast_series.h"
#include "controls/charts/near_press.h"
#include "editor/main_form/main_core.h"
#include "instruments/curves/param_curve.h"
#include "instruments/samples/sample.h"
#include "platform/chart/chart_tools.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/graphics/image.h"
#include "sample_chart_source.h"

namespace {

constexpr UINT kUserMessage = 1126;

// "Правая кнопка мышки - меню" and the axis hint, in Windows-1251.
const char* const kChartHint = "\xcf\xf0\xe0\xe2\xe0\xff \xea\xed\xee\xef\xea\xe0 \xec\xfb\xf8\xea\xe8 - \xec\xe5\xed\xfe";
const char* const kAxisHint =
    "\xcb\xe5\xe2\xe0\xff \xea\xed\xee\xef\xea\xe0 \xec\xfb\xf8\xea\xe8 - \xef\xe5\xf0\xe5\xe4\xe2\xe8\xe6\xe5\xed\xe8\xe5. "
    "\xcf\xf0\xe0\xe2\xe0\xff \xea\xed\xee\xef\xea\xe0 - \xe8\xe7\xec\xe5\xed\xe5\xed\xe8\xe5 \xec\xe0\xf1\xf8\xf2\xe0\xe1\xe0 "
    "\xef\xee \xee\xf1\xe8.";

// Halves each colour byte on its own, so no bit of one channel slides into its neighbour, and
// drops the top byte. The curve colour 128 becomes 64, and 0x800000 becomes 0x400000.
TColor Halved(TColor c) {
    const auto v = static_cast<uint32_t>(c);
    return static_cast<TColor>(((v & 0xFF) / 2) | ((((v >> 8) & 0xFF) / 2) << 8) | ((((v >> 16) & 0xFF) / 2) << 16));
}

// The 21 x 21 picture under zone lines and play pointers: a dark triangle pointing up on
// a transparent white ground.
void DrawBottomPointer(TBitmap& bitmap) {
    bitmap.SetSize(21, 21);
    TCanvas& c = *bitmap.Canvas();
    c.Brush.Color = clWhite;
    c.FillRect({0, 0, 21, 21});
    c.Pen.Color = static_cast<TColor>(0x202020);
    c.Brush.Color = static_cast<TColor>(0x2020C0);
    const POINT triangle[] = {{10, 2}, {18, 18}, {2, 18}};
    c.Polygon(triangle, 3);
    bitmap.Transparent = true;
    bitmap.TransparentColor = clWhite;
}

// A null name leaves the item unnamed, as for the "-" separators, and a null onClick leaves it
// without a command.
TMenuItem* AddItem(TPopupMenu* menu, const char* name, const char* caption, TNotifyEvent onClick) {
    auto* item = new TMenuItem(menu);
    if (name) item->SetName(name);
    item->Caption = caption;
    item->OnClick = std::move(onClick);
    menu->Items()->Add(item);
    return item;
}

// Puts the line on the bottom axis, which makes it mark a time. The zero, maximum and minimum
// lines mark values instead, so the two Prepare methods move them to a custom axis later.
TColorLineTool* MakeLine(TComponent* owner, TChartExt* chart, const char* name) {
    auto* line = new TColorLineTool(owner);
    line->SetName(name);
    line->Axis = chart->BottomAxis();
    line->NoLimitDrag = true;
    line->SetParentChart(chart);
    return line;
}

// Draws the beat grid over the background bands: the chart draws the tools behind the
// series after its OnBeforeDrawSeries, so the grid is a tool listed after the bands.
class vBeatGridTool : public TTeeCustomTool {
public:
    using TTeeCustomTool::TTeeCustomTool;
    bool DrawsBehind() const override { return true; }
    void ChartEvent(TChartToolEvent event) override {
        if (event == cteBeforeDrawSeries && draw) draw(this);
    }
    TNotifyEvent draw;
};

}  // namespace

SoftPopupMenu::SoftPopupMenu(TComponent* owner) : menu(new TPopupMenu(owner)) {}

// Splits the list at each separator and adds one item per piece. Empty pieces count: "A,B," with
// "," gives "A", "B" and an empty caption, and an empty list gives one empty item. An empty
// separator turns the whole list into a single item.
void SoftPopupMenu::Build(const AnsiString& list, bool clear, const AnsiString& separator, TNotifyEvent onClick) {
    if (clear) menu->Items()->Clear();
    const std::string text = list.c_str(), sep = separator.c_str();
    size_t from = 0;
    while (from <= text.size()) {
        const size_t at = sep.empty() ? std::string::npos : text.find(sep, from);
        const std::string entry = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        auto* item = new TMenuItem(menu);
        item->Caption = entry.c_str();
        // The mark is decided here by comparing captions, so qx has to hold its value before Build
        // runs.
        item->Checked = item->Caption == qx;
        item->OnClick = onClick;
        menu->Items()->Add(item);
        if (at == std::string::npos) break;
        from = at + sep.size();
    }
}

// Fills the target with new items, leaving this menu's own items where they are. Only caption,
// check mark, visibility and handler are carried over; names and nested items are not. Without
// `clear` the copies go after what the target already holds.
void SoftPopupMenu::CopyTo(TMenuItem* target, bool clear) {
    if (clear) target->Clear();
    for (int i = 0; i < menu->Items()->Count(); ++i) {
        const TMenuItem* from = menu->Items()->Items(i);
        auto* copy = new TMenuItem(target);
        copy->Caption = from->Caption;
        copy->Checked = from->Checked;
        copy->Visible = from->Visible;
        copy->OnClick = from->OnClick;
        target->Add(copy);
    }
}

// Creates the chart, its tools and the menus, but neither series nor custom axes. Those stay null
// until PrepareCurveMode or PrepareWaveMode runs, which is why the methods below test them before
// use.
TfrmCurveEd::TfrmCurveEd(TComponent* AOwner) : TForm(AOwner), waveSource(new vSampleChartSource) {
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 332, 251);
    Font()->Name = "MS Sans Serif";
    Font()->Height = -11;

    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Panel1->SetBevelOuter(bvNone);

    chCurves = new TChartExt(this);
    chCurves->SetName("chCurves");
    chCurves->SetParent(Panel1);
    chCurves->SetAlign(alClient);
    chCurves->Cursor = crCross;
    chCurves->AllowPanning = pmHorizontal;
    chCurves->Zoom.Direction = tzdHorizontal;
    chCurves->Zoom.MinimumPixels = 4;
    chCurves->Zoom.Pen.Color = clBlack;
    chCurves->Zoom.Pen.Style = psDot;
    chCurves->Legend.Visible = false;
    chCurves->Title.Visible = false;
    chCurves->MarginLeft = chCurves->MarginTop = chCurves->MarginRight = chCurves->MarginBottom = 0;
    chCurves->View3D = false;
    chCurves->NeedFastCursor = false;
    chCurves->ChartHint = kChartHint;
    chCurves->AxisHint = kAxisHint;
    TChartAxis* bottom = chCurves->BottomAxis();
    bottom->LabelsFormat = "0.###";
    bottom->Increment = 0.01;
    bottom->Grid.Visible = false;
    bottom->LabelsSeparation = 20;
    bottom->TickLength = 5;
    bottom->SetMinMax(0, 1);
    for (TChartAxis* axis : {chCurves->LeftAxis(), chCurves->RightAxis(), chCurves->TopAxis()}) axis->Visible = false;
    // This hidden axis keeps a fixed range for the background bands only. The series are drawn
    // against the custom axes, so changing the value range does not move the bands.
    chCurves->LeftAxis()->SetMinMax(-1000, 1000);
    chCurves->OnAllowScroll = [this](TChartAxis* a, double& lo, double& hi, bool& allow) {
        chCurvesAllowScroll(a, lo, hi, allow);
    };
    chCurves->OnUndoZoom = [this](TObject* s) { chCurvesUndoZoom(s); };
    chCurves->OnZoom = [this](TObject* s) { chCurvesZoom(s); };
    chCurves->OnBeforeZoom = [this](TObject* s, bool& allow) { chCurvesBeforeZoom(s, allow); };
    chCurves->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        chCurvesMouseDown(s, b, sh, x, y);
    };
    chCurves->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { chCurvesMouseMove(s, sh, x, y); };
    chCurves->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        chCurvesMouseUp(s, b, sh, x, y);
    };
    chCurves->OnDblClickChart = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        chCurvesDblClickChart(s, b, sh, x, y);
    };
    chCurves->OnMovePoint = [this](TObject* s, TChartSeries* series, int x, int y, bool& processed, int& prev) {
        chCurvesMovePoint(s, series, x, y, processed, prev);
    };

    // Never shown itself; it holds the picture that SetupPlayPointers copies for its pointers.
    imgBottomPointer = new TImage(this);
    imgBottomPointer->SetName("imgBottomPointer");
    imgBottomPointer->SetVisible(false);
    DrawBottomPointer(*imgBottomPointer->Picture()->Bitmap());

    ctParamHint = new TAnnotationTool(this);
    ctParamHint->SetName("ctParamHint");
    ctParamHint->Text = "None";
    ctParamHint->TextAlignment = taRightJustify;
    ctParamHint->Shape.RoundedFrame = true;
    ctParamHint->Shape.Shadow = true;
    ctParamHint->Shape.Gradient.Visible = true;
    ctParamHint->OnClick = [](TObject*) {};
    ctParamHint->SetParentChart(chCurves);

    ctCursor1 = MakeLine(this, chCurves, "ctCursor1");
    ctCursor2 = MakeLine(this, chCurves, "ctCursor2");
    // Both selection cursors start inactive, which GetSelection reads as "the whole sample".
    for (TColorLineTool* c : {ctCursor1, ctCursor2}) {
        c->Active = false;
        c->Pen.Color = static_cast<TColor>(0xFF0000);
        c->Pen.Style = psDash;
        c->Pen.Width = 4;
        c->DragRepaint = true;
    }
    ctCursor0 = MakeLine(this, chCurves, "ctCursor0");
    ctCursor0->Pen.Color = static_cast<TColor>(16384);
    ctCursor0->Pen.Width = 2;
    ctCursor0->DrawBehind = true;

    ctDragPoint = new TDragPointTool(this);
    ctDragPoint->SetName("ctDragPoint");
    ctDragPoint->OnAddPoint = [this](TDragPointTool* s, double& x, bool& allow, TChartSeries* series, double& y) {
        ctDragPointDragPointToolDoAddEvent(s, x, allow, series, y);
    };
    ctDragPoint->OnDragPoint = [this](TDragPointTool* s, int i, bool& allow, TChartSeries* series, double& y,
                                      double& x) { ctDragPointDragPointToolDoDragEvent(s, i, allow, series, y, x); };
    ctDragPoint->OnDeletePoint = [this](TDragPointTool* s, int i, bool& allow, TChartSeries* series) {
        ctDragPointDragPointToolDoDeleteEvent(s, i, allow, series);
    };
    ctDragPoint->SetParentChart(chCurves);

    ctZerro1 = MakeLine(this, chCurves, "ctZerro1");
    ctZerro2 = MakeLine(this, chCurves, "ctZerro2");
    ctMax1 = MakeLine(this, chCurves, "ctMax1");
    ctMin1 = MakeLine(this, chCurves, "ctMin1");
    // These lines only mark the zero level and the limits, and SetValueRange places them, so the
    // user cannot drag them.
    for (TColorLineTool* c : {ctZerro1, ctZerro2, ctMax1, ctMin1}) {
        c->AllowDrag = false;
        c->Pen.Color = clGray;
    }
    for (TColorLineTool* c : {ctMax1, ctMin1}) {
        c->Pen.Style = psDot;
        c->DrawBehind = true;
    }

    ctBand1 = new TColorBandTool(this);
    ctBand2 = new TColorBandTool(this);
    ctBand1->SetName("ctBand1");
    ctBand2->SetName("ctBand2");
    for (TColorBandTool* band : {ctBand1, ctBand2}) {
        band->Axis = chCurves->LeftAxis();
        band->Gradient.Visible = true;
        band->Gradient.StartColor = clWhite;
        band->Gradient.MidColor = static_cast<TColor>(0xDCD4CC);
        band->Gradient.EndColor = static_cast<TColor>(0xF4F0EC);
        band->SetParentChart(chCurves);
    }
    auto* beatGrid = new vBeatGridTool(this);
    beatGrid->draw = [this](TObject* s) { chCurvesBeforeDrawAxes(s); };
    beatGrid->SetParentChart(chCurves);
    // The bands meet at 0 and run outwards to the ends of the left axis, so each fills one half of
    // the chart.
    ctBand1->StartValue = 1000;
    ctBand1->EndValue = 0;
    ctBand2->StartValue = -1000;
    ctBand2->EndValue = 0;

    popmOnChannels = new TPopupMenu(this);
    popmOnChannels->SetName("popmOnChannels");
    popmOnChannels->OnPopup = [this](TObject* s) { popmOnChannelsPopup(s); };
    miCut = AddItem(popmOnChannels, "miCut", "Cut", MenuCommand([this](TObject* s) { miCutClick(s); }));
    miCopy = AddItem(popmOnChannels, "miCopy", "Copy", MenuCommand([this](TObject* s) { miCopyClick(s); }));
    miPaste = AddItem(popmOnChannels, "miPaste", "Paste", MenuCommand([this](TObject* s) { miPasteClick(s); }));
    AddItem(popmOnChannels, nullptr, "-", nullptr);
    miShowHiddenCursors = AddItem(popmOnChannels, "miShowHiddenCursors", "Show/Hide selection cursors",
                                  MenuCommand([this](TObject* s) { miShowHiddenCursorsClick(s); }));
    miCreateZone = AddItem(popmOnChannels, "miCreateZone", "Create zone from cursors",
                           MenuCommand([this](TObject* s) { miCreateZoneClick(s); }));
    miCursorfromZone = AddItem(popmOnChannels, "miCursorfromZone", "Cursors from zone",
                               MenuCommand([this](TObject* s) { miCursorfromZoneClick(s); }));
    miSelectZone = AddItem(popmOnChannels, "miSelectZone", "Select zone (Double click)",
                           MenuCommand([this](TObject* s) { miSelectZoneClick(s); }));
    AddItem(popmOnChannels, nullptr, "-", nullptr);
    miDelZone = AddItem(popmOnChannels, "miDelZone", "Delete active zone",
                        MenuCommand([this](TObject* s) { miDelZoneClick(s); }));
    AddItem(popmOnChannels, nullptr, "-", nullptr);
    miSetNextZone = AddItem(popmOnChannels, "miSetNextZone", "Set next zone", nullptr);
    miSetLoopType = AddItem(popmOnChannels, "miSetLoopType", "Set loop type", nullptr);
    miLoopIsSustain = AddItem(popmOnChannels, "miLoopIsSustain", "Sustain loop",
                              MenuCommand([this](TObject* s) { miLoopIsSustainClick(s); }));

    softMenu1 = new SoftPopupMenu(this);
    softMenu2 = new SoftPopupMenu(this);
    chCurves->EndLoading();
}

// Wraps a command so that a click is dropped when Core says the menu's answer no longer stands.
// Core is read at the click, not here, so it may be attached after the menu is built; without a
// Core the command simply runs.
TNotifyEvent TfrmCurveEd::MenuCommand(TNotifyEvent command) {
    return [this, command = std::move(command)](TObject* sender) {
        if (!Core || Core->MenuAnswerStands()) command(sender);
    };
}

TfrmCurveEd::~TfrmCurveEd() {
    // The zone lines and series leave the chart before it goes.
    Zones.DeleteAll();
    FreeAxes();
    delete softMenu1;
    delete softMenu2;
    // Has to come after FreeAxes, which clears the series' pointers to this source.
    delete waveSource;
    // The form owns the bitmaps it handed to the redrawer, so they are freed here.
    for (TBitmap* image : pointerImages) delete image;
}

void TfrmCurveEd::Dispatch(TMessage& message) {
    if (message.Msg == kUserMessage) return;  // nothing to do for the user message
    TForm::Dispatch(message);
}

// Takes down whatever the last mode set up; calling it with nothing set up is fine. The curve's
// arrays are unbound first, so that Series1 goes with arrays of its own and not with the curve's.
// The series go before the axes because they point at them.
void TfrmCurveEd::FreeAxes() {
    if (Series1) BindCurveLists(false);
    for (TFSeries** series : {&Series1, &Series2}) {
        if (*series) (*series)->y.source = nullptr;
        delete *series;
        *series = nullptr;
    }
    for (TChartAxis** axis : {&Axis1, &Axis2}) {
        if (*axis) chCurves->RemoveCustomAxis(*axis);
        *axis = nullptr;
    }
    // Both would otherwise keep pointing at a deleted series.
    if (ctDragPoint) ctDragPoint->Series = nullptr;
    if (chCurves) chCurves->ActiveSeries = nullptr;
}

// Adds a vertical axis covering the part of the chart's height between the two percentages. The
// caller stores the pointer so that FreeAxes can remove the axis again.
TChartAxis* TfrmCurveEd::SetupCustomAxis(double startPercent, double endPercent) {
    TChartAxis* axis = chCurves->AddCustomAxis();
    axis->StartPosition = startPercent;
    axis->EndPosition = endPercent;
    axis->Horizontal = false;
    axis->OtherSide = true;
    axis->Labels = true;
    axis->LabelsFont.Name = "Small Fonts";
    axis->LabelsFont.Height = 8;
    axis->RoundFirstLabel = true;
    axis->Increment = 0.05;
    axis->LabelsSeparation = 10;
    // With pixel units the PositionPercent below is a distance in pixels, not a percentage.
    // SetWave and SetCurve later change it from 20 to 25.
    axis->PositionUnits = muPixels;
    axis->PositionPercent = 20;
    axis->Grid.Visible = false;
    axis->LabelsFormat = "0.##";
    return axis;
}

// The series gets no owner, so FreeAxes must delete it. Its points are declared ascending in x, an
// order ResetView relies on when it takes the last x as the end of the curve.
TFSeries* TfrmCurveEd::MakeSeries(TChartAxis* axis, TColor color, int pointerSize) {
    auto* series = new TFSeries(nullptr);
    series->x.Order = loAscending;
    series->x.SetOrderByte(vChartValueList::kAscending);
    series->VertAxis = aCustomVertAxis;
    series->CustomVertAxis = axis;
    series->SetSeriesColor(color);
    TPen pen;
    pen.Color = color;
    pen.Width = 2;
    series->LinePen.Assign(&pen);
    series->Pointer.Pen.Color = Halved(color);
    series->Pointer.HorizSize = series->Pointer.VertSize = pointerSize;
    series->SetParentChart(chCurves);
    return series;
}

// Rebuilds the chart for one editable curve. The new Series1 is not bound to any curve yet, even
// if Curve is set; SetCurve has to follow. Only this mode gives the drag tool and the chart an
// active series, so points can be dragged here and not in wave mode.
void TfrmCurveEd::PrepareCurveMode() {
    miCut->Visible = miCopy->Visible = miPaste->Visible = false;
    ctCursor0->Active = false;
    FreeAxes();
    // Leaves a tenth of the height free above and below the curve, so points at the limits stay
    // clear of the edge.
    Axis1 = SetupCustomAxis(10, 90);
    Series1 = MakeSeries(Axis1, static_cast<TColor>(128), 3);
    Series1->Pointer.Visible = true;
    // FreeAxes removed the axis these lines may have been using, so they move to the new one.
    for (TColorLineTool* line : {ctZerro1, ctMax1, ctMin1}) line->Axis = Axis1;
    ctZerro2->Active = false;
    chCurves->ActiveSeries = Series1;
    Series1->Pointer.Cursor = crDrag;
    ctDragPoint->Series = Series1;
    waveMode = false;
}

// Sets up one axis and series per channel, each on half of the height. SetWave refines this split
// once it knows the channel count. FreeAxes has left the drag tool without a series, and it stays
// that way here.
void TfrmCurveEd::PrepareWaveMode() {
    FreeAxes();
    Axis1 = SetupCustomAxis(0, 50);
    Axis2 = SetupCustomAxis(50, 100);
    Series1 = MakeSeries(Axis1, static_cast<TColor>(8388608), 2);
    Series2 = MakeSeries(Axis2, static_cast<TColor>(8388608), 2);
    for (TColorLineTool* line : {ctZerro1, ctMax1, ctMin1}) line->Axis = Axis1;
    ctZerro2->Axis = Axis2;
    waveMode = true;
}

// Registers eight pointers, ids 0 to 7, which share the same position and draw callbacks. Each
// call adds eight more images to pointerImages, and they live until the form is destroyed.
void TfrmCurveEd::SetupPlayPointers(TFastPtrPositionEvent position, TFastPtrDrawEvent draw,
                                    std::function<void(TChartExt*)> refresh) {
    TBitmap* source = imgBottomPointer->Picture()->Bitmap();
    for (int id = 0; id < 8; ++id) {
        auto* image = new TBitmap;
        image->Assign(source);
        // Set after Assign, which would otherwise bring the source's transparency along.
        image->Transparent = false;
        pointerImages.push_back(image);
        chCurves->Redrawer->CreatePointer(image, id, position, draw);
    }
    OnRefreshPointers = std::move(refresh);
}

void TfrmCurveEd::RefreshPlayPointers() {
    if (OnRefreshPointers) OnRefreshPointers(chCurves);
}

// Shows a sample, or clears the wave view when it is null. PaintLock rises before the try and
// falls after the catch, which swallows every exception, so the count stays balanced whatever
// fails in between; one repaint follows at the end.
void TfrmCurveEd::SetWave(const AnsiString& caption, vSample* sample) {
    ++chCurves->PaintLock;
    try {
        ActiveZone = 0;
        ctParamHint->Text = caption;
        ctParamHint->Active = !caption.IsEmpty();
        Sample = sample;
        waveSource->sample = sample;
        const int channels = sample ? sample->GetChannels() : 0;
        if (sample && Series1 && (channels == 1 || channels == 2)) {
            Series1->y.ClearValues();
            Series1->y.source = waveSource;
            Series1->y.channel = 0;
            Series1->XOffset = 0;
            // Turns frame numbers into seconds: at 44100 Hz frame 22050 is drawn at 0.5.
            Series1->XScale = 1.0f / static_cast<float>(SampleRate());
            // The mono layout is applied first and hides everything that belongs to the second
            // channel. A stereo sample then overrides it with 5 to 45 and 55 to 95, so switching
            // between the two in either direction leaves nothing behind.
            Axis1->StartPosition = 7;
            Axis1->EndPosition = 93;
            if (Series2) Series2->Active = false;
            if (Axis2) Axis2->Visible = false;
            ctZerro2->Active = false;
            if (channels == 2 && Series2) {
                Series2->y.ClearValues();
                Series2->y.source = waveSource;
                Series2->y.channel = 1;
                Series2->XOffset = 0;
                Series2->XScale = Series1->XScale;
                Series2->Active = true;
                ctZerro2->Active = true;
                Axis1->StartPosition = 5;
                Axis1->EndPosition = 45;
                Axis2->StartPosition = 55;
                Axis2->EndPosition = 95;
                Axis2->Visible = true;
            }
        } else if (!sample) {
            // Without a sample the series must let go of waveSource, which now has nothing to read
            // from.
            Zones.DeleteAll();
            for (TFSeries* series : {Series1, Series2})
                if (series) series->y.source = nullptr;
        }
        TChartAxis* bottom = chCurves->BottomAxis();
        bottom->Increment = 0.1;
        bottom->LabelsFormat = "0.#";
        for (TChartAxis* axis : {Axis1, Axis2})
            if (axis) {
                axis->OtherSide = true;
                axis->PositionPercent = 25;
            }
        // Works out the visible length from Sample, so it has to run after Sample is set above.
        ResetView();
        if (sample) RebuildZones();
    } catch (...) {
    }
    --chCurves->PaintLock;
    chCurves->Invalidate();
}

// Shows a curve for editing, or empties the view when it is null. With resetView false the present
// zoom is kept. The paint lock is balanced in the same way as in SetWave.
void TfrmCurveEd::SetCurve(const AnsiString& caption, vParamCurve* curve, bool resetView) {
    ++chCurves->PaintLock;
    try {
        ctParamHint->Text = caption;
        ctParamHint->Active = false;
        // The old curve is unbound before Curve changes, and the new one bound after, because
        // BindCurveLists takes its arrays from Curve.
        if (Curve) BindCurveLists(false);
        Curve = curve;
        if (Curve) BindCurveLists(true);
        for (TChartAxis* axis : {Axis1, Axis2})
            if (axis) {
                axis->OtherSide = true;
                axis->PositionPercent = 25;
            }
        if (resetView) ResetView();
        if (Curve) {
            RebuildZones();
        } else {
            Zones.DeleteAll();
            ActiveZone = -1;
            // The series hold arrays of their own by now, so clearing them does not empty the
            // curve that was shown before.
            for (TFSeries* series : {Series1, Series2})
                if (series) series->Clear();
        }
    } catch (...) {
    }
    --chCurves->PaintLock;
    chCurves->Invalidate();
}

// When binding, Series1 works directly on the curve's X and Y arrays, so an edit to the series'
// points is an edit to the curve. The `borrowed` flag marks arrays the curve owns.
void TfrmCurveEd::BindCurveLists(bool bind) {
    if (!Series1) return;
    for (vChartValueList* list : {&Series1->x, &Series1->y}) {
        // Only arrays allocated by an earlier unbind are freed; borrowed ones are just let go.
        if (!list->borrowed) delete list->values;
        list->values = nullptr;
        list->borrowed = false;
    }
    if (bind && Curve) {
        Series1->x.values = &Curve->X;
        Series1->y.values = &Curve->Y;
        Series1->x.borrowed = Series1->y.borrowed = true;
        Series1->x.SetOrderByte(vChartValueList::kAscending);
    } else {
        // Empty own arrays: a cleared list never touches the curve's.
        Series1->x.values = new vArray<float>;
        Series1->y.values = new vArray<float>;
        Series1->x.SetOrderByte(vChartValueList::kAscending);
    }
    Series1->Repaint();
}

void TfrmCurveEd::SetValueRange(double minimum, double maximum) {
    // Callers hand the ends in either order (a curve keeps its maximum first).
    if (minimum > maximum) std::swap(minimum, maximum);
    // Kept so that ResetView can restore the vertical axes after a zoom, and so that axes built
    // later can get the same range.
    valueMin = minimum;
    valueMax = maximum;
    ctMax1->Value = maximum;
    ctMin1->Value = minimum;
    // The zero line is the middle of the range, not the value 0: a range of -1 to 1 puts it at 0,
    // but 0 to 1 puts it at 0.5.
    ctZerro1->Value = ctZerro2->Value = (minimum + maximum) / 2;
    for (TChartAxis* axis : {Axis1, Axis2})
        if (axis) axis->SetMinMax(minimum, maximum);
    chCurves->MovePointMin = minimum;
    chCurves->MovePointMax = maximum;
}

// Shows the full length from 0. A wave of 88200 frames at 44100 Hz ends at 2 seconds; a curve ends
// at its last x times the series' scale, or at 0 when it has no points.
void TfrmCurveEd::ResetView() {
    double maximum = 1.0;
    if (waveMode && Sample) {
        maximum = static_cast<double>(SampleLength()) / SampleRate();
    } else if (!waveMode && Curve) {
        maximum = Curve->X.count > 0 ? Curve->X.data[Curve->X.count - 1] * (Series1 ? Series1->XScale : 1.0f) : 0.0;
    }
    // Keeps the axis from collapsing to nothing. Written as a negation so that a NaN length also
    // ends up as 0.1.
    if (!(maximum >= 0.1)) maximum = 0.1;
    chCurves->BottomAxis()->SetMinMax(0, maximum);
    for (TChartAxis* axis : {Axis1, Axis2})
        if (axis) axis->SetMinMax(valueMin, valueMax);
    chCurves->Invalidate();
}

void TfrmCurveEd::SetBeatLength(double seconds) {
    beatLength = seconds;
    if (Series1 && Curve) {
        const float unit = Curve->record.tempoLock;
        // A zero, negative or non-finite tempoLock, or a beat length that is not positive, leaves
        // the curve unscaled.
        Series1->XScale = seconds > 0 && unit > 0 && std::isfinite(unit) ? static_cast<float>(seconds / unit) : 1.0f;
    }
    ReloadZoneBounds();
    chCurves->Invalidate();
}

// Never returns zero or less, so the conversions between frames and seconds can divide by it even
// without a sample.
int TfrmCurveEd::SampleRate() const {
    const int rate = Sample ? Sample->GetSampleRate() : 0;
    return rate > 0 ? rate : 44100;
}

int TfrmCurveEd::SampleLength() const { return Sample ? Sample->GetLength() : 0; }

// Counts frames from 1: frame 1 lies at time 0, and at 44100 Hz frame 44101 lies at 1 second.
// GetPositionCursor reverses this.
void TfrmCurveEd::SetPositionCursor(int frame) {
    ctCursor0->Value = (frame - 1.0) / SampleRate();
    chCurves->Invalidate();
}

int TfrmCurveEd::GetPositionCursor() {
    // To the nearest frame: a place the editor set comes back as that frame, whatever the rate.
    const double f = std::round(SampleRate() * ctCursor0->Value + 1);
    const int end = SampleLength();
    // The result is capped at the sample's length but not at 1: a cursor left of time 0 can give
    // zero or a negative frame. The lower bound only keeps the cast to int within range.
    return f > end ? end : static_cast<int>(std::max(f, -2147483647.0));
}

// Places the cursors half a frame early, between two frames, so rounding cannot tip them into a
// neighbour. The end b is exclusive: after SetSelection(100, 200) with both cursors active,
// GetSelection returns 100 and 199.
void TfrmCurveEd::SetSelection(int a, int b) {
    ctCursor1->Value = (a - 0.5) / SampleRate();
    ctCursor2->Value = (b - 0.5) / SampleRate();
    chCurves->Invalidate();
}

// Returns the first and last selected frame, both inclusive and limited to the sample. With both
// cursors hidden it is the whole sample, and an empty sample gives 0 and -1, so callers must
// expect `to` below `from`.
void TfrmCurveEd::GetSelection(int& from, int& to) {
    const int last = SampleLength() - 1;
    if (!ctCursor1->Active && !ctCursor2->Active) {
        from = 0;
        to = last;
        return;
    }
    // Limits the value before the cast, since converting a double outside the range of int is
    // undefined.
    const auto frame = [](double v) { return static_cast<int>(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0)); };
    const int f1 = frame(SampleRate() * ctCursor1->Value + 1);
    const int f2 = frame(SampleRate() * ctCursor2->Value);
    // The cursors may have been dragged past each other, so the smaller frame becomes the start.
    from = std::max(std::min(f1, f2), 0);
    to = std::min(std::max(f1, f2), last);
}

// Places the cursors anew when both are hidden, or when both stand at 0 on showing. This
// overwrites positions set while they were hidden, so SetSelection has to come after
// ShowCursors(true), not before.
void TfrmCurveEd::ShowCursors(bool show) {
    if ((show && ctCursor1->Value == 0 && ctCursor2->Value == 0) || (!ctCursor1->Active && !ctCursor2->Active)) {
        const int w = chCurves->ChartWidth();
        const int left = chCurves->ChartRect().Left;
        TChartAxis* bottom = chCurves->BottomAxis();
        // A tenth of the width to either side of the middle of the visible area: 240 and 360
        // pixels from the left when it is 600 wide. Going through pixels makes them land in view
        // at any zoom.
        ctCursor1->Value = bottom->CalcPosPoint(left + static_cast<int>(std::trunc(w / 2 - 0.1 * w)));
        ctCursor2->Value = bottom->CalcPosPoint(left + static_cast<int>(std::trunc(w / 2 + 0.1 * w)));
    }
    ctCursor1->Active = ctCursor2->Active = show;
    chCurves->Invalidate();
}

void TfrmCurveEd::SetCursorAt(bool first, double x) {
    TColorLineTool* cursor = first ? ctCursor1 : ctCursor2;
    cursor->Value = x;
    cursor->Active = true;
    chCurves->Invalidate();
}

// Refuses a range narrower than the axis's minimum, and allows everything else. Sender is also
// tested for null because Axis1 and Axis2 are null before a mode is set up and would match it.
void TfrmCurveEd::chCurvesAllowScroll(TChartAxis* Sender, double& AMin, double& AMax, bool& AllowScroll) {
    if (Sender == chCurves->BottomAxis() && AMax - AMin < minScrollBottom) AllowScroll = false;
    else if ((Sender == Axis1 || Sender == Axis2) && Sender && AMax - AMin < minScrollVert) AllowScroll = false;
    else AllowScroll = true;
}

// By the time chCurvesZoom runs the axes already hold the new range, so the old one is saved here
// for CheckZoomedAxis to put back.
void TfrmCurveEd::chCurvesBeforeZoom(TObject*, bool&) {
    TChartAxis* bottom = chCurves->BottomAxis();
    savedBottom = {bottom->Minimum(), bottom->Maximum()};
    if (Axis1) savedAxis1 = {Axis1->Minimum(), Axis1->Maximum()};
    if (Axis2) savedAxis2 = {Axis2->Minimum(), Axis2->Maximum()};
}

// Decides what becomes of a finished zoom on one axis. After a press with Shift the zoomed range
// becomes the selection and the old view returns; otherwise the zoom stays unless
// chCurvesAllowScroll finds it too narrow.
void TfrmCurveEd::CheckZoomedAxis(TChartAxis* axis, double savedMin, double savedMax, bool) {
    if (!axis) return;
    double lo = axis->Minimum(), hi = axis->Maximum();
    bool allow = true;
    chCurvesAllowScroll(axis, lo, hi, allow);
    if (rangeSelect) {
        if (axis == chCurves->BottomAxis()) {
            ctCursor1->Value = axis->Minimum();
            ctCursor2->Value = axis->Maximum();
            ctCursor1->Active = ctCursor2->Active = true;
        }
        axis->SetMinMax(savedMin, savedMax);
    } else if (!allow) {
        axis->SetMinMax(savedMin, savedMax);
    }
}

void TfrmCurveEd::chCurvesZoom(TObject*) {
    CheckZoomedAxis(chCurves->BottomAxis(), savedBottom.minimum, savedBottom.maximum, false);
    CheckZoomedAxis(Axis1, savedAxis1.minimum, savedAxis1.maximum, true);
    CheckZoomedAxis(Axis2, savedAxis2.minimum, savedAxis2.maximum, true);
    // Cleared only after all three checks, since each of them reads it.
    rangeSelect = false;
    chCurves->Invalidate();
}

void TfrmCurveEd::chCurvesUndoZoom(TObject*) { ResetView(); }

// Draws a line at each beat and a thinner one at each half beat. With a beat of 0.5 and a view
// from 1.0 to 2.2, lo is 1.0 and hi is 2.0: beats fall at 1.0, 1.5 and 2.0, halves at 1.25 and
// 1.75, and 2.25 is left out for lying past hi.
void TfrmCurveEd::chCurvesBeforeDrawAxes(TObject*) {
    const double b = beatLength;
    if (!(b > 0)) return;
    TChartAxis* bottom = chCurves->BottomAxis();
    const double lo = b * std::trunc(bottom->Minimum() / b), hi = b * std::trunc(bottom->Maximum() / b);
    // With more than 40 beats in view the lines would crowd together, so none are drawn.
    if ((bottom->Maximum() - bottom->Minimum()) / b > 40) return;
    TCanvas& c = *chCurves->GetInternalCanvas();
    const TRect r = chCurves->ChartRect();
    c.Brush.Style = bsClear;
    c.Pen.Mode = pmCopy;
    c.Pen.Color = ctBand1->Gradient.MidColor;
    const auto line = [&](double v, int width, TPenStyle style) {
        c.Pen.Width = width;
        c.Pen.Style = style;
        const int x = bottom->CalcPosValue(v);
        c.MoveTo(x, r.Top);
        c.LineTo(x, r.Bottom);
    };
    // Rounded, because the division can land just below a whole number. Lines are then placed as
    // lo + k * b, which keeps rounding errors from adding up across the view.
    const int beats = static_cast<int>(std::lround((hi - lo) / b));
    for (int k = 0; k <= beats; ++k)
        if (lo + k * b > 0) line(lo + k * b, 2, psDot);
    for (int k = 0; k <= beats; ++k) {
        const double half = lo + (k + 0.5) * b;
        if (half > 0 && half <= hi) line(half, 1, psDot);
    }
    // The canvas is the chart's own, so the pen's width and style are set back to plain values for
    // what is drawn next.
    c.Pen.Width = 1;
    c.Pen.Style = psSolid;
}

// Records where the press began and whether it was made with Shift, which CheckZoomedAxis later
// takes as a range selection. Ctrl with the left button moves the position cursor, but only inside
// the plot area.
void TfrmCurveEd::chCurvesMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    downX = selectX = X;
    downY = selectY = Y;
    rangeSelect = (Shift & ssShift) != 0;
    if (OnChartMouseDown) OnChartMouseDown(Sender, Button, Shift, X, Y);
    const TRect r = chCurves->ChartRect();
    if (Button == mbLeft && (Shift & ssCtrl) && X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) {
        ctCursor0->Value = chCurves->BottomAxis()->CalcPosPoint(X);
        chCurves->Invalidate();
    }
}

void TfrmCurveEd::chCurvesMouseMove(TObject*, TShiftState Shift, int X, int Y) {
    // Once a drag strays too far from the press, downY is moved out of reach, so coming back to
    // the starting point does not count as a click on release. selectX and selectY keep the real
    // press.
    if ((Shift & (ssLeft | ssRight)) && !NearPress(X, Y, downX, downY, 3)) downY = 2147483647;
}

void TfrmCurveEd::chCurvesMouseUp(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PublishEditedPoints();
    const auto near = [&](int tolerance) { return NearPress(X, Y, downX, downY, tolerance); };
    const TRect r = chCurves->ChartRect();
    const bool overArea = X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
    // A click with Shift sets a selection cursor: the left button the first, the right button the
    // second. Setting CancelMouse also keeps the menu below from opening.
    if (near(5) && (Shift & ssShift) && (Button == mbLeft || Button == mbRight) && overArea) {
        SetCursorAt(Button == mbLeft, chCurves->BottomAxis()->CalcPosPoint(X));
        chCurves->CancelMouse = true;
    }
    // The menu opens only for a plain right click that hardly moved, so a drag with the right
    // button does not end in a menu.
    if (!chCurves->CancelMouse && Button == mbRight && !(Shift & (ssShift | ssCtrl | ssAlt)) && near(3)) {
        const TPoint at = chCurves->ClientToScreen({X, Y});
        popmOnChannels->PopupComponent = chCurves;
        popmOnChannels->Popup(at.X, at.Y);
        chCurves->CancelMouse = true;
        downX = downY = 0;
    }
    if (Shift & ssShift) chCurves->CancelMouse = true;
}

void TfrmCurveEd::popmOnChannelsPopup(TObject*) { PreparePopup(); }

// Hands the clicked item to OnEditCommand, or miCut when the sender is not a menu item, so the
// handler can tell the commands apart. Copy and paste below work the same way.
void TfrmCurveEd::miCutClick(TObject* Sender) {
    if (OnEditCommand) OnEditCommand(dynamic_cast<TMenuItem*>(Sender) ? static_cast<TMenuItem*>(Sender) : miCut);
}

void TfrmCurveEd::miCopyClick(TObject* Sender) {
    if (OnEditCommand) OnEditCommand(dynamic_cast<TMenuItem*>(Sender) ? static_cast<TMenuItem*>(Sender) : miCopy);
}

void TfrmCurveEd::miPasteClick(TObject* Sender) {
    if (OnEditCommand) OnEditCommand(dynamic_cast<TMenuItem*>(Sender) ? static_cast<TMenuItem*>(Sender) : miPaste);
}

void TfrmCurveEd::miShowHiddenCursorsClick(TObject*) {
    // The check mark is flipped first, and its new state then decides whether the cursors are
    // shown.
    miShowHiddenCursors->Checked = !miShowHiddenCursors->Checked;
    ShowCursors(miShowHiddenCursors->Checked);
}

void TfrmCurveEd::SetModified() {
    if (Core) Core->SetModified(1);
}

void TfrmCurveEd::NotifyChanged() {
    if (Core) Core->NotifyChanged(1);
}

// The factor from a curve's x to chart time. It is 1 without a series, matching the unscaled case
// in SetBeatLength; after SetWave it is the length of one frame in seconds.
double TfrmCurveEd::CurveXScale() const { return Series1 ? Series1->XScale : 1.0; }
