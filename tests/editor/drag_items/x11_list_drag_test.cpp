// A wave dragged with Ctrl from the wave list onto a list-browser entry through the pointer of
// a real X server: our save dialog comes up as a window, Enter writes the file beside the entry.
// While the dialog is up the form takes no click or key.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "editor/form_fixture.h"
#include "editor/form_point.h"
#include "editor/main_form/x11_host.h"
#include "editor/object_library/object_library_form.h"
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/x11/x11_file_dialog.h"
#include "support/temp_dir.h"
#include "x11_pointer.h"

namespace {

AEffEditor* MakeEditor(AudioEffect* effect) { return new vEditor(effect); }

// A cell's centre in the form's coordinates, which are the editor window's.
POINT CellCentre(TVStringGrid* grid, int col, int row) {
    const TRect cell = grid->CellRect(col, row);
    return InForm(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
}

// The editor open in a real X server on an instrument "Piano" whose wave "kick" is listed, with
// the list browser showing one entry in a folder "lib". Drag runs the Ctrl-drag of the wave
// onto the entry; while the save dialog is up, each round of its modal loop calls whileShown
// with the number of rounds since it appeared, until that answers true.
class DragSaveScene {
public:
    DragSaveScene(void* parent, const std::string& folder) : folder_(folder) {
        std::filesystem::create_directory(folder + "/lib");
        const std::string wave = folder + "/tone.wav";
        editor_testing::WriteWave(wave, 400);
        editor_testing::WriteWave(folder + "/lib/Piano.wav", 10);
        InstallEditorFactory(MakeEditor);
        sampler_ = std::make_unique<vSampler>();
        instr = new vInstr(sampler_.get());
        instr->GetOrCreateProfile(0, "main");
        instr->SetName("Piano");
        sampler_->ownLibrary->AddInstr(instr);
        sampler_->ownLibrary->PlaceInstr(instr, 0, 0);
        editor = dynamic_cast<vEditor*>(sampler_->editor);
        opened = editor->open(parent);
        if (!opened) return;
        form = editor->Form();
        form->ShowInstrument(0, true);
        form->LoadWaveToSlot(0, wave.c_str(), false, nullptr);
        instr->GetSample(0)->header.SetName("kick");
        form->FillWaveAndProfileNames(false, true);
        form->pcItems->SetActivePage(form->tsWavs);
        form->sbShowLoaderClick(nullptr);
        browser = form->ObjLib;
        browser->OpenList(AnsiString("<GRP name=\"Sounds\">\nPiano*1 Kb*" + folder + "/lib/Piano.wav***1\n</GRP>\n"),
                          false);
        IdleFor(30);
    }
    ~DragSaveScene() {
        if (opened) editor->close();
        sampler_.reset();
        InstallEditorFactory(nullptr);
    }

    bool IdleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            editor->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    void IdleFor(int rounds) {
        int n = 0;
        IdleUntil([&] { return ++n > rounds; });
    }

    // Drags and waits until whileShown is done and the file is written; false when either
    // does not come.
    bool Drag(X11Pointer& pointer, const std::function<bool(int round)>& whileShown) {
        bool finished = false;
        int rounds = 0, shownAt = -1;
        TModalLoopStep hostStep = SetModalLoopStep(nullptr);
        SetModalLoopStep([&] {
            if (!hostStep || !hostStep() || ++rounds > 1500) return false;
            RECT field;
            if (!finished && FileDialogPartScreenRect(FileDialogPart::NameField, &field)) {
                if (shownAt < 0) shownAt = rounds;
                finished = whileShown(rounds - shownAt);
            }
            return true;
        });
        const POINT from = CellCentre(form->sgWList, 1, 1);
        const POINT to = CellCentre(browser->sgOList, 1, 1);
        pointer.MoveTo(from.x, from.y);
        IdleFor(5);
        pointer.Key("Control_L", true);
        pointer.Button(true);
        IdleFor(5);
        pointer.MoveTo(from.x + 6, from.y + 2);
        IdleFor(5);
        pointer.MoveTo(to.x, to.y);
        IdleFor(5);
        const bool dragging = form->sgWList->Dragging();
        pointer.Key("Control_L", false);
        pointer.Button(false);
        const bool written = IdleUntil([&] { return finished && std::filesystem::exists(Written()); });
        SetModalLoopStep(hostStep);
        return dragging && written;
    }
    // A click into the shown dialog's name field, and Enter.
    static void Confirm(X11Pointer& pointer) {
        RECT field;
        if (!FileDialogPartScreenRect(FileDialogPart::NameField, &field)) return;
        pointer.MoveToScreen(field.right - 10, (field.top + field.bottom) / 2);
        pointer.Button(true);
        pointer.Button(false);
    }
    std::string Written() const { return folder_ + "/lib/kick.qdis"; }

    bool opened = false;
    vEditor* editor = nullptr;
    TfrmMain* form = nullptr;
    TfrmObjLib* browser = nullptr;
    vInstr* instr = nullptr;

private:
    std::string folder_;
    std::unique_ptr<vSampler> sampler_;
};

// The scene in a virtual X server, with a pointer to drive it and scripted message boxes.
class X11ListDrag : public testing::Test {
protected:
    void SetUp() override {
        if (!host.Available()) {
            if (std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
            GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
        }
        ASSERT_TRUE(pointer.Available());
        scene = std::make_unique<DragSaveScene>(host.Parent(), std::filesystem::canonical(files.path()).string());
        ASSERT_TRUE(scene->opened);
    }

    X11Host host;
    X11Pointer pointer{host.Parent()};
    testing_support::TempDir files;
    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    std::unique_ptr<DragSaveScene> scene;
};

TEST_F(X11ListDrag, CtrlDragOfAWaveOntoAnEntryOpensTheSaveDialogAndEnterWritesTheFile) {
    // While the dialog is up: a click into its name field, then Enter.
    EXPECT_TRUE(scene->Drag(pointer, [&](int round) {
        if (round == 20) DragSaveScene::Confirm(pointer);
        if (round < 40) return false;
        pointer.Key("Return", true);
        pointer.Key("Return", false);
        return true;
    })) << "the dialog did not come up, or Enter wrote nothing";
    ASSERT_TRUE(scene->IdleUntil([&] { return scene->browser->Shown.size() == 2; }));
    EXPECT_EQ(scene->browser->Shown[1]->name.str(), "kick.qdis");
}

// Ctrl+Delete on the instrument list would free the instrument whose wave the dialog saves.
TEST_F(X11ListDrag, WhileTheSaveDialogIsUpTheFormTakesNoClickOrKey) {
    const POINT piano = CellCentre(scene->form->sgIList, 1, 1);
    size_t boxesBefore = 0;
    EXPECT_TRUE(scene->Drag(pointer, [&](int round) {
        if (round == 0) {
            boxesBefore = boxes.Shown().size();
            boxes.PushAnswer(IDYES);   // would delete the instrument, were it asked
        } else if (round == 20) {
            pointer.MoveTo(piano.x, piano.y);
            pointer.Button(true);
            pointer.Button(false);
            pointer.FocusEditor();
        } else if (round == 30) {
            pointer.Key("Control_L", true);
            pointer.Key("Delete", true);
            pointer.Key("Delete", false);
            pointer.Key("Control_L", false);
        } else if (round == 50) {
            DragSaveScene::Confirm(pointer);
        } else if (round == 70) {
            pointer.Key("Return", true);
            pointer.Key("Return", false);
            return true;
        }
        return false;
    })) << "the dialog did not come up, or Enter wrote nothing";
    for (size_t i = boxesBefore; i < boxes.Shown().size(); ++i) ADD_FAILURE() << "the form asked: " << boxes.Shown()[i].text;
    EXPECT_EQ(scene->form->GetShownInstr(), scene->instr);
    EXPECT_EQ(scene->instr->GetSample(0)->GetName().str(), "kick");
    ASSERT_TRUE(scene->IdleUntil([&] { return scene->browser->Shown.size() == 2; }));
    EXPECT_EQ(scene->browser->Shown[1]->name.str(), "kick.qdis");
}

}  // namespace
