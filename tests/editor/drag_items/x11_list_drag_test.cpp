// A wave dragged with Ctrl from the wave list onto a list-browser entry through the pointer of
// a real X server: our save dialog comes up as a window, Enter writes the file beside the entry.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "editor/form_fixture.h"
#include "editor/main_form/x11_host.h"
#include "editor/object_library/object_library_form.h"
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "platform/vcl/forms/menus.h"
#include "platform/x11/x11_file_dialog.h"
#include "support/temp_dir.h"
#include "x11_pointer.h"

namespace {

AEffEditor* MakeEditor(AudioEffect* effect) { return new vEditor(effect); }

// A cell's centre in the form's coordinates, which are the editor window's.
POINT CellCentre(TVStringGrid* grid, int col, int row) {
    const TRect cell = grid->CellRect(col, row);
    int x = (cell.Left + cell.Right) / 2, y = (cell.Top + cell.Bottom) / 2;
    for (TControl* c = grid; c && c->Parent(); c = c->Parent()) {
        x += c->Left();
        y += c->Top();
    }
    return {x, y};
}

TEST(X11ListDrag, CtrlDragOfAWaveOntoAnEntryOpensTheSaveDialogAndEnterWritesTheFile) {
    X11Host host;
    if (!host.Available()) {
        if (std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        GTEST_SKIP() << "no X display; this test runs under xvfb-run";
    }
    X11Pointer pointer(host.Parent());
    ASSERT_TRUE(pointer.Available());
    testing_support::TempDir files;
    const std::string folder = std::filesystem::canonical(files.path()).string();
    std::filesystem::create_directory(folder + "/lib");
    const std::string wave = folder + "/tone.wav";
    editor_testing::WriteWave(wave, 400);
    editor_testing::WriteWave(folder + "/lib/Piano.wav", 10);
    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    InstallEditorFactory(MakeEditor);
    {
        vSampler sampler;
        auto* instr = new vInstr(&sampler);
        instr->GetOrCreateProfile(0, "main");
        instr->SetName("Piano");
        sampler.ownLibrary->AddInstr(instr);
        sampler.ownLibrary->PlaceInstr(instr, 0, 0);
        auto* editor = dynamic_cast<vEditor*>(sampler.editor);
        ASSERT_TRUE(editor->open(host.Parent()));
        TfrmMain* form = editor->Form();
        form->ShowInstrument(0, true);
        form->LoadWaveToSlot(0, wave.c_str(), false, nullptr);
        instr->GetSample(0)->header.SetName("kick");
        form->FillWaveAndProfileNames(false, true);
        form->pcItems->SetActivePage(form->tsWavs);
        form->sbShowLoaderClick(nullptr);
        TfrmObjLib* browser = form->ObjLib;
        browser->OpenList(AnsiString("<GRP name=\"Sounds\">\nPiano*1 Kb*" + folder + "/lib/Piano.wav***1\n</GRP>\n"),
                          false);
        const auto idleUntil = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 200 && !done(); ++i) {
                editor->idle();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return done();
        };
        const auto idleFor = [&](int rounds) {
            int n = 0;
            idleUntil([&] { return ++n > rounds; });
        };
        idleFor(30);

        // While the dialog is up: a click into its name field, then Enter.
        const std::string written = folder + "/lib/kick.qdis";
        bool dialogShown = false, entered = false;
        int rounds = 0, shownAt = 0;
        TModalLoopStep hostStep = SetModalLoopStep(nullptr);
        SetModalLoopStep([&] {
            if (!hostStep || !hostStep() || ++rounds > 1500) return false;
            RECT field;
            if (!entered && FileDialogPartScreenRect(FileDialogPart::NameField, &field)) {
                if (!dialogShown) shownAt = rounds;
                dialogShown = true;
                if (rounds == shownAt + 20) {
                    pointer.MoveToScreen(field.right - 10, (field.top + field.bottom) / 2);
                    pointer.Button(true);
                    pointer.Button(false);
                } else if (rounds == shownAt + 40) {
                    pointer.Key("Return", true);
                    pointer.Key("Return", false);
                    entered = true;
                }
            }
            return true;
        });

        const POINT from = CellCentre(form->sgWList, 1, 1);
        const POINT to = CellCentre(browser->sgOList, 1, 1);
        pointer.MoveTo(from.x, from.y);
        idleFor(5);
        pointer.Key("Control_L", true);
        pointer.Button(true);
        idleFor(5);
        pointer.MoveTo(from.x + 6, from.y + 2);
        idleFor(5);
        pointer.MoveTo(to.x, to.y);
        idleFor(5);
        EXPECT_TRUE(form->sgWList->Dragging());
        pointer.Key("Control_L", false);
        pointer.Button(false);
        EXPECT_TRUE(idleUntil([&] { return entered && std::filesystem::exists(written); }))
            << "dialog shown " << dialogShown;
        SetModalLoopStep(hostStep);
        ASSERT_TRUE(idleUntil([&] { return browser->Shown.size() == 2; }));
        EXPECT_EQ(browser->Shown[1]->name.str(), "kick.qdis");
        editor->close();
    }
    InstallEditorFactory(nullptr);
}

}  // namespace
