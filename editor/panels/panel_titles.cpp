// The title rows of the configuration, instrument and wave property panels: each panel names
// itself at its top left, beside its close button, as the library panel does.
#include <algorithm>

#include "editor/main_form/main_form.h"

namespace {

constexpr int kTitleLeft = 8;
constexpr int kTitleTop = 4;
constexpr int kTitleHeight = 16;
constexpr int kTitleWidth = 140;  // the longest title, "Instrument property", with room to spare
constexpr int kTitleGap = 2;      // between the title and a control below it

// The title label at the panel's top left. Controls under it (the close button keeps its place
// at the right of the title row) move down with everything else, and the panel grows by as
// much.
void AddTitle(TComponent* owner, TWinControl* panel, TControl* closeButton, const char* name, const char* caption) {
    const int bandRight = kTitleLeft + kTitleWidth, bandBottom = kTitleTop + kTitleHeight + kTitleGap;
    int shift = 0;
    for (int i = 0; i < panel->ControlCount(); ++i) {
        const TControl* control = panel->Controls(i);
        if (control != closeButton && control->Left() < bandRight && control->Left() + control->Width() > kTitleLeft)
            shift = std::max(shift, bandBottom - control->Top());
    }
    if (shift > 0) {
        for (int i = 0; i < panel->ControlCount(); ++i) {
            TControl* control = panel->Controls(i);
            if (control != closeButton)
                control->SetBounds(control->Left(), control->Top() + shift, control->Width(), control->Height());
        }
        panel->SetBounds(panel->Left(), panel->Top(), panel->Width(), panel->Height() + shift);
    }
    auto* title = new TLabel(owner);
    title->SetName(name);
    title->SetParent(panel);
    title->SetBounds(kTitleLeft, kTitleTop, kTitleWidth, kTitleHeight);
    title->SetCaption(caption);
}

}  // namespace

void TfrmMain::BuildPanelTitles() {
    AddTitle(this, pnlSetup, sbCloseSetup, "lbSetupTitle", "Configuration");
    AddTitle(this, pnlInstrProp, sbCloseProp, "lbInstrPropTitle", "Instrument property");
    AddTitle(this, pnlWaveProp, sbCloseWaveProp, "lbWavePropTitle", "Wave property");
}
