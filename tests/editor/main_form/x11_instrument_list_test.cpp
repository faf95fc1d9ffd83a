// The instrument list used with the pointer and the keyboard of a real X server.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "editor/form_fixture.h"
#include "editor/form_point.h"
#include "x11_host.h"
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"

namespace {

// Drives the editor through a real X window: synthetic clicks and keys go in through the host, and
// their effects are read back from the form and the library. Events take effect only as the editor
// idles, so each input is followed by repeated idle passes until the expected state appears. The
// steps build on each other: the double click selects the row that F2 then edits, and Return
// commits the typed name to the instrument.
AEffEditor* MakeEditor(AudioEffect* effect) { return new vEditor(effect); }

// A cell's centre in the form's coordinates, which are the editor window's.
POINT CellCentre(TVStringGrid* grid, int col, int row) {
    const TRect cell = grid->CellRect(col, row);
    return InForm(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
}

TEST(X11InstrumentList, ADoubleClickShowsTheInstrumentAndF2TypingAndEnterRenameIt) {
    X11Host host;
    if (!host.Available()) {
        if (std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    }
    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    // Installed before the sampler is built, because the test takes its editor from the sampler.
    InstallEditorFactory(MakeEditor);
    {
        vSampler sampler;
        // Programs 1 and 2 stay empty, so a list position cannot be mistaken for a program number:
        // Organ is the second instrument but program 3.
        for (auto [program, name] : {std::pair{0, "Piano"}, std::pair{3, "Organ"}}) {
            auto* instr = new vInstr(&sampler);
            instr->GetOrCreateProfile(0, "main");
            instr->SetName(name);
            sampler.ownLibrary->AddInstr(instr);
            sampler.ownLibrary->PlaceInstr(instr, 0, program);
        }
        vInstr* organ = sampler.ownLibrary->GetInstr(0, 3);
        auto* editor = dynamic_cast<vEditor*>(sampler.editor);
        ASSERT_TRUE(editor->open(host.Parent()));
        TfrmMain* form = editor->Form();
        form->cbAutoloadToEditor->SetChecked(false);  // only the double click shows it
        // Checks before each pass and once more at the end; 200 passes with 10 ms sleeps give a
        // condition at least two seconds to come true.
        auto idleUntil = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 200 && !done(); ++i) {
                editor->idle();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return done();
        };
        // The condition is never true, so all 200 passes run before the cell's position is taken.
        idleUntil([] { return false; });
        const POINT organRow = CellCentre(form->sgIList, 1, 4);
        host.Click(organRow.x, organRow.y, true);
        EXPECT_TRUE(idleUntil([&] { return form->GetShownInstr() == organ; }))
            << organRow.x << "," << organRow.y << " row " << form->sgIList->Row();
        // CurInstr counts from 0 while the grid shows program 3 on row 4.
        EXPECT_EQ(form->CurInstr, 3);
        EXPECT_EQ(form->sgIList->GetRowState(4), 1);

        host.Key("F2");
        EXPECT_TRUE(idleUntil([&] { return form->sgIList->EditorMode(); }));
        for (int i = 0; i < 5; ++i) host.Key("BackSpace");  // "Organ"
        host.Type("flute");
        host.Key("Return");
        EXPECT_TRUE(idleUntil([&] { return std::string(organ->GetName().c_str()) == "flute"; }))
            << organ->GetName().c_str();
        EXPECT_TRUE(idleUntil([&] { return !form->sgIList->EditorMode(); }));
        EXPECT_FALSE(form->sgIList->Options() & goEditing);
        editor->close();
    }
    InstallEditorFactory(nullptr);
}

}  // namespace
