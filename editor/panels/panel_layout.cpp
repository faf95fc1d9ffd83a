// The property panels' controls, built in code: the curve bar under the wave view, the two
// option pages, the instrument and wave panels' labels, the panels' close buttons and the
// menus. The places inside the panels are ours.
#include <string>

#include "controls/charts/chart_ext.h"
#include "controls/forms/named_control.h"
#include "controls/images/imager.h"
#include "controls/knobs/knob.h"
#include "editor/main_form/main_form.h"
#include "platform/vcl/controls/control_parts.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/vcl/graphics/image.h"

namespace {

// The width is a minimum: only a caption that measures wider gets its bounds adjusted. A value
// label made with an empty caption therefore starts at exactly the width passed in.
TLabel* Label(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left, int top,
              int width = 120) {
    TLabel* label = MakeNamedControl<TLabel>(owner, parent, name);
    label->SetCaption(caption);
    label->SetBounds(left, top, width, 16);
    // The text is measured once, with the font as it stands now. Bold or underline that a caller
    // sets afterwards is not part of this measurement.
    if (MeasureText(*label->Font(), label->Caption()).cx > width) label->AdjustBounds();  // shows whole
    return label;
}

// The height is fixed at 20 and only the width varies. No handler is set here, so each caller
// assigns OnClick itself.
TSpeedButton* Button(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left,
                     int top, int width = 20) {
    TSpeedButton* button = MakeNamedControl<TSpeedButton>(owner, parent, name);
    button->SetCaption(caption);
    button->SetBounds(left, top, width, 20);
    return button;
}

// The box has no text of its own. Callers put a separate label beside it and give that label the
// same click handler, so that a click on the words counts too.
TCheckBox* Check(TComponent* owner, TWinControl* parent, const char* name, int left, int top) {
    TCheckBox* box = MakeNamedControl<TCheckBox>(owner, parent, name);
    box->SetCaption("");
    box->SetBounds(left, top, 16, 16);
    return box;
}

// A 16 x 16 picture of a filled square (on) or its outline (off) in the colour.
TBitmap* Picture(TColor color, bool on) {
    // The bitmap has no owner component; it is handed out as a raw pointer, which the form keeps
    // in a field.
    auto* bitmap = new TBitmap();
    bitmap->SetSize(16, 16);
    TCanvas& canvas = *bitmap->Canvas();
    canvas.Brush.Color = clWhite;
    canvas.FillRect(TRect{0, 0, 16, 16});
    canvas.Pen.Color = color;
    // The rectangle is filled in both cases. With the white brush the filling matches the
    // background, so only the outline in the pen's colour remains visible.
    canvas.Brush.Color = on ? color : clWhite;
    canvas.Rectangle(3, 3, 13, 13);
    return bitmap;
}


// An image of the size, white, owned by the form.
TImage* BlankImage(TComponent* owner, int width, int height) {
    // The image gets an owner but no parent here, because it serves as a picture to hand to a knob
    // and not as a control placed on a panel.
    auto* image = new TImage(owner);
    TBitmap* bitmap = image->Picture()->Bitmap();
    // The bitmap needs its size before the fill, which would otherwise have no area to paint.
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush.Color = clWhite;
    bitmap->Canvas()->FillRect(TRect{0, 0, width, height});
    image->SetBounds(0, 0, width, height);
    return image;
}

// A horizontal slider's pictures at its size: a track of two parts (a navy bar before the
// thumb, a grey one after) and an 8-pixel thumb, kept clear of the track's ends. A left press
// anywhere sets the track value from the pointer; a drag of the thumb moves it.
void GiveSliderPictures(TComponent* owner, TKnob* knob) {
    constexpr int kThumb = 8;
    // The pictures are made for the knob's size at this moment, so the knob must have its final
    // bounds before this call. They are not redrawn here if it is resized later.
    const int w = knob->Width(), h = knob->Height();
    // The picture is twice the knob's height because it stacks both parts of the track: the navy
    // one in the upper half and the grey one in the lower.
    TImage* track = BlankImage(owner, w, 2 * h);
    TCanvas& canvas = *track->Picture()->Bitmap()->Canvas();
    // This centres a bar 4 pixels thick. With h = 20 it starts at row 8, and the grey copy in the
    // lower half starts at 20 + 8 = 28.
    const int barTop = h / 2 - 2;
    canvas.Brush.Color = clNavy;
    canvas.FillRect(TRect{kThumb / 2, barTop, w - kThumb / 2, barTop + 4});
    canvas.Brush.Color = clSilver;
    canvas.FillRect(TRect{kThumb / 2, h + barTop, w - kThumb / 2, h + barTop + 4});
    TImage* thumb = BlankImage(owner, kThumb, h - 2);
    TCanvas& thumbCanvas = *thumb->Picture()->Bitmap()->Canvas();
    thumbCanvas.Pen.Color = clBlack;
    thumbCanvas.Brush.Color = clGray;
    thumbCanvas.Rectangle(0, 0, kThumb, h - 2);

    knob->SetTrackOrientation(orHorizontal);
    // This goes with the double-height picture above; the two halves and this setting have to
    // change together.
    knob->SetDualTrackImage(true);
    knob->SetTrackImage(track);
    knob->SetKnobImagesOrientation(orVertical);
    // The thumb picture holds a single frame, so the count is fixed at 1.
    knob->SetForcedKnobCount(1);
    knob->SetKnobImages(thumb);
    // The offsets are fractions of the width, not pixels. Half the thumb is 4 pixels, so a knob
    // 160 wide gets 4 / 160 = 0.025 at each end, which matches the inset of the painted bars.
    const double margin = static_cast<double>(kThumb / 2) / w;
    knob->SetTrackBegOffPos(margin);
    knob->SetTrackEndOffPos(margin);
    TKnobParamValueHolder* value = knob->TrackVal();
    value->MouseXYDependency = mdX;
    value->ShiftStateToChange = ssLeft;
    // A press on the thumb acts on the track value.
    knob->KnobVal()->SubstParamID = kpiTrackVal;
}

}  // namespace

// Fills panels that already exist: the panels, the knobs, imgMainImg, bbCurveActive and
// popmCurvesSel are used here without being created, and panel widths and knob sizes are read, so
// those must be settled first. BuildPanelTitles has to come later, since it needs the close
// buttons made here and moves the controls placed here down to make room for its titles. The
// controls get fixed names under the form, so this is meant to run once.
void TfrmMain::BuildPropertyPanels() {
    // The curve bar, on the strip right of the polyphony label and the wave tools (which
    // end at 207).
    lbCurveName = Label(this, imgMainImg, "lbCurveName", "Volume", 214, 8, 60);
    sbSelectCurve = Button(this, imgMainImg, "sbSelectCurve", "v", 276, 6);
    sbSelectCurve->OnClick = [this](TObject* s) { sbSelectCurve2Click(s); };
    lbFilterType = Label(this, imgMainImg, "lbFilterType", "2Pole", 302, 8, 60);
    sbFilterType = Button(this, imgMainImg, "sbFilterType", "v", 364, 6);
    sbFilterType->OnClick = [this](TObject* s) { sbFilterTypeClick(s); };
    sbCutoffCurve = Button(this, imgMainImg, "sbCutoffCurve", "C", 390, 6);
    sbResCurve = Button(this, imgMainImg, "sbResCurve", "R", 412, 6);
    // The shared group index makes the two buttons exclusive, so pressing one releases the other.
    // They also share one click handler.
    for (TSpeedButton* button : {sbCutoffCurve, sbResCurve}) {
        button->SetGroupIndex(7);
        button->OnClick = [this](TObject* s) { sbResCurve2Click(s); };
    }
    sbCutoffCurve->SetDown(true);
    // The pictures come in pairs, a filled square for on and an outline for off. They are made
    // once here and kept in fields, so a change of state needs no new drawing.
    imgCutoffOn = Picture(clMaroon, true);
    imgCutoffOff = Picture(clMaroon, false);
    imgResOn = Picture(clNavy, true);
    imgResOff = Picture(clNavy, false);
    imgCurveAct = Picture(clGreen, true);
    imgCurveOff = Picture(clGray, false);
    // This button is not created here, only moved onto the curve bar and given its place, hint and
    // handler.
    bbCurveActive->SetParent(imgMainImg);
    bbCurveActive->SetBounds(440, 6, 20, 20);
    bbCurveActive->Hint = "Curve on(off)";
    bbCurveActive->OnClick = [this](TObject* s) { bbCurveActiveClick(s); };
    lbOpt1 = Label(this, imgMainImg, "lbOpt1", "1", 470, 8, 12);
    lbOpt2 = Label(this, imgMainImg, "lbOpt2", "2", 486, 8, 12);
    lbOpt1->Font()->Style << fsBold;
    lbOpt1->OnClick = [this](TObject* s) { imgOpt1Click(s); };
    lbOpt2->OnClick = [this](TObject* s) { imgOpt2Click(s); };

    // Page 1: the curve's flags, note fade and glide.
    pnlAddOpt->SetWidth(150);
    cbNeedUserLoop = Check(this, pnlOpt1, "cbNeedUserLoop", 4, 4);
    lbUserLoop = Label(this, pnlOpt1, "lbUserLoop", "Loop", 22, 4, 40);
    cbNeedSustain = Check(this, pnlOpt1, "cbNeedSustain", 64, 4);
    lbSustain = Label(this, pnlOpt1, "lbSustain", "Sustain", 82, 4, 60);
    cbTempoSync = Check(this, pnlOpt1, "cbTempoSync", 4, 24);
    lbTSync = Label(this, pnlOpt1, "lbTSync", "Tempo sync", 22, 24, 80);
    // The element type is spelled out because the list mixes check boxes and labels, from which a
    // bare braced list could not deduce one common pointer type.
    for (TControl* control : std::initializer_list<TControl*>{cbNeedUserLoop, cbNeedSustain, lbUserLoop, lbSustain})
        control->OnClick = [this](TObject* s) { cbNeedSustainClick(s); };
    cbTempoSync->OnClick = [this](TObject* s) { cbTempoSyncClick(s); };
    // The label uses the box's handler, which tells them apart by Sender: for lbTSync it only
    // flips the box and returns, and the box's own click then changes the curve.
    lbTSync->OnClick = [this](TObject* s) { cbTempoSyncClick(s); };
    // Caption labels like this one are not kept in fields, since their text stays fixed; the form
    // owns them. The value labels are kept so that their text can be changed later.
    Label(this, pnlOpt1, "lbNoteFadeCaption", "Note fade", 4, 48, 70);
    lbNoteFade = Label(this, pnlOpt1, "lbNoteFade", "", 80, 48, 66);
    Label(this, pnlOpt1, "lbGlideSpeedCaption", "Glide speed", 4, 96, 70);
    lbGlideSpeed = Label(this, pnlOpt1, "lbGlideSpeed", "", 80, 96, 66);

    // Page 2: random pan and the pitch shift scale.
    cbRandomPan = Check(this, pnlAddOpt, "cbRandomPan", 4, 4);
    lbRandomPan = Label(this, pnlAddOpt, "lbRandomPan", "Random pan", 22, 4, 70);
    cbRandomPanK = Check(this, pnlAddOpt, "cbRandomPanK", 4, 24);
    lbRandomPanK = Label(this, pnlAddOpt, "lbRandomPanK", "Key based", 22, 24, 70);
    cbRandomPan->OnClick = [this](TObject* s) { cbRandomPanClick(s); };
    lbRandomPan->OnClick = [this](TObject* s) { cbRandomPanClick(s); };
    cbRandomPanK->OnClick = [this](TObject* s) { cbRandomPanKClick(s); };
    lbRandomPanK->OnClick = [this](TObject* s) { cbRandomPanKClick(s); };
    Label(this, pnlAddOpt, "lbNotePanRandOffCaption", "Rand.offset", 4, 44, 70);
    Label(this, pnlAddOpt, "lbNotePanRandScaleCaption", "Rand.scale", 76, 44, 70);
    Label(this, pnlAddOpt, "lbFSScaleCaption", "Pitch shift scale", 4, 104, 90);
    // The right edge is 96 + 50 = 146, which stays inside the width of 150 given to pnlAddOpt
    // above. A wider value label would need a wider panel.
    lbFSScale = Label(this, pnlAddOpt, "lbFSScale", "", 96, 104, 50);

    // The instrument panel.
    Label(this, pnlInstrProp, "lbInstrFreqShiftCaption", "Note shift", 8, 8, 70);
    lbInstrFreqShift = Label(this, pnlInstrProp, "lbInstrFreqShift", "", 220, 28, 60);
    Label(this, pnlInstrProp, "lbInstrVstChanCaption", "VST channel:", 8, 60, 80);
    lbInstrVstChan = Label(this, pnlInstrProp, "lbInstrVstChan", "0", 92, 60, 40);
    // The hand cursor and the underline show that this number can be clicked, unlike the plain
    // value labels around it.
    lbInstrVstChan->Cursor = crHandPoint;
    lbInstrVstChan->Font()->Style << fsUnderline;
    lbInstrVstChan->OnClick = [this](TObject* s) { lbInstrVstChanClick(s); };

    // The wave panel.
    // The wave's name keeps its width and clips a long name before the note and spectrum
    // buttons, which start at 152; the values start below the spectrum button's row.
    lbWaveName = Label(this, pnlWaveProp, "lbWaveName", "None", 8, 24, 140);
    lbWaveName->SetAutoSize(false);
    Label(this, pnlWaveProp, "lbWaveOrFreqCaption", "Original frequency:", 8, 52, 110);
    lbWaveOrFreq = Label(this, pnlWaveProp, "lbWaveOrFreq", "-", 120, 52, 60);
    Label(this, pnlWaveProp, "lbSamCountCaption", "Samples count:", 8, 68, 110);
    lbSamCount = Label(this, pnlWaveProp, "lbSamCount", "-", 120, 68, 80);
    Label(this, pnlWaveProp, "lbChanCountCaption", "Channels count:", 8, 84, 110);
    lbChanCount = Label(this, pnlWaveProp, "lbChanCount", "-", 120, 84, 60);
    Label(this, pnlWaveProp, "lbUsedCountCaption", "Used :", 200, 68, 40);
    lbUsedCount = Label(this, pnlWaveProp, "lbUsedCount", "0", 240, 68, 50);
    Label(this, pnlWaveProp, "lbWaveFreqShiftCaption", "Note shift", 8, 100, 90);
    lbWaveFreqShift = Label(this, pnlWaveProp, "lbWaveFreqShift", "-", 220, 116, 60);
    Label(this, pnlWaveProp, "lbWaveDefVolCaption", "Default volume", 8, 140, 90);
    lbWaveDefVol = Label(this, pnlWaveProp, "lbWaveDefVol", "-", 220, 156, 60);
    Label(this, pnlWaveProp, "lbWaveVolCaption", "Global volume", 8, 180, 90);
    lbWaveVol = Label(this, pnlWaveProp, "lbWaveVol", "-", 220, 196, 60);

    // Close buttons in the panels' title rows.
    sbCloseSetup = Button(this, pnlSetup, "sbCloseSetup", "x", pnlSetup->Width() - 22, 2, 18);
    // The place is worked out once from the panel's present width: 22 in from the right with a
    // button 18 wide leaves a margin of 4.
    sbCloseProp = Button(this, pnlInstrProp, "sbCloseProp", "x", pnlInstrProp->Width() - 22, 2, 18);
    sbCloseWaveProp = Button(this, pnlWaveProp, "sbCloseWaveProp", "x", pnlWaveProp->Width() - 22, 2, 18);
    sbCloseLibProp = Button(this, pnlLibProp, "sbCloseLibProp", "x", pnlLibProp->Width() - 22, 2, 18);
    sbCloseSetup->OnClick = [this](TObject* s) { sbCloseSetupClick(s); };
    sbCloseProp->OnClick = [this](TObject* s) { sbClosePropClick(s); };
    sbCloseWaveProp->OnClick = [this](TObject* s) { sbCloseWavePropClick(s); };
    sbCloseLibProp->OnClick = [this](TObject* s) { sbCloseLibPropClick(s); };

    // Knob handlers: the changing handlers, the right-click value menu, the focus return.
    const std::pair<TKnob*, TKnobValueEvent> changing[] = {
        {knbNoteFade, [this](TObject* s, double& v) { knbNoteFadeChanging(s, v); }},
        {knbGlideSpeed, [this](TObject* s, double& v) { knbGlideSpeedChanging(s, v); }},
        {knbNotePanRandOff, [this](TObject* s, double& v) { knbNotePanRandOffChanging(s, v); }},
        {knbNotePanRandScale, [this](TObject* s, double& v) { knbNotePanRandScaleChanging(s, v); }},
        {knbFreqShiftScale, [this](TObject* s, double& v) { knbFreqShiftScaleChanging(s, v); }},
        {knbInstrFreqShift, [this](TObject* s, double& v) { knbInstrFreqShiftChanging(s, v); }},
        {knbWaveFreqShift, [this](TObject* s, double& v) { knbWaveFreqShiftChanging(s, v); }},
        {knbWaveDefVol, [this](TObject* s, double& v) { knbWaveDefVolChanging(s, v); }},
        {knbWaveVol, [this](TObject* s, double& v) { knbWaveVolChanging(s, v); }},
    };
    // The handlers are attached to the track value, not the knob value, because GiveSliderPictures
    // directs presses on the thumb to the track value as well.
    for (const auto& [knob, handler] : changing) knob->TrackVal()->OnValueChanging = handler;
    // knbQuality is in this list but not in the table above: it gets the step, the pictures and
    // the mouse handling, but no changing handler here.
    for (TKnob* knob : {knbNoteFade, knbGlideSpeed, knbFreqShiftScale, knbNotePanRandOff, knbNotePanRandScale,
                        knbQuality, knbInstrFreqShift, knbWaveFreqShift, knbWaveDefVol, knbWaveVol}) {
        knob->TrackVal()->SetStep(0.05);
        GiveSliderPictures(this, knob);
        // One handler serves all these knobs despite its name; it finds the knob that was clicked
        // through Sender.
        knob->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState shift, int x, int y) {
            knbNoteFadeMouseUp(s, b, shift, x, y);
        };
    }

    // Menus.
    miVolC = AddMenuItem(popmCurvesSel, "miVolC", "Volume", [this](TObject* s) { miVolCClick(s); });
    miPanning = AddMenuItem(popmCurvesSel, "miPanning", "Panning", [this](TObject* s) { miVolCClick(s); });
    miPitch = AddMenuItem(popmCurvesSel, "miPitch", "Pitch", [this](TObject* s) { miVolCClick(s); });
    // A caption of "-" makes a separator line, which needs no handler.
    AddMenuItem(popmCurvesSel, "miCurvesLine", "-", nullptr);
    miResFilt = AddMenuItem(popmCurvesSel, "miResFilt", "Filter", [this](TObject* s) { miVolCClick(s); });
    // The four curve items share one click handler, and the tag tells them apart. The values are
    // separate bits, 1, 2, 4 and 8, not a running count, so a further item would take 16.
    miVolC->Tag = 1;
    miPanning->Tag = 2;
    miPitch->Tag = 4;
    miResFilt->Tag = 8;
    popmCurvesSel->OnPopup = [this](TObject*) { CheckCurveMenu(); };
    popmFilterType = new TPopupMenu(this);
    popmFilterType->SetName("popmFilterType");
    miFiltType1 = AddMenuItem(popmFilterType, "miFiltType1", "2-pole resonant filter",
                              [this](TObject* s) { miFiltType1Click(s); });
    miFiltType2 = AddMenuItem(popmFilterType, "miFiltType2", "MoogVar2", [this](TObject* s) { miFiltType1Click(s); });
    // Unlike the curve tags above, these count up from 0.
    miFiltType1->Tag = 0;
    miFiltType2->Tag = 1;
    popmTracktSel = new TPopupMenu(this);
    popmTracktSel->SetName("popmTracktSel");
    // Pads to two digits: 7 gives "07" and 12 gives "12".
    const auto twoDigits = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    // Names count from one, while captions and tags count from zero. Pair 0 becomes N001 with
    // caption "00" and tag 0; pair 15 becomes N016 with caption "15" and tag 15.
    for (int pair = 0; pair < 16; ++pair)
        AddMenuItem(popmTracktSel, ("N0" + twoDigits(pair + 1)).c_str(), twoDigits(pair).c_str(),
                    [this](TObject* s) { N001Click(s); })->Tag = pair;
    popmOnTrackVal = new TPopupMenu(this);
    popmOnTrackVal->SetName("popmOnTrackVal");
    // The menu is created empty. Its entries are built each time it opens, because they depend on
    // the component it is opened for.
    popmOnTrackVal->OnPopup = [this](TObject* s) { popmOnTrackValPopup(s); };
    // The zone map's "Shift Base Note for all waves..." opens the value menu for the map.
    if (auto* shift = dynamic_cast<TMenuItem*>(FindByName("miShiftBaseNote")))
        shift->OnClick = MenuCommand([this](TObject*) {
            // PopupComponent must be set before Popup: popmOnTrackValPopup chooses the entries by
            // it, and TrackValMenuClick reads it again to decide what the chosen value applies to.
            popmOnTrackVal->PopupComponent = chA;
            const TPoint at = Mouse->CursorPos();
            popmOnTrackVal->Popup(at.X, at.Y);
        });
}
