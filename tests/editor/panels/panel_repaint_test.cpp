// Whatever switches the floating panels and the list browser, the form shows what a full
// repaint of it draws: nothing of a closed panel, every control of a panel shown again or under
// the spectrum window, and nothing from the controls of a closed panel.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "editor/form_fixture.h"
#include "editor/object_library/object_library_form.h"
#include "editor/pitch/fft_form.h"
#include "platform/win/windows/redraw_window.h"
#include "platform/win/windows/window_surface.h"

namespace {

// Serves the pump until nothing is left to dispatch (timers due again stop it after a while).
void Settle() {
    for (int i = 0; i < 20 && PumpWindowMessages() > 0; ++i) {
    }
}

// The form's pixels inside one control's rectangle.
std::vector<uint32_t> PixelsUnder(TfrmMain* form, TControl* control) {
    WindowPixels p{};
    EXPECT_TRUE(GetWindowSurfacePixels(form->Handle(), &p));
    const TPoint origin = control->ClientToScreen(TPoint{0, 0});
    const TPoint formOrigin = form->ClientToScreen(TPoint{0, 0});
    const int left = origin.X - formOrigin.X, top = origin.Y - formOrigin.Y;
    std::vector<uint32_t> pixels;
    for (int y = std::max(top, 0); y < std::min(top + control->Height(), p.height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + control->Width(), p.width); ++x)
            pixels.push_back(p.data[y * p.strideBytes / 4 + x] & 0xFFFFFF);
    return pixels;
}

// How many of the form's pixels under control a full repaint of the form changes.
size_t ChangedByFullRepaint(TfrmMain* form, TControl* control) {
    const std::vector<uint32_t> before = PixelsUnder(form, control);
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
    const std::vector<uint32_t> after = PixelsUnder(form, control);
    EXPECT_EQ(before.size(), after.size());
    EXPECT_FALSE(before.empty());
    size_t changed = 0;
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) changed += before[i] != after[i];
    return changed;
}

class PanelRepaint : public editor_testing::FormTest {
protected:
    void SetUp() override {
        Open();
        vInstr* piano = Place(0, 0, "Piano", 2);
        piano->GetSample(1)->header.freqShift = 12;
        piano->GetSample(1)->header.volume = 1;
        form->EditorIdle();
        form->Show();
        Settle();
    }
    static void Press(TSpeedButton* button, bool down) {
        button->SetDown(down);
        button->OnClick(button);
    }
    static void Click(TSpeedButton* button) { button->OnClick(button); }

    struct Switch {
        const char* name;
        TControl* panel;
        std::function<void()> open, close;
    };
    std::vector<Switch> Switches() {
        return {
            {"wave panel", form->pnlWaveProp, [&] { Press(form->sbWaveProp, true); },
             [&] { Click(form->sbCloseWaveProp); }},
            {"configuration panel", form->pnlSetup, [&] { Press(form->sbSetup, true); },
             [&] { Click(form->sbCloseSetup); }},
            {"instrument panel", form->pnlInstrProp, [&] { Press(form->bbInstrProp, true); },
             [&] { Click(form->sbCloseProp); }},
            {"library panel", form->pnlLibProp, [&] { Press(form->sbLib, true); }, [&] { Click(form->sbCloseLibProp); }},
            {"the same panels from their buttons", form->pnlWaveProp, [&] { Press(form->sbWaveProp, true); },
             [&] { Press(form->sbWaveProp, false); }},
            {"list browser", form->ObjLib, [&] { Click(form->sbShowLoader); }, [&] { Click(form->sbShowLoader); }},
        };
    }
};

TEST_F(PanelRepaint, WhereAClosedPanelStoodTheFormShowsWhatAFullRepaintDraws) {
    for (const Switch& c : Switches()) {
        c.open();
        Settle();
        ASSERT_TRUE(c.panel->Visible()) << c.name;
        c.close();
        ASSERT_FALSE(c.panel->Visible()) << c.name;
        Settle();
        // Nothing is left of the panel, and what its switch redrew elsewhere (the charts) looks
        // as it always does.
        EXPECT_EQ(ChangedByFullRepaint(form, form), 0u) << c.name;
    }
}

TEST_F(PanelRepaint, APanelShownAgainOrUnderTheSpectrumWindowDrawsAllItsControls) {
    for (const Switch& c : Switches()) {
        for (int shown = 1; shown <= 2; ++shown) {
            c.open();
            Settle();
            ASSERT_TRUE(c.panel->Visible()) << c.name;
            EXPECT_EQ(ChangedByFullRepaint(form, c.panel), 0u) << c.name << " shown " << shown << " times";
            c.close();
            Settle();
        }
    }

    // Opening the spectrum window repaints labels of the wave panel around its knobs.
    RowChanged(form->sgWList, 2);
    Press(form->sbWaveProp, true);
    Settle();
    Click(form->sbShowFFT);
    Settle();
    ASSERT_TRUE(form->Fft && form->Fft->Visible());
    EXPECT_EQ(ChangedByFullRepaint(form, form->pnlWaveProp), 0u) << "the wave panel under the spectrum window";
}

TEST_F(PanelRepaint, TheKnobsOfAClosedPanelDrawNothing) {
    vInstr* organ = Place(0, 1, "Organ", 1);
    organ->header.freqShift = 24;
    Press(form->bbInstrProp, true);
    Settle();
    Click(form->sbCloseProp);
    Settle();
    // Another instrument moves the hidden panel's note shift knob, which lies over the wave
    // tools' buttons.
    RowChanged(form->sgIList, 2);
    ASSERT_EQ(form->GetShownInstr(), organ);
    Settle();
    EXPECT_EQ(ChangedByFullRepaint(form, form->pnlInstrProp), 0u);
}

}  // namespace
