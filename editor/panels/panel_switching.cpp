// The four floating panels, one shown at a time through the tool bar's buttons and closed
// by their own close buttons, and the value menu a right click on a knob opens.
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "editor/main_form/main_form.h"
#include "editor/keyboard/keyboard_form.h"
#include "editor/zone_map/ws_pat.h"
#include "instruments/model/instr.h"

// The panel follows the button's down state. A null Sender applies that state without refreshing
// the other panels; the three handlers below work the same way.
void TfrmMain::sbSetupClick(TObject* Sender) {
    pnlSetup->SetVisible(sbSetup->Down());
    if (Sender) RefreshPropPanels();
}

void TfrmMain::bbInstrPropButtonPress(TObject* Sender) {
    pnlInstrProp->SetVisible(bbInstrProp->Down());
    if (Sender) RefreshPropPanels();
}

void TfrmMain::sbWavePropClick(TObject* Sender) {
    pnlWaveProp->SetVisible(sbWaveProp->Down());
    if (Sender) RefreshPropPanels();
}

void TfrmMain::sbLibClick(TObject* Sender) {
    pnlLibProp->SetVisible(sbLib->Down());
    if (Sender) RefreshPropPanels();
}

// The close handlers do not hide the panel themselves: they release its tool bar button and leave
// the rest to RefreshPropPanels, so button and panel stay in step.
void TfrmMain::sbCloseSetupClick(TObject*) {
    sbSetup->SetDown(false);
    RefreshPropPanels();
}

void TfrmMain::sbClosePropClick(TObject*) {
    bbInstrProp->SetDown(false);
    RefreshPropPanels();
}

void TfrmMain::sbCloseWavePropClick(TObject*) {
    sbWaveProp->SetDown(false);
    RefreshPropPanels();
}

void TfrmMain::sbCloseLibPropClick(TObject*) {
    sbLib->SetDown(false);
    RefreshPropPanels();
}

void TfrmMain::knbNoteFadeMouseUp(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbRight) {
        auto* knob = dynamic_cast<TKnob*>(Sender);
        if (!knob) return;
        popmOnTrackVal->PopupComponent = knob;
        // X and Y are relative to the knob, while the menu opens at screen coordinates.
        const TPoint at = knob->ClientToScreen(TPoint{X, Y});
        popmOnTrackVal->Popup(at.X, at.Y);
    } else if (LastFocused && LastFocused->CanFocus()) {
        LastFocused->SetFocus();
    }
}

// The caption is also the data: TrackValMenuClick turns it back into a number, so it must read as
// one.
TMenuItem* TfrmMain::AddValueMenuItem(const AnsiString& caption, bool newColumn) {
    auto* item = new TMenuItem(popmOnTrackVal);
    item->Caption = caption;
    item->OnClick = MenuCommand([this](TObject* s) { TrackValMenuClick(s); });
    if (newColumn) item->Break = mbBreak;
    popmOnTrackVal->Items()->Add(item);
    return item;
}

// Rebuilds the entries at each opening. For a component not tested here the menu stays empty.
void TfrmMain::popmOnTrackValPopup(TObject*) {
    // Keeps the menu from adding "&" hotkey marks to the numeric captions by itself.
    popmOnTrackVal->AutoHotkeys = maManual;
    popmOnTrackVal->Items()->Clear();
    const TComponent* on = popmOnTrackVal->PopupComponent;
    if (on == knbInstrFreqShift || on == knbWaveFreqShift || on == chA) {
        // The wave knob and the zone map also use the instrument knob's range. If that were -12 to
        // 12, the negative numbers would fill one column and 0 to 12 a second, since the break
        // falls at 0.
        const TKnobParamValueHolder* range = knbInstrFreqShift->TrackVal();
        for (int n = static_cast<int>(std::trunc(range->GetMin())); n <= range->GetMax(); ++n)
            AddValueMenuItem(AnsiString(std::to_string(n).c_str()), n == 0);
    } else if (on == knbFreqShiftScale) {
        for (const char* caption : {"0.125", "0.25", "0.5", "1", "2", "4", "8", "10", "16"})
            AddValueMenuItem(caption, std::string(caption) == "1");
    }
}

namespace {

// The caption without its "&" marks, read with a point whatever the locale.
double CaptionValue(const AnsiString& caption) {
    std::string text;
    for (char c : std::string(caption.c_str()))
        if (c != '&') text += c;
    const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // The switch affects this thread only, and the previous locale is put back before the
    // temporary one is freed.
    const locale_t previous = uselocale(c_locale);
    const double value = std::strtod(text.c_str(), nullptr);
    uselocale(previous);
    freelocale(c_locale);
    return value;
}

}  // namespace

void TfrmMain::TrackValMenuClick(TObject* Sender) {
    const auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item) return;
    const double v = CaptionValue(item->Caption);
    TComponent* on = popmOnTrackVal->PopupComponent;
    if (on == knbInstrFreqShift || on == knbWaveFreqShift || on == knbFreqShiftScale) {
        // The cast holds because the pointer has just been matched against three knobs.
        MoveKnobTo(static_cast<TKnob*>(on), v);
    } else if (on == chA) {
        // With no instrument shown nothing is shifted, but the focus still goes back below.
        if (vInstr* instr = GetShownInstr()) {
            instr->ShiftBaseNotes(static_cast<int32_t>(std::trunc(v)));
            SetInstrModified(true, true);
            // The keyboard's marker names the current wave's base note, now shifted.
            for (int i = 0; i < Pats.GetCount(); ++i)
                if (Pats[i]->Sample && Pats[i]->Sample == GetCurrentSample()) SelectPat(Pats[i]);
            if (Keyb) Keyb->Invalidate();
        }
    }
    if (LastFocused && LastFocused->CanFocus()) LastFocused->SetFocus();
}
