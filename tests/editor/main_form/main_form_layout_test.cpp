/*
 * Checks the main form as it stands after construction and after opening: container sizes, docked
 * sub-forms, tool-bar pictures and hints, display names, change marking and the home link. Layout,
 * hint and link tests call Open() before they look at the form, while the change-marking test also
 * looks at the state before that call. The hint test runs on a frozen clock, and the link test
 * puts a shell script in place of the desktop's opener. Both alter process-wide state, which they
 * put back at their end.
 */
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "controls/knobs/knob.h"
#include "editor/form_fixture.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/keyboard/keyboard_form.h"
#include "editor/object_library/object_library_form.h"
#include "platform/chart/chart_tools.h"
#include "platform/vcl/controls/hint_window.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/system/shell_execute.h"
#include "support/temp_dir.h"

namespace {

using editor_testing::FormTest;

// The form's containers keep the design's places and sizes; tests and sub-forms find
// controls by name.
TEST_F(FormTest, TheContainersStandAtTheirSizesAndTheSubFormsAreDocked) {
    Open();
    struct Size {
        const char* name;
        int width, height;  // 0: not fixed
    } sizes[] = {{"pnlKeys", 0, 211}, {"pcItems", 106, 0}, {"pnlB", 0, 80}, {"pnlLK", 24, 0},
                 {"pnlIList", 109, 0}, {"Imager8", 31, 0}, {"pnlC", 0, 153}, {"imgMainImg", 0, 32}};
    for (const Size& s : sizes) {
        // The cast yields null both for an unknown name and for a component that is no control, so
        // the next check catches either and prints the name.
        auto* control = dynamic_cast<TControl*>(form->FindByName(s.name));
        ASSERT_NE(control, nullptr) << s.name;
        if (s.width) {
            EXPECT_EQ(control->Width(), s.width) << s.name;
        }
        if (s.height) {
            EXPECT_EQ(control->Height(), s.height) << s.name;
        }
    }
    EXPECT_EQ(form->Width(), 800);
    EXPECT_EQ(form->Height(), 600);
    // Row 0 holds no instrument: the life cycle test reads instrument 5 from row 6. So 129 rows
    // leave room for indices 0 to 127.
    EXPECT_EQ(form->sgIList->RowCount(), 129);
    EXPECT_EQ(form->sgWList->RowCount(), 129);
    EXPECT_EQ(form->sgPList->RowCount(), 37);
    EXPECT_EQ(form->cbBankSel->Items()->Count(), 13);
    EXPECT_EQ(form->Keyb->Parent(), form->pnlKbdHold);
    EXPECT_EQ(form->Keyb->LinkedChart, form->chA);
    EXPECT_TRUE(form->Keyb->FollowLinked);
    EXPECT_EQ(form->CurveEd->Parent(), form->pnlC);
    EXPECT_FALSE(form->CurveEd->WaveMode());
    EXPECT_EQ(form->WaveEd->Parent(), form->pnlWv);
    EXPECT_TRUE(form->WaveEd->WaveMode());
    EXPECT_EQ(form->ObjLib->Parent(), form->pnlMid);
    EXPECT_FALSE(form->ObjLib->Visible());
    EXPECT_EQ(std::string(form->ObjLib->lbTitle->Caption().c_str()), "Instrument list");
    EXPECT_EQ(form->ObjLib->Masks.Count(), 8);
    for (const char* knob : {"knbNoteFade", "knbGlideSpeed", "knbFreqShiftScale", "knbNotePanRandOff",
                             "knbNotePanRandScale", "knbQuality", "knbInstrFreqShift", "knbWaveFreqShift",
                             "knbWaveDefVol", "knbWaveVol"})
        EXPECT_NE(dynamic_cast<TKnob*>(form->FindByName(knob)), nullptr) << knob;
    // Each band is 12 wide and starts 24 after the one before, leaving a gap of 12: band 0 runs
    // from 0 to 12, band 1 from 24 to 36, band 4 from 96 to 108.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form->octaveBands[i]->StartValue, 24.0 * i);
        EXPECT_EQ(form->octaveBands[i]->EndValue, 24.0 * i + 12);
        EXPECT_EQ(form->octaveBands[i]->Transparency, 90);
    }
    for (TPanel* panel : {form->pnlSetup, form->pnlInstrProp, form->pnlWaveProp, form->pnlLibProp})
        EXPECT_FALSE(panel->Visible()) << "every tool-bar button is up";
    EXPECT_EQ(form->pnlWaveProp->Top(), 128);
    EXPECT_EQ(form->pnlSetup->Top(), 171);
    EXPECT_EQ(form->imgListCheckers->Count(), 3);
    EXPECT_EQ(std::string(form->dlgSaveW->Filter.c_str()), "Sample file (*.qdis)|*.qdis|Wave file|*.wav");
    EXPECT_EQ(std::string(form->dlgOpenInstrOrWave->Filter.c_str()), "Instrument file (*.wav,*.qdi)|*.qdi;*.wav");
}

// The tool bar and the keyboard's range buttons show pictures, each its own, and keep their hints.
TEST_F(FormTest, TheToolBarButtonsShowPicturesWithTheirHints) {
    const std::pair<TSpeedButton*, const char*> buttons[] = {
        {form->sbSaveChanges, "Save changes to library"}, {form->sbLib, "Library"},
        {form->sbSetup, "Configuration"},                 {form->bbInstrProp, "Instrument properties"},
        {form->sbWaveProp, "Wave properties"},            {form->bbKeyb, "Keyboard"},
        {form->sbShowLoader, "Instrument list"},          {form->sbShowAllOct, "Show all octaves"},
        {form->sbMainOcts, "Main octaves"}};
    // Holds the pixels of the buttons already visited, so each new picture is compared with all
    // earlier ones and every pair is checked once.
    std::vector<std::vector<uint32_t>> pictures;
    for (const auto& [button, hint] : buttons) {
        SCOPED_TRACE(hint);
        EXPECT_TRUE(button->Caption().IsEmpty()) << "no letter";
        EXPECT_EQ(std::string(button->Hint.c_str()), hint);
        EXPECT_TRUE(button->ShowHint);
        ASSERT_NE(button->Glyph, nullptr);
        ASSERT_TRUE(button->Glyph->Transparent);
        TBitmap& glyph = *button->Glyph;
        std::vector<uint32_t> pixels;
        for (int y = 0; y < glyph.Height(); ++y)
            for (int x = 0; x < glyph.Width(); ++x) pixels.push_back(static_cast<uint32_t>(glyph.Canvas()->Pixel(x, y)));
        // Pixels equal to this colour count as background; both sides are cast to the same
        // unsigned type so that they compare bit for bit.
        const auto clear = static_cast<uint32_t>(glyph.EffectiveTransparentColor());
        const auto drawn = std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != clear; });
        EXPECT_GT(drawn, 20) << "a picture, not an empty face";
        // The glyph must leave two pixels of the face in each direction: a button 24 wide takes a
        // picture of at most 22.
        EXPECT_LE(button->Glyph->Width(), button->Width() - 2);
        EXPECT_LE(button->Glyph->Height(), button->Height() - 2);
        for (const auto& other : pictures) EXPECT_NE(other, pixels) << "each button its own picture";
        pictures.push_back(pixels);
    }
}

// A picture's hint appears once the pointer rests on it, and goes when the pointer leaves.
TEST_F(FormTest, AToolBarPicturesHintAppearsWhenThePointerRestsOnIt) {
    Open();
    form->Show();
    PumpWindowMessages();
    // The clock stops before the pointer moves, so the hint's pause passes only through Advance
    // below and not through a real wait.
    HeadlessBackend::Instance().FreezeClock();
    // Input goes to the form's window, so the point inside the button is turned into form
    // coordinates by way of the screen: a button point at screen (130, 70) with the form's origin
    // at (100, 50) is sent as (30, 20).
    const TPoint at = form->sbWaveProp->ClientToScreen({10, 10}), origin = form->ClientToScreen({0, 0});
    headless_input::MouseMove(form->Handle(), at.X - origin.X, at.Y - origin.Y);
    HeadlessBackend::Instance().Advance(Application->HintPause);
    // Advancing the clock is followed by a pump, so that messages due by then are handled before
    // the hint is looked up.
    PumpWindowMessages();
    const THintWindow* hint = Application->ShownHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(std::string(hint->Caption().c_str()), "Wave properties");
    EXPECT_TRUE(hint->Visible());
    headless_input::MouseLeave(form->Handle());
    // Asks the application again instead of using the earlier pointer, which need not outlive the
    // hint.
    EXPECT_EQ(Application->ShownHint(), nullptr);
    // The input state and the single backend instance are shared by the process; a clock left
    // frozen would carry over into later tests.
    ResetInputDelivery();
    HeadlessBackend::Instance().Reset();
}

TEST(CurveAndFilterNames, EachKindHasItsName) {
    // A kind is matched as a whole value, not bit by bit: 3, which is 1 + 2, gives "None", while 8
    // and 16 share one name.
    const std::pair<int, const char*> curves[] = {{1, "Volume"}, {2, "Panning"}, {4, "Pitch"}, {8, "Filter"},
                                                  {16, "Filter"}, {3, "None"}, {0, "None"}};
    for (auto [kind, name] : curves) EXPECT_EQ(std::string(GetCurveKindName(kind).c_str()), name);
    EXPECT_EQ(std::string(GetFilterKindName(0).c_str()), "2Pole");
    EXPECT_EQ(std::string(GetFilterKindName(1).c_str()), "MoogVar2");
    EXPECT_EQ(std::string(GetFilterKindName(2).c_str()), "None");
}

}  // namespace

namespace {

// The editors' link marks the shown instrument changed only outside the loading lock.
TEST_F(FormTest, TheLinkMarksChangesOnlyOutsideTheLoadingLock) {
    // The instrument is placed before Open(), which shows the first one and thereby releases the
    // lock.
    vInstr* instr = Place(0, 0, "Piano");
    ASSERT_EQ(form->Core->Updating, 1) << "locked from construction";
    form->Core->SetModified(1);
    EXPECT_EQ(instr->bodyModified, 0);
    Open();
    EXPECT_EQ(form->Core->Updating, 0) << "free once the first instrument is shown";
    // Cleared first, so that the true value expected below can only come from SetModified.
    form->NeedRefreshSave = false;
    form->Core->SetModified(1);
    EXPECT_EQ(instr->bodyModified, 1);
    EXPECT_EQ(instr->wavesModified, 0);
    EXPECT_TRUE(form->NeedRefreshSave);
    form->Core->SetModified(0);
    EXPECT_FALSE(form->NeedRefreshSave);
    // Cleared again so that the last check rests on NotifyChanged alone, whatever the call before
    // it left.
    form->NeedRefreshSave = false;
    form->Core->NotifyChanged(0);
    EXPECT_TRUE(form->NeedRefreshSave);
}

// The home link hands our constant address to the desktop's opener as its one argument.
TEST_F(FormTest, TheHomeLinkOpensOurAddress) {
    testing_support::TempDir dir;
    const std::string opener = dir.file("opener"), record = dir.file("record.txt");
    // The script writes its argument count, then each argument on a line of its own. It fills a
    // ".part" file and renames it, so the polling loop below never reads a half-written record.
    // The temporary stream closes at the end of the statement, before the script can be run.
    std::ofstream(opener) << "#!/bin/sh\n{ echo \"$#\"; for a; do echo \"$a\"; done; } > '" << record << ".part'\n"
                          << "mv '" << record << ".part' '" << record << "'\n";
    // A newly written file has no execute permission, and the opener is started as a program.
    chmod(opener.c_str(), 0755);
    SetAddressOpenerForTests(opener.c_str());
    Open();
    TLabel* link = form->lbGoHome;
    link->OnDblClick(link);
    std::string recorded = "(the opener did not run)";
    // The script may finish after the click handler has returned, so the record is polled for: 500
    // tries 10 ms apart, about five seconds at most.
    for (int i = 0; i < 500; ++i) {
        if (std::ifstream in(record); in) {
            std::stringstream text;
            text << in.rdbuf();
            recorded = text.str();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    SetAddressOpenerForTests(nullptr);
    // The leading 1 is the argument count; an address split into several arguments would give a
    // higher number and more lines.
    EXPECT_EQ(recorded, "1\nhttps://brovanta.example.org/\n");
    EXPECT_EQ(std::string(link->Hint.c_str()), "Double click to visit Brovanta home site");
}

}  // namespace
