// A library wave shown in the editor before its data is read: whoever reads the data then (the
// editor's wave Save or "Save changes to library", the hub's worker for a note of the host, the
// worker after a restore on a host thread), the idle pass after the read shows the wave: its
// sample count, and its curve in the wave editor's chart.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/form_fixture.h"
#include "editor/main_form/x11_host.h"
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/library/lib_joiner.h"
#include "engine/voices/note_fixture.h"
#include "instruments/samples/sample_reads.h"
#include "platform/win/windows/window_surface.h"
#include "support/temp_dir.h"

namespace {
// Its own names: the folder's tests are built in batches.
namespace wave_shown_once_read {

namespace fs = std::filesystem;

constexpr int kFrames = 500;
// The wave editor's curve, 0x00RRGGBB.
constexpr uint32_t kCurveColour = 0x000080;

AEffEditor* MakeEditor(AudioEffect* effect) { return new vEditor(effect); }

// The pixels of the wave editor's chart in the form's surface that show the curve.
int CurvePixels(TfrmMain* form) {
    WindowPixels p{};
    if (!GetWindowSurfacePixels(form->Handle(), &p)) return -1;
    TControl* chart = form->WaveEd->chCurves;
    const TPoint origin = chart->ClientToScreen(TPoint{0, 0}), formOrigin = form->ClientToScreen(TPoint{0, 0});
    const int left = origin.X - formOrigin.X, top = origin.Y - formOrigin.Y;
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(top + chart->Height(), p.height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + chart->Width(), p.width); ++x)
            count += (p.data[y * p.strideBytes / 4 + x] & 0xFFFFFF) == kCurveColour;
    return count;
}

// A note of the host on key 60 in its own audio call, which asks the hub's worker for the wave.
void PlayNote(vSampler& sampler) {
    VstMidiEvent midi = note_testing::MidiEvent(note_testing::NoteOn(60));
    VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&midi);
    sampler.processEvents(&list);
    std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(64));
    std::vector<float*> pointers;
    for (auto& output : outputs) pointers.push_back(output.data());
    sampler.processReplacing(nullptr, pointers.data(), 64);
}

// One instance with its editor open on the X server, with a folder library of its own whose
// first instrument holds one unread wave.
struct Session {
    Session(X11Host& host, const fs::path& root, bool load) : bank(editor_testing::FolderLibraryBank(root)) {
        sampler.setSampleRate(44100);
        sampler.setBlockSize(64);
        sampler.resume();
        if (load) {
            std::snprintf(sampler.pathBlock.path, sizeof sampler.pathBlock.path, "%s", root.c_str());
            sampler.LoadStartupPath();
        }
        editor = dynamic_cast<vEditor*>(sampler.editor);
        if (!editor || !editor->open(host.Parent())) return;
        form = editor->Form();
        if (load) form->ShowInstrument(0, true);
        Settle();
    }
    // Idle passes until the editor's work deferred by the load (the library shown again) is
    // done: what a pass shows after the read is the read's doing.
    void Settle() {
        for (int i = 0; i < 5; ++i) editor->idle();
    }
    ~Session() {
        if (form) editor->close();
    }
    vSample* Wave() const {
        vInstr* keys = sampler.ownLibrary->GetInstr(0, 0);
        return keys && keys->samples.GetCount() == 1 ? keys->GetSample(0) : nullptr;
    }
    std::string Count() const { return form->lbSamCount->Caption().c_str(); }

    const std::string bank;  // names the library folder
    vSampler sampler;
    vEditor* editor = nullptr;
    TfrmMain* form = nullptr;
};

TEST(X11WaveShownOnceRead, TheIdlePassAfterTheReadShowsTheWaveWhoeverReadIt) {
    X11Host host;
    SKIP_WITHOUT_X11_HOST(host);
    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    FileDialogScript dialogs;
    testing_support::TempDir files;
    InstallEditorFactory(MakeEditor);
    const struct Reader {
        const char* who;
        bool restored;  // the bank comes from a host thread's restore while the editor is open
        std::function<void(Session&)> read;
    } readers[] = {
        {"the wave Save", false,
         [&](Session& s) {
             dialogs.PushChoice({AnsiString(files.file("saved.wav").c_str())});
             s.form->miSaveWClick(nullptr);
         }},
        {"Save changes to library", false,
         [](Session& s) {
             s.form->knbWaveFreqShift->TrackVal()->SetValue(1.0);
             s.form->sbSaveChangesClick(nullptr);
         }},
        {"the worker, for a note of the host", false,
         [](Session& s) {
             PlayNote(s.sampler);
             GetLibJoiner()->WaitForWorker();
         }},
        {"the worker, for a note of the host after a restore", true,
         [](Session& s) {
             AEffect* effect = s.sampler.getAeffect();
             std::thread([&] {
                 effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(s.bank.size()),
                                    const_cast<char*>(s.bank.data()), 0.0f);
             }).join();
             {
                 // While this thread holds the gate no read can start or end: the note's read
                 // waits, and the editor shows the restored instrument before it.
                 const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
                 std::thread([&] { PlayNote(s.sampler); }).join();
                 s.editor->idle();
                 EXPECT_EQ(s.Count(), "0") << "shown before it is read";
                 EXPECT_EQ(CurvePixels(s.form), 0);
             }
             GetLibJoiner()->WaitForWorker();
         }},
    };
    int n = 0;
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.who);
        Session s(host, files.path() / ("lib" + std::to_string(n++)), !reader.restored);
        ASSERT_NE(s.form, nullptr);
        if (!reader.restored) {
            ASSERT_TRUE(s.Wave() && s.Wave()->IsDelayed());
            EXPECT_EQ(s.Count(), "0") << "shown before it is read";
            EXPECT_EQ(CurvePixels(s.form), 0);
        }
        reader.read(s);
        ASSERT_TRUE(s.Wave() && !s.Wave()->IsDelayed()) << "read";
        s.editor->idle();
        EXPECT_EQ(s.Count(), std::to_string(kFrames));
        EXPECT_GT(CurvePixels(s.form), 0) << "the wave editor draws its curve";
    }
    InstallEditorFactory(nullptr);
}

}  // namespace wave_shown_once_read
}  // namespace
