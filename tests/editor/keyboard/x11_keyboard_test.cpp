// The piano keyboard and the note keys in the editor's window of a real X server: presses
// and keys come through XTest, and the notes the keyboard hands to the main form's audition
// are recorded on their way and found again in the engine's event queue. Keys and buttons let
// go where the editor cannot see it (another window has the keyboard, the editor has closed)
// still end their notes in what the engine renders.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "editor/form_fixture.h"
#include "editor/form_point.h"
#include "editor/keyboard/keyboard_form.h"
#include "editor/drag_items/x11_pointer.h"
#include "editor/main_form/x11_host.h"
#include "editor/veditor.h"
#include "editor/x11_played_editor.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/tolvsampler.h"
#include "platform/chart/chart.h"

namespace {

AEffEditor* MakeEditor(AudioEffect* effect) { return new vEditor(effect); }

struct Note {
    bool on;
    int note, velocity;
    bool operator==(const Note&) const = default;
};
void PrintTo(const Note& n, std::ostream* os) { *os << (n.on ? "on " : "off ") << n.note << " v" << n.velocity; }

// The notes the editor queued for the audio thread on channel 16, oldest first.
std::vector<Note> QueuedNotes(const vSampler& sampler) {
    std::vector<Note> notes;
    const int count = sampler.editorQueueCount.load();
    for (int i = 0; i < count; ++i) {
        const VstMidiEvent& event = sampler.editorQueue.data[(sampler.editorQueueRead + i) % vSampler::kEditorQueueSize];
        const auto status = static_cast<uint8_t>(event.midiData[0]);
        if (event.type == kVstMidiType && (status == 0x9F || status == 0x8F))
            notes.push_back({status == 0x9F, static_cast<uint8_t>(event.midiData[1]), static_cast<uint8_t>(event.midiData[2])});
    }
    return notes;
}

TEST(X11Keyboard, APianoKeyPressAndTheNoteKeysReachTheAudition) {
    X11Host host;
    if (!host.Available()) {
        if (std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    }
    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    InstallEditorFactory(MakeEditor);
    {
        vSampler sampler;
        auto* editor = dynamic_cast<vEditor*>(sampler.editor);
        ASSERT_TRUE(editor->open(host.Parent()));
        TfrmMain* form = editor->Form();
        TfrmKeyb* keyb = form->Keyb;
        std::vector<Note> notes;
        auto on = keyb->OnNoteOn;
        auto off = keyb->OnNoteOff;
        keyb->OnNoteOn = [&](int n, int v) {
            notes.push_back({true, n, v});
            on(n, v);
        };
        keyb->OnNoteOff = [&](int n, int v) {
            notes.push_back({false, n, v});
            off(n, v);
        };
        auto idleUntil = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 200 && !done(); ++i) {
                editor->idle();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return done();
        };
        idleUntil([] { return false; });

        // Middle C's black neighbour, pressed half way down its black part.
        TChartExt* chart = keyb->ch1;
        const TRect plot = chart->ChartRect();
        const int x = (chart->BottomAxis()->CalcPosValue(61) + chart->BottomAxis()->CalcPosValue(62)) / 2;
        const int y = plot.Top + (plot.Bottom - plot.Top) / 3;
        const int velocity = y * 127 / (chart->Height() - 5);
        const POINT press = InForm(chart, x, y);
        host.Click(press.x, press.y);
        EXPECT_TRUE(idleUntil([&] { return notes.size() >= 2; })) << press.x << "," << press.y;
        EXPECT_EQ(notes, (std::vector<Note>{{true, 61, velocity}, {false, 61, velocity}}));
        // The audition queued them for the engine: a note-on (0x9F) with the height's velocity.
        std::vector<Note> queued = notes;
        EXPECT_EQ(QueuedNotes(sampler), queued);

        // The press gave the form the keys: z, the keypad's *, z again.
        notes.clear();
        host.Key("z");
        host.Key("KP_Multiply");
        host.Key("z");
        EXPECT_TRUE(idleUntil([&] { return notes.size() >= 5; }));
        EXPECT_EQ(notes, (std::vector<Note>{{true, 48, 127}, {false, 48, 127}, {false, 70, 127}, {true, 60, 127},
                                            {false, 60, 127}}));
        queued.insert(queued.end(), notes.begin(), notes.end());
        EXPECT_EQ(QueuedNotes(sampler), queued);
        editor->close();
    }
    InstallEditorFactory(nullptr);
}

// A sine on every key that outlasts each test's render (only a release ends its note), in an
// instance whose editor is open in the X server.
class X11KeyboardRelease : public X11PlayedEditor {
protected:
    static constexpr int kRate = 44100;
    static constexpr int kBlock = 512;

    void SetUp() override {
        X11PlayedEditor::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        playing->AddSine({.frames = 10 * kRate});
        ASSERT_TRUE(OpenEditor());
        keyb = editor->Form()->Keyb;
    }
    // Renders `seconds` and gives the peak of the first output over the last tenth of a second.
    float RenderThenPeak(double seconds) {
        playing->RenderFor(static_cast<int>(seconds * kRate), kBlock);
        const std::vector<float>& left = playing->left;
        float peak = 0;
        for (size_t i = left.size() - std::min<size_t>(left.size(), kRate / 10); i < left.size(); ++i)
            peak = std::max(peak, std::fabs(left[i]));
        return peak;
    }
    std::string Polyphony() const { return editor->Form()->lbDebugInfo->Caption().c_str(); }
    void CloseWithNotesHeld(bool fromHostThread);

    TfrmKeyb* keyb = nullptr;
};

// "z" held in the editor and let go after the keyboard went to another window: its note ends
// as a release in the editor ends it, and the polyphony label and the piano say so.
TEST_F(X11KeyboardRelease, AKeyLetGoInAnotherWindowEndsItsNote) {
    X11Pointer pointer(host.Parent());
    pointer.FocusEditor();
    pointer.Key("z", true);
    ASSERT_TRUE(IdleUntil([&] { return keyb->HeldVelocity[48] != 0; })) << "z played note 48";
    EXPECT_GT(RenderThenPeak(0.5), 0.1f) << "note 48 sounds while z is held";
    EXPECT_TRUE(IdleUntil([&] { return Polyphony() == "1/1"; })) << Polyphony();

    pointer.FocusElsewhere();
    pointer.Key("z", false);
    EXPECT_TRUE(IdleUntil([&] { return keyb->HeldVelocity[48] == 0; })) << "the keyboard let note 48 go";
    EXPECT_LT(RenderThenPeak(3), 1e-4f) << "silent after the release time";
    EXPECT_TRUE(IdleUntil([&] { return Polyphony() == "0/0"; })) << Polyphony();
    EXPECT_EQ(std::count(keyb->PointerNotes.begin(), keyb->PointerNotes.end(), 48), 0) << "no key marked";
}

// The host closes the editor while "z" and a piano key are held and the base tone plays, from
// the editor's thread or from a thread of its own; the keys are let go afterwards, where no
// editor sees it: their notes and the base tone end as the editor closes.
void X11KeyboardRelease::CloseWithNotesHeld(bool fromHostThread) {
    X11Pointer pointer(host.Parent());
    TChartExt* chart = keyb->ch1;
    const TRect plot = chart->ChartRect();
    const POINT key61 = InForm(chart, (chart->BottomAxis()->CalcPosValue(61) + chart->BottomAxis()->CalcPosValue(62)) / 2,
                               plot.Top + (plot.Bottom - plot.Top) / 3);
    pointer.FocusEditor();
    pointer.Key("z", true);
    pointer.MoveTo(key61.x, key61.y);
    pointer.Button(true);
    ASSERT_TRUE(IdleUntil([&] { return keyb->HeldVelocity[48] != 0 && keyb->HeldVelocity[61] != 0; }))
        << "z and the piano key played notes 48 and 61";
    EXPECT_GT(RenderThenPeak(0.5), 0.1f);
    editor->Form()->bbPlayBaseToneClick(nullptr);  // doubles every note with the base tone
    ASSERT_TRUE(playing->sampler.baseToneDoubling);

    if (fromHostThread) {
        std::thread hostThread([&] { editor->close(); });
        hostThread.join();
    } else {
        editor->close();
    }
    pointer.Key("z", false);
    pointer.Button(false);
    EXPECT_LT(RenderThenPeak(3), 1e-4f) << "silent after the release time";
    EXPECT_FALSE(playing->sampler.baseToneDoubling) << "no base tone on the host's notes";
}

TEST_F(X11KeyboardRelease, NotesHeldWhenTheEditorClosesEndWithIt) { CloseWithNotesHeld(false); }

TEST_F(X11KeyboardRelease, NotesHeldWhenTheHostClosesTheEditorFromItsThreadEndWithIt) { CloseWithNotesHeld(true); }

}  // namespace
