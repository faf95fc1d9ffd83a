// Hosts restore chunks on a thread of their own. While the editor shows the instrument they
// replace and the user drags its zones across the zone map through XTest (each move writes
// the zone into its wave and draws its label again), a host thread restores bank and program
// chunks without pause, which frees the waves the zone map shows. Every call of the host
// into the editor finds only live waves. While the user clears the library, restores and
// clears never mix. Under AddressSanitizer in the test build, under ThreadSanitizer in its own
// (run_tsan.sh runs this with an X server of its own). Without an X server it skips.
#include <gtest/gtest.h>

#include "audio_thread.h"
#include "controls/charts/chart_ext.h"
#include "controls/grids/v_string_grid.h"
#include "editor/form_fixture.h"
#include "editor/drag_items/x11_pointer.h"
#include "editor/main_form/main_form.h"
#include "editor/main_form/x11_host.h"
#include "editor/veditor.h"
#include "editor/zone_map/ws_pat.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/sampler_fixture.h"
#include "platform/chart/chart.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using stress_testing::EditWhilePlaying;

class X11ChunkRestore : public testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_X11_HOST(host);
        ASSERT_TRUE(pointer.Available());
    }
    // A playing instance with the plug-in's own editor, as the module installs it.
    static std::unique_ptr<note_testing::PlayingSampler> PlayingWithEditor() {
        InstallEditorFactory([](AudioEffect* effect) -> AEffEditor* { return new vEditor(effect); });
        auto play = std::make_unique<note_testing::PlayingSampler>();
        InstallEditorFactory(nullptr);
        return play;
    }

    X11Host host;
    X11Pointer pointer{host.Parent()};
    sampler_testing::ScopedConfigHome home;
};

TEST_F(X11ChunkRestore, AHostThreadRestoresChunksWhileTheUserDragsZones) {
    auto play = PlayingWithEditor();
    for (int i = 0; i < 3; ++i)
        play->AddSine({.frequency = 220.0 * (i + 1), .frames = 4410, .keyLow = static_cast<uint8_t>(i * 40),
                       .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
    vSampler& sampler = play->sampler;
    void* data = nullptr;
    const VstInt32 bankSize = sampler.getChunk(&data, false);
    const std::string bank(static_cast<const char*>(data), static_cast<size_t>(bankSize));
    const VstInt32 programSize = sampler.getChunk(&data, true);
    const std::string program(static_cast<const char*>(data), static_cast<size_t>(programSize));
    ASSERT_GT(bankSize, 0);
    ASSERT_GT(programSize, 0);

    AEffect* effect = sampler.getAeffect();
    auto dispatch = [effect](VstInt32 opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    };
    ASSERT_NE(dispatch(effEditOpen, host.Parent()), 0);
    auto* editor = static_cast<vEditor*>(sampler.getEditor());
    TfrmMain* form = editor->Form();
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    ASSERT_EQ(form->Pats.GetCount(), 3);

    // The first zone's band in the editor's window, which the form fills.
    TChartExt* chart = form->chA;
    int left = 0, top = 0;
    for (TControl* c = chart; c && c->Parent(); c = c->Parent()) {
        left += c->Left();
        top += c->Top();
    }
    const auto keyX = [&](double key) { return left + chart->BottomAxis()->CalcPosValue(key); };
    const int y = top + chart->LeftAxis()->CalcPosValue(64);

    std::atomic<bool> stop{false};
    std::atomic<int> restores{0};
    std::thread hostThread([&] {
        for (int n = 0; !stop; ++n) {
            std::string chunk = n % 2 ? program : bank;
            sampler.setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), n % 2 != 0);
            ++restores;
        }
    });
    EditWhilePlaying(sampler, [&](int64_t) {
        pointer.MoveTo(keyX(20), y);
        dispatch(effEditIdle);
        pointer.Button(true);
        dispatch(effEditIdle);
        for (int key = 21; key <= 30; ++key) {
            pointer.MoveTo(keyX(key), y);
            dispatch(effEditIdle);
        }
        pointer.Button(false);
        dispatch(effEditIdle);
    });
    stop = true;
    hostThread.join();
    EXPECT_GT(restores, 0);

    // The next call shows the instrument the last chunk restored, its zones its waves.
    dispatch(effEditIdle);
    vInstr* shown = sampler.ownLibrary->GetInstr(0, 0);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(form->Pats.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form->Pats[i]->Sample, shown->GetSample(i));
    dispatch(effEditClose);
}

// A host thread restores the bank of a library folder without pause while the user clears the
// instruments through the library panel (the question answered Yes). Each restore and each
// clear is whole: whenever one of them is over, the instance lists the folder's two
// instruments under the folder's path, or nothing under no path.
TEST_F(X11ChunkRestore, AHostThreadRestoresAFolderBankWhileTheUserClearsTheLibrary) {
    testing_support::TempDir files;
    const std::filesystem::path folder = std::filesystem::path(files.path()) / "lib";
    std::string bank = editor_testing::FolderLibraryBank(folder);
    MessageBoxScript boxes;  // answered at once, before the editor's own boxes are installed
    auto play = PlayingWithEditor();
    play->AddSine({.frequency = 220.0, .frames = 4410});
    vSampler& sampler = play->sampler;

    AEffect* effect = sampler.getAeffect();
    auto dispatch = [effect](VstInt32 opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    };
    ASSERT_NE(dispatch(effEditOpen, host.Parent()), 0);
    TfrmMain* form = static_cast<vEditor*>(sampler.getEditor())->Form();
    const auto click = [&](TControl* control) {
        int x = control->Width() / 2, y = control->Height() / 2;
        for (TControl* c = control; c && c->Parent(); c = c->Parent()) {
            x += c->Left();
            y += c->Top();
        }
        pointer.MoveTo(x, y);
        pointer.Button(true);
        pointer.Button(false);
    };
    click(form->sbLib);
    for (int i = 0; i < 6000 && !form->pnlLibProp->Visible(); ++i) dispatch(effEditIdle);
    ASSERT_TRUE(form->pnlLibProp->Visible());

    // Seen in the library's turn, which neither a restore nor the editor's call holds then.
    std::atomic<int64_t> mixed{0};
    const auto check = [&] {
        const std::lock_guard<std::recursive_mutex> turn(sampler.libraryTurn);
        int listed = 0;
        for (int program = 0; program < vInstrLibrary::kProgramCount; ++program)
            listed += sampler.ownLibrary->GetInstr(0, program) != nullptr;
        const std::string path = sampler.LibraryPath().c_str();
        if (!(path.empty() && listed == 0) && !(path == folder.string() && listed == 2)) ++mixed;
    };
    std::atomic<bool> stop{false};
    std::atomic<int64_t> restores{0};
    std::thread hostThread([&] {
        while (!stop) {
            sampler.setChunk(bank.data(), static_cast<VstInt32>(bank.size()), false);
            ++restores;
            check();
            // The next restore once the user has asked to clear again: back to back, restores
            // would leave the editor's calls no turn.
            for (const size_t asked = boxes.Shown().size(); !stop && boxes.Shown().size() == asked;)
                std::this_thread::yield();
        }
    });
    EditWhilePlaying(sampler, [&](int64_t) {
        boxes.PushAnswer(IDYES);
        click(form->sbClearLoadings);
        dispatch(effEditIdle);
        dispatch(effEditIdle);
        check();
    });
    stop = true;
    hostThread.join();
    EXPECT_GT(restores, 0);
    int64_t clears = 0;
    for (const MessageBoxRequest& box : boxes.Shown()) clears += box.text == "Sure to delete all loaded instruments ?";
    EXPECT_GT(clears, 0) << "the user cleared the library";
    EXPECT_EQ(mixed, 0);
    dispatch(effEditClose);
}

}  // namespace
