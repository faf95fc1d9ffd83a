// "Save" of a large library wave not read yet, in a real X server: while the editor reads the
// wave, its window goes on showing an area uncovered and a control changed meanwhile, and a
// click sent during the read takes effect only at the idle pass after it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "editor/form_fixture.h"
#include "editor/form_point.h"
#include "editor/main_form/x11_host.h"
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "platform/win/windows/message_pump.h"
#include "support/temp_dir.h"
#include "x11_window_view.h"

namespace {
// Its own names: the folder's tests are built in batches.
namespace unread_wave_paint {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 24 MB of 16-bit stereo frames.
constexpr uint32_t kFrames = 6'000'000;

AEffEditor* MakeEditor(AudioEffect* effect) { return new vEditor(effect); }

struct Area {
    int x, y, width, height;
};

// A rectangle of a control in the form's coordinates, which are the editor window's, cut to
// the window.
Area AreaOf(TControl* control, const TRect& inside) {
    const auto [x, y] = InForm(control, inside.Left, inside.Top);
    return {x, y, std::min<int>(inside.Right - inside.Left, vEditor::kWidth - x),
            std::min<int>(inside.Bottom - inside.Top, vEditor::kHeight - y)};
}

TEST(X11UnreadWaveSave, TheWindowPaintsDuringTheReadAndInputWaitsForTheIdlePass) {
    X11Host host;
    SKIP_WITHOUT_X11_HOST(host);
    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    FileDialogScript dialogs;
    testing_support::TempDir files;
    const fs::path folder = files.path() / "lib" / "a.grp" / "00.i";
    fs::create_directories(folder);
    editor_testing::WriteWave((folder / "Big.wav").string(), kFrames);
    InstallEditorFactory(MakeEditor);
    vSampler sampler;
    std::snprintf(sampler.pathBlock.path, sizeof sampler.pathBlock.path, "%s", (files.path() / "lib").c_str());
    sampler.LoadStartupPath();
    auto* editor = dynamic_cast<vEditor*>(sampler.editor);
    ASSERT_TRUE(editor->open(host.Parent()));
    TfrmMain* form = editor->Form();
    form->pcItems->SetActivePage(form->tsWavs);
    form->ShowInstrument(0, true);
    vSample* wave = sampler.ownLibrary->GetInstr(0, 0) ? sampler.ownLibrary->GetInstr(0, 0)->GetSample(0) : nullptr;
    ASSERT_NE(wave, nullptr);
    ASSERT_TRUE(wave->IsDelayed());
    TVStringGrid* list = form->sgWList;
    ASSERT_EQ(list->Row(), 1);
    for (int i = 0; i < 20; ++i) editor->idle();

    X11WindowView view(host.Parent());
    ASSERT_TRUE(view.Available());
    const Area exposed = AreaOf(list, list->CellRect(1, 6));
    const Area changed = AreaOf(list, list->CellRect(1, 8));
    const Area clicked = AreaOf(list, list->CellRect(1, 2));
    const std::vector<uint32_t> exposedBefore = view.Pixels(exposed.x, exposed.y, exposed.width, exposed.height);
    const std::vector<uint32_t> changedBefore = view.Pixels(changed.x, changed.y, changed.width, changed.height);

    // The first paint step of the read: the click, then the area covered and exposed (the
    // server sends the editor the click's events first), and the control changed; then the
    // steps the editor runs until the window shows both.
    bool stepped = false, inRead = false, covered = false, shown = false;
    int rowDuringRead = -1;
    TPaintStep hostStep = SetPaintStep(nullptr);
    ASSERT_TRUE(hostStep) << "the X11 editor installs a paint step";
    SetPaintStep([&] {
        if (stepped) return hostStep();
        stepped = true;
        inRead = wave->IsDelayed();
        host.Click(clicked.x + clicked.width / 2, clicked.y + clicked.height / 2);
        covered = view.CoverAndExpose(exposed.x, exposed.y, exposed.width, exposed.height);
        list->SetCell(1, 8, "Changed during the read");
        list->Invalidate();
        const auto end = Clock::now() + std::chrono::minutes(1);
        while (!shown && Clock::now() < end) {
            hostStep();
            shown = view.Pixels(exposed.x, exposed.y, exposed.width, exposed.height) == exposedBefore &&
                    view.Pixels(changed.x, changed.y, changed.width, changed.height) != changedBefore;
            if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        rowDuringRead = list->Row();
    });
    const std::string saved = files.file("saved.wav");
    dialogs.PushChoice({AnsiString(saved.c_str())});
    form->miSaveWClick(nullptr);
    SetPaintStep(hostStep);

    EXPECT_TRUE(stepped && inRead) << "the editor paints while it reads";
    EXPECT_TRUE(covered);
    EXPECT_TRUE(shown) << "the exposed area and the changed control are shown during the read";
    EXPECT_EQ(rowDuringRead, 1) << "no input is taken during the read";
    EXPECT_EQ(list->Row(), 1);
    EXPECT_FALSE(wave->IsDelayed());
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_GE(fs::file_size(saved), uint64_t{kFrames} * 2 * sizeof(float)) << "the whole wave";
    for (const auto end = Clock::now() + std::chrono::minutes(1); list->Row() != 2 && Clock::now() < end;) {
        editor->idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(list->Row(), 2) << "the click made during the read, at the idle pass after it";
    editor->close();
    InstallEditorFactory(nullptr);
}

}  // namespace unread_wave_paint
}  // namespace
