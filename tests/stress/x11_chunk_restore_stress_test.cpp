// Hosts restore chunks on a thread of their own. While the editor shows the instrument they
// replace and the user drags its zones across the zone map through XTest (each move writes
// the zone into its wave and draws its label again), a host thread restores bank and program
// chunks without pause, which frees the waves the zone map shows. Every call of the host
// into the editor finds only live waves. While the user clears the library, restores and
// clears never mix. With two instances on one library and both editors open, restores of
// either free nothing the other editor's calls still draw. Under AddressSanitizer in the test
// build, under ThreadSanitizer in its own (run_tsan.sh runs this with an X server of its own).
// Without an X server it skips.
#include <gtest/gtest.h>

#include "audio_thread.h"
#include "controls/charts/chart_ext.h"
#include "controls/grids/v_string_grid.h"
#include "editor/form_fixture.h"
#include "editor/drag_items/x11_pointer.h"
#include "editor/form_point.h"
#include "editor/main_form/main_form.h"
#include "editor/main_form/x11_host.h"
#include "editor/veditor.h"
#include "editor/zone_map/ws_pat.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/host_interface/shared_records.h"
#include "platform/chart/chart.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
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

    // A playing instance of three sine waves whose editor is open in `parent` and shows its
    // first instrument.
    static std::unique_ptr<note_testing::PlayingSampler> ShowingEditor(void* parent) {
        auto play = PlayingWithEditor();
        for (int i = 0; i < 3; ++i)
            play->AddSine({.frequency = 220.0 * (i + 1), .frames = 4410, .keyLow = static_cast<uint8_t>(i * 40),
                           .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
        if (Dispatch(play->sampler, effEditOpen, parent) == 0) return nullptr;
        TfrmMain* form = FormOf(play->sampler);
        form->sgIList->SetRow(1);
        form->ShowInstrument(0, true);
        return play;
    }
    static VstIntPtr Dispatch(vSampler& sampler, VstInt32 opcode, void* ptr = nullptr) {
        AEffect* effect = sampler.getAeffect();
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    }
    static TfrmMain* FormOf(vSampler& sampler) { return static_cast<vEditor*>(sampler.getEditor())->Form(); }
    static std::string Chunk(vSampler& sampler, bool preset) {
        void* data = nullptr;
        const VstInt32 size = sampler.getChunk(&data, preset);
        return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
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
    const auto [left, top] = InForm(chart, 0, 0);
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
        const POINT at = CentreOf(control);
        pointer.MoveTo(at.x, at.y);
        pointer.Button(true);
        pointer.Button(false);
    };
    click(form->sbLib);
    for (int i = 0; i < 6000 && !form->pnlLibProp->Visible(); ++i) dispatch(effEditIdle);
    ASSERT_TRUE(form->pnlLibProp->Visible());

    // Seen in the library's turn, which neither a restore nor the editor's call holds then.
    std::atomic<int64_t> mixed{0};
    const auto check = [&] {
        const std::lock_guard<vLibraryTurn> turn(sampler.libraryTurn);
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

// Two instances, A and B, each with an instrument of waves and curves, whose editors are both
// open on this thread and show them; both play. A host thread restores, a fixed number of
// times: A's bank, B's bank linking B to A's library, A's program, B's bank on its own
// library, B's program (which lands in the library B plays). Each frees what one editor or
// both show, and a call of either editor pumps the other's windows too. Then, B playing A's
// library again, the host thread closes A while this thread idles B's editor. Every call finds
// only live instruments, waves and curves, and B's editor shows only waves of the instrument
// it shows.
TEST_F(X11ChunkRestore, AHostThreadRestoresAndClosesLinkedInstancesWhileBothEditorsIdle) {
    vSampler hubKeeper;  // keeps the hub, whose converter the editors ask for when they open
    converter_testing::TestConverter converter;
    X11Host otherHost;
    auto a = ShowingEditor(otherHost.Parent());
    ASSERT_NE(a, nullptr);
    auto b = ShowingEditor(host.Parent());
    ASSERT_NE(b, nullptr);
    vSampler& first = a->sampler;
    vSampler& second = b->sampler;
    const std::string firstBank = Chunk(first, false);
    const std::string firstProgram = Chunk(first, true);
    const std::string ownBank = Chunk(second, false);
    const std::string secondProgram = Chunk(second, true);
    const double firstId = BankHeaderOf(first).instanceId;
    ChangeBankHeader(second, [firstId](vBankHeader& header) { header.linkId = firstId; });
    const std::string linkedBank = Chunk(second, false);
    const struct {
        vSampler& into;
        const std::string& chunk;
        bool preset;
    } restores[] = {{first, firstBank, false},
                    {second, linkedBank, false},
                    {first, firstProgram, true},
                    {second, ownBank, false},
                    {second, secondProgram, true}};
    const auto restore = [](vSampler& into, std::string chunk, bool preset) {
        return into.setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), preset);
    };
    // B's editor's idle calls have the worker follow the link its bank names.
    const auto linkB = [&] {
        if (restore(second, linkedBank, false) != 1) return false;
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
             second.activeLibrary.load() != first.ownLibrary.get() && std::chrono::steady_clock::now() < end;)
            Dispatch(second, effEditIdle);
        return second.activeLibrary.load() == first.ownLibrary.get();
    };
    ASSERT_TRUE(linkB());

    constexpr int kRestores = 30;
    std::atomic<int> rounds{0};
    std::atomic<bool> done{false};
    int refused = 0;
    stress_testing::AudioThread playA(first);
    stress_testing::AudioThread playB(second);
    std::thread restorer([&] {
        // On until both audio threads have played a block: on a busy machine they may start late.
        for (int n = 0; n < kRestores || playA.Blocks() == 0 || playB.Blocks() == 0; ++n) {
            const auto& row = restores[n % std::size(restores)];
            refused += restore(row.into, row.chunk, row.preset) != 1;
            // The next one once both editors have had a call, which shows what this one left.
            for (const int seen = rounds; !done && rounds == seen;) std::this_thread::yield();
        }
        done = true;
    });
    while (!done) {
        Dispatch(first, effEditIdle);
        Dispatch(second, effEditIdle);
        ++rounds;
    }
    restorer.join();
    EXPECT_EQ(refused, 0);
    playA.Stop();
    EXPECT_GT(playA.Blocks(), 0);
    EXPECT_FALSE(playA.SawNonFinite());

    ASSERT_TRUE(linkB());
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        a.reset();
        closed = true;
    });
    while (!closed) Dispatch(second, effEditIdle);
    closer.join();
    playB.Stop();
    EXPECT_GT(playB.Blocks(), 0);
    EXPECT_FALSE(playB.SawNonFinite());

    // The next call shows what the library B plays now holds at the shown place.
    Dispatch(second, effEditIdle);
    TfrmMain* form = FormOf(second);
    const vInstr* shown = form->GetShownInstr();
    for (int i = 0; i < form->Pats.GetCount(); ++i) {
        const vSample* sample = form->Pats[i]->Sample;
        bool live = sample == nullptr;
        for (int32_t k = 0; shown && k < shown->SampleTableLength(); ++k) live = live || sample == shown->GetSample(k);
        EXPECT_TRUE(live) << "zone " << i;
    }
    Dispatch(second, effEditClose);
}

}  // namespace
