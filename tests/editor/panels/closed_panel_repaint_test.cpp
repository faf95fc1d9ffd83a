// Closing a floating panel or hiding the list browser leaves no trace of it: the form shows
// there what a full repaint of the form draws.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "editor/form_fixture.h"
#include "editor/object_library/object_library_form.h"
#include "platform/win/windows/redraw_window.h"
#include "platform/win/windows/window_surface.h"

namespace {

using editor_testing::FormTest;

// Serves the pump until nothing is left to dispatch (timers due again stop it after a while).
void Settle() {
    for (int i = 0; i < 20 && PumpWindowMessages() > 0; ++i) {
    }
}

// The form's pixels inside one control's rectangle.
std::vector<uint32_t> PixelsUnder(TfrmMain* form, TControl* control) {
    // EXPECT does not stop the function: if the read fails and p stays zeroed, the loops take no
    // pixels and the caller's check for an empty result fails the test.
    WindowPixels p{};
    EXPECT_TRUE(GetWindowSurfacePixels(form->Handle(), &p));
    // Going through screen coordinates gives the control's place in the form however deep it is
    // nested: a control at (300, 250) on screen in a form at (100, 50) starts at (200, 200).
    const TPoint origin = control->ClientToScreen(TPoint{0, 0});
    const TPoint formOrigin = form->ClientToScreen(TPoint{0, 0});
    const int left = origin.X - formOrigin.X, top = origin.Y - formOrigin.Y;
    std::vector<uint32_t> pixels;
    // The rectangle is cut to the surface, so a control partly outside the form is read only where
    // the form has pixels.
    for (int y = std::max(top, 0); y < std::min(top + control->Height(), p.height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + control->Width(), p.width); ++x)
            pixels.push_back(p.data[y * p.strideBytes / 4 + x] & 0xFFFFFF);
    return pixels;
}

TEST_F(FormTest, WhereAClosedPanelStoodTheFormShowsWhatAFullRepaintDraws) {
    Open();
    Place(0, 0, "Piano", 2);
    form->EditorIdle();
    form->Show();
    Settle();
    // The button's state is set before its handler runs, so the handler sees the new one; click
    // below leaves the state alone.
    auto press = [](TSpeedButton* button, bool down) {
        button->SetDown(down);
        button->OnClick(button);
    };
    auto click = [](TSpeedButton* button) { button->OnClick(button); };
    struct Case {
        const char* name;
        TControl* panel;
        std::function<void()> open, close;
    } cases[] = {
        {"wave panel", form->pnlWaveProp, [&] { press(form->sbWaveProp, true); }, [&] { click(form->sbCloseWaveProp); }},
        {"configuration panel", form->pnlSetup, [&] { press(form->sbSetup, true); }, [&] { click(form->sbCloseSetup); }},
        {"instrument panel", form->pnlInstrProp, [&] { press(form->bbInstrProp, true); },
         [&] { click(form->sbCloseProp); }},
        {"library panel", form->pnlLibProp, [&] { press(form->sbLib, true); }, [&] { click(form->sbCloseLibProp); }},
        {"the same panels from their buttons", form->pnlWaveProp, [&] { press(form->sbWaveProp, true); },
         [&] { press(form->sbWaveProp, false); }},
        {"list browser", form->ObjLib, [&] { click(form->sbShowLoader); }, [&] { click(form->sbShowLoader); }},
    };
    for (const Case& c : cases) {
        c.open();
        // The panel must have been painted before it is closed, or there would be nothing for it
        // to leave behind.
        Settle();
        ASSERT_TRUE(c.panel->Visible()) << c.name;
        c.close();
        ASSERT_FALSE(c.panel->Visible()) << c.name;
        Settle();
        // Read before the forced repaint below, which would wipe out any leftovers.
        const std::vector<uint32_t> closed = PixelsUnder(form, c.panel);
        // Invalidates the form with all its children and, by RDW_UPDATENOW, paints them before
        // returning; the result is the reference picture.
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Settle();
        const std::vector<uint32_t> repainted = PixelsUnder(form, c.panel);
        ASSERT_EQ(closed.size(), repainted.size()) << c.name;
        // Two empty vectors would compare equal and prove nothing.
        ASSERT_FALSE(closed.empty()) << c.name;
        size_t differing = 0;
        for (size_t i = 0; i < closed.size(); ++i) differing += closed[i] != repainted[i];
        EXPECT_EQ(differing, 0u) << c.name << ": pixels left over from the closed panel";
    }
}

}  // namespace
