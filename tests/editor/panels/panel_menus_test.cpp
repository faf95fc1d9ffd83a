/*
 * Drives the editor form's floating panels, its value menu, the keyboard's base-note marker and
 * the focus return by calling the form's own handlers, then checks controls and model. The menu
 * tests share one popup, popmOnTrackVal, whose items are refilled for the control it opens on.
 * PopupComponent therefore comes first, then the popup handler, then an item's OnClick. Tests that
 * edit the model also set Core->Updating to 0 beforehand, so their edits run outside a fill.
 */
#include <clocale>
#include <string>

#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "editor/form_fixture.h"
#include "editor/keyboard/keyboard_form.h"
#include "platform/chart/chart_series.h"

namespace {

using editor_testing::FormTest;

// Copies the text out, so the list stays usable after the menu is refilled for another control.
std::vector<std::string> Captions(TPopupMenu* menu) {
    std::vector<std::string> captions;
    for (int i = 0; i < menu->Items()->Count(); ++i) captions.push_back(menu->Items()->Items(i)->Caption.c_str());
    return captions;
}

// The value menu as opened on a control; its items' captions.
TMenuItem* MenuItem(TfrmMain* form, TComponent* on, const std::string& caption) {
    // The popup handler picks its list from PopupComponent, so this must be set before the call.
    form->popmOnTrackVal->PopupComponent = on;
    form->popmOnTrackValPopup(form->popmOnTrackVal);
    // Matches the whole caption. The item belongs to the menu, so callers fetch it again for each
    // choice instead of keeping it across a popup.
    for (int i = 0; i < form->popmOnTrackVal->Items()->Count(); ++i)
        if (caption == form->popmOnTrackVal->Items()->Items(i)->Caption.c_str())
            return form->popmOnTrackVal->Items()->Items(i);
    return nullptr;
}

TEST_F(FormTest, TheToolBarShowsOnePanelAtATime) {
    Open();
    // SetDown puts the button in the state a press would leave, and OnClick then acts on that
    // state: down shows the panel, up hides it.
    form->sbSetup->SetDown(true);
    form->sbSetup->OnClick(form->sbSetup);
    EXPECT_TRUE(form->pnlSetup->Visible());
    form->sbWaveProp->SetDown(true);
    form->sbWaveProp->OnClick(form->sbWaveProp);
    EXPECT_FALSE(form->sbSetup->Down()) << "one group";
    EXPECT_FALSE(form->pnlSetup->Visible());
    EXPECT_TRUE(form->pnlWaveProp->Visible());
    form->sbWaveProp->SetDown(false);
    form->sbWaveProp->OnClick(form->sbWaveProp);
    EXPECT_FALSE(form->pnlWaveProp->Visible());

    // Here the panel is derived from the button state by RefreshPropPanels() rather than by a
    // click.
    form->bbInstrProp->SetDown(true);
    form->RefreshPropPanels();
    ASSERT_TRUE(form->pnlInstrProp->Visible());
    // Closing must also raise the button; if it stayed down, the next refresh would show the panel
    // again.
    form->sbCloseProp->OnClick(form->sbCloseProp);
    EXPECT_FALSE(form->bbInstrProp->Down());
    EXPECT_FALSE(form->pnlInstrProp->Visible());
}

TEST_F(FormTest, TheValueMenusOfferTheirFixedLists) {
    Open();
    form->popmOnTrackVal->PopupComponent = form->knbWaveFreqShift;
    form->popmOnTrackValPopup(form->popmOnTrackVal);
    const std::vector<std::string> shifts = Captions(form->popmOnTrackVal);
    // 48 negative shifts, zero and 48 positive ones make 97. The assertion also guards the
    // indexing below.
    ASSERT_EQ(shifts.size(), 97u);
    EXPECT_EQ(shifts.front(), "-48");
    EXPECT_EQ(shifts.back(), "48");
    // Only "0", at index 48, starts a new menu column, so the negative shifts stand apart from the
    // rest.
    for (int i = 0; i < 97; ++i)
        EXPECT_EQ(form->popmOnTrackVal->Items()->Items(i)->Break != mbNone, shifts[i] == "0") << shifts[i];

    form->popmOnTrackVal->PopupComponent = form->knbFreqShiftScale;
    form->popmOnTrackValPopup(form->popmOnTrackVal);
    EXPECT_EQ(Captions(form->popmOnTrackVal),
              (std::vector<std::string>{"0.125", "0.25", "0.5", "1", "2", "4", "8", "10", "16"}));
    // Index 3 is "1", where the second column begins.
    EXPECT_NE(form->popmOnTrackVal->Items()->Items(3)->Break, mbNone);

    // The menu still holds the nine scales from before, so an empty result also shows that old
    // items are cleared.
    form->popmOnTrackVal->PopupComponent = form->knbNoteFade;
    form->popmOnTrackValPopup(form->popmOnTrackVal);
    EXPECT_TRUE(Captions(form->popmOnTrackVal).empty()) << "other knobs have no list";
}

// A chosen value is read with a point in any locale and "&" dropped, clamped, and goes
// through the knob's handler.
TEST_F(FormTest, AChosenValueSetsTheKnobInAnyLocale) {
    vInstr* piano = Place(0, 0, "piano", 1);
    Open();
    form->Core->Updating = 0;
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    // If the locale is not installed, the call fails and leaves the current one in force, so the
    // test still runs, just without a comma.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale where installed
    TMenuItem* item = MenuItem(form, form->knbFreqShiftScale, "0.125");
    ASSERT_NE(item, nullptr);
    // Changed after the popup, which would rebuild the captions. Dropping "&" gives 0.125, while a
    // parse that stopped there would give 0.1.
    item->Caption = "0.1&25";
    item->OnClick(item);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(form->knbFreqShiftScale->TrackVal()->GetValue(), 0.125);
    EXPECT_FLOAT_EQ(piano->GetProfile(0)->record.freqShiftScale, 0.125f);
    item = MenuItem(form, form->knbFreqShiftScale, "16");
    item->OnClick(item);
    // Compared with the knob's own maximum, so the check holds whether 16 equals that limit or is
    // clamped to it.
    EXPECT_EQ(form->knbFreqShiftScale->TrackVal()->GetValue(), form->knbFreqShiftScale->TrackVal()->GetMax());

    item = MenuItem(form, form->knbWaveFreqShift, "-7");
    item->OnClick(item);
    EXPECT_FLOAT_EQ(piano->GetSample(0)->header.freqShift, -7.0f);
}

// The zone map's menu shifts every sample's stored base value, and back.
TEST_F(FormTest, TheZoneMapMenuShiftsEveryBaseNote) {
    vInstr* piano = Place(0, 0, "piano", 3);
    // A base value unlike sample 0's 48 tells a relative shift (40 to 52) from setting all samples
    // to one value.
    piano->GetSample(1)->header.baseValue = 40;
    Open();
    form->Core->Updating = 0;
    MenuItem(form, form->chA, "12")->OnClick(nullptr);  // without an item nothing happens
    EXPECT_EQ(piano->GetSample(0)->header.baseValue, 48);
    TMenuItem* item = MenuItem(form, form->chA, "12");
    item->OnClick(item);
    EXPECT_EQ(piano->GetSample(0)->header.baseValue, 60);
    EXPECT_EQ(piano->GetSample(1)->header.baseValue, 52);
    EXPECT_EQ(piano->bodyModified, 1);
    EXPECT_EQ(piano->wavesModified, 1);
    item = MenuItem(form, form->chA, "-12");
    item->OnClick(item);
    EXPECT_EQ(piano->GetSample(0)->header.baseValue, 48);
    EXPECT_EQ(piano->GetSample(1)->header.baseValue, 40);
}

// The keyboard's "B" marker names the current wave's base note: it moves with the shift and goes
// when the instrument shown has no wave.
TEST_F(FormTest, TheBaseNoteMarkerFollowsTheShiftAndGoesWithoutAWave) {
    vInstr* piano = Place(0, 0, "piano", 2);
    // Both positions checked here fit 96 minus the stored value, plus 0.5: 36 gives 60.5, and
    // after the -12 shift 24 gives 72.5. Lowering the stored value thus moves the marker up.
    piano->GetSample(0)->header.baseValue = 36;  // note 60
    Place(0, 1, "empty");
    Open();
    form->Core->Updating = 0;
    TPointSeries* marker = form->Keyb->serNoteMarker;
    ASSERT_EQ(marker->Count(), 1);
    EXPECT_EQ(marker->GetxValue(0), 60.5);
    TMenuItem* item = MenuItem(form, form->chA, "-12");
    item->OnClick(item);
    ASSERT_EQ(marker->Count(), 1);
    EXPECT_EQ(marker->GetxValue(0), 72.5);
    // Row 2 goes with slot 1, the instrument placed without waves.
    form->sgIList->SetRow(2);
    form->ShowInstrument(1, true);
    EXPECT_EQ(marker->Count(), 0);
}

// Each panel names itself in a title row that no other control covers, and the instrument's
// value labels say their values as soon as the editor opens.
TEST_F(FormTest, PanelsShowTheirTitlesAndValueLabelsTheirValues) {
    Place(0, 0, "piano", 1);
    Open();
    const struct {
        TWinControl* panel;
        const char* title;
    } panels[] = {{form->pnlSetup, "Configuration"},
                  {form->pnlInstrProp, "Instrument property"},
                  {form->pnlWaveProp, "Wave property"},
                  {form->pnlLibProp, "Instrument library"}};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.title);
        const TLabel* title = nullptr;
        for (int i = 0; i < p.panel->ControlCount(); ++i)
            if (auto* label = dynamic_cast<TLabel*>(p.panel->Controls(i)); label && label->Caption() == p.title)
                title = label;
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->Visible());
        const TRect t = title->BoundsRect();
        // Keeps the title within the panel's top quarter.
        EXPECT_LT(t.Bottom, p.panel->Height() / 4) << "at the top";
        for (int i = 0; i < p.panel->ControlCount(); ++i) {
            const TControl* other = p.panel->Controls(i);
            if (other == title || !other->Visible()) continue;
            const TRect o = other->BoundsRect();
            // Strict comparisons let rectangles touch: a control whose top equals the title's
            // bottom does not cover it.
            const bool covers = o.Left < t.Right && t.Left < o.Right && o.Top < t.Bottom && t.Top < o.Bottom;
            EXPECT_FALSE(covers) << other->Name().c_str();
            EXPECT_LE(o.Bottom, p.panel->Height()) << other->Name().c_str();
        }
    }
    // Nothing is refreshed after Open(), so opening alone must have filled these labels.
    EXPECT_EQ(std::string(form->lbInstrFreqShift->Caption().c_str()), "0.00");
    EXPECT_EQ(std::string(form->lbGlideSpeed->Caption().c_str()), "0.00");
    EXPECT_FALSE(form->lbNoteFade->Caption().IsEmpty());
}

// A knob let go with the left button hands the focus back to the list last entered.
TEST_F(FormTest, AKnobReleasedWithTheLeftButtonRefocusesTheLastList) {
    Open();
    form->SetVisible(true);  // only a shown form takes the focus
    form->LastFocused = form->sgWList;
    // Without this check, a list that already had the focus would let the test pass whatever the
    // handler did.
    ASSERT_FALSE(form->sgWList->Focused());
    form->knbWaveVol->OnMouseUp(form->knbWaveVol, mbLeft, 0, 2, 2);
    EXPECT_TRUE(form->sgWList->Focused());
}

}  // namespace
