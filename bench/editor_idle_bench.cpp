// The editor's idle pass, as a host's effEditIdle runs it, on a real X window: when nothing
// changed, while eight voices play the wave the editor shows (eight play pointers moving),
// and after the whole main form was invalidated (a full repaint, painted and presented in
// the pass). Needs an X display (xvfb-run does).
//
//     editor_idle_bench [PASSES [CASE]]
//
// Prints one line per case: its name, then "median" and "p90" in milliseconds of wall time
// over PASSES timed passes (default 300), "cpu", the median of the thread's processor time
// (without the waits for the X server; steadier on a busy machine), and "pointers", the play
// pointers the wave editor showed.
// With CASE (unchanged, eight_pointers or full_repaint) only that case is timed, for a
// profiler.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "editor/main_form/main_form.h"
#include "editor/veditor.h"
#include "editor_idle_window.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/library/lib_joiner.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample.h"
#include "platform/win/windows/redraw_window.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kBlock = 512;
// A host calls effEditIdle every 30-40 ms; about three blocks are played in between.
constexpr int kBlocksPerPass = 3;
constexpr auto kPause = std::chrono::milliseconds(2);
constexpr int kNotes = 8;

AEffEditor* MakeEditor(AudioEffect* effect) { return new vEditor(effect); }

// Bank 0, program 0: a two-second sine for every key, looping over its last second.
void PlaceInstrument(vSampler& sampler) {
    auto* instr = new vInstr(&sampler);
    instr->GetOrCreateProfile(0, "main");
    instr->SetName("sine");
    auto* sample = new vSample();
    sample->header.SetName("w0");
    sample->header.index = 0;
    sample->header.rate = kRate;
    const int32_t g = vSample::kGuardCount, frames = 2 * kRate;
    auto* data = new vArray<float>();
    data->Resize(frames + 2 * g);
    for (int32_t i = 0; i < frames; ++i)
        data->data[g + i] = 0.2f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * i / kRate));
    sample->leftChannel = data;
    sample->PrepareData(g);
    sample->GetOrCreateZone(0, 0, vWaveZoneRecord::kForward, 0, kRate, frames - 1, 1);
    instr->AddSample(sample);
    sampler.ownLibrary->AddInstr(instr);
    sampler.ownLibrary->PlaceInstr(instr, 0, 0);
}

void SendNotes(vSampler& sampler, uint8_t status) {
    std::vector<VstMidiEvent> notes(kNotes);
    std::vector<uint8_t> list(vstEventsSize(kNotes));
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    events->numEvents = kNotes;
    auto** entries = reinterpret_cast<VstEvent**>(list.data() + offsetof(VstEvents, events));
    for (int i = 0; i < kNotes; ++i) {
        VstMidiEvent& e = notes[static_cast<size_t>(i)];
        std::memset(&e, 0, sizeof e);
        e.type = kVstMidiType;
        e.byteSize = sizeof e;
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(48 + 2 * i);
        e.midiData[2] = 100;
        entries[i] = reinterpret_cast<VstEvent*>(&e);
    }
    sampler.processEvents(events);
}

int ShownWavePointers(TfrmMain& form) {
    int shown = 0;
    for (int i = 0; i < vLibJoiner::kWatchedVoices; ++i) {
        TRect rect;
        shown += form.GetWavePlayPointer(i, rect) ? 1 : 0;
    }
    return shown;
}

struct Figures {
    double median, p90, cpu;
};

// The timed pass, a function of its own so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect='*TimedIdle*').
[[gnu::noinline]] void TimedIdle(vEditor& editor) { editor.idle(); }

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Times `passes` idle passes; before each, untimed, `before` runs and the thread pauses.
Figures Measure(vEditor& editor, int passes, const std::function<void()>& before) {
    std::vector<double> ms, cpu;
    for (int i = 0; i < passes; ++i) {
        before();
        std::this_thread::sleep_for(kPause);
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        TimedIdle(editor);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(ThreadCpuMs() - cpuStart);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10], cpu[cpu.size() / 2]};
}

void Print(const char* name, const Figures& f, int pointers) {
    std::printf("%s median %.4f p90 %.4f cpu %.4f pointers %d\n", name, f.median, f.p90, f.cpu, pointers);
}

}  // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    const std::string only = argc > 2 ? argv[2] : "";
    const auto runs = [&](const char* name) { return only.empty() || only == name; };
    std::string config = (std::filesystem::temp_directory_path() / "editor_idle_bench.XXXXXX").string();
    if (!mkdtemp(config.data())) return 1;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    HostWindow host;
    if (!host.Available()) {
        std::fprintf(stderr, "editor_idle_bench: no X display (run it under xvfb-run)\n");
        std::filesystem::remove_all(config);
        return 1;
    }
    InstallEditorFactory(MakeEditor);
    {
        vSampler sampler;
        sampler.setSampleRate(kRate);
        sampler.setBlockSize(kBlock);
        sampler.resume();
        PlaceInstrument(sampler);
        std::vector<std::vector<float>> buffers(vSampler::kOutputCount, std::vector<float>(kBlock));
        std::vector<float*> outputs;
        for (auto& buffer : buffers) outputs.push_back(buffer.data());
        const auto play = [&] {
            for (int b = 0; b < kBlocksPerPass; ++b) sampler.processReplacing(nullptr, outputs.data(), kBlock);
        };

        auto* editor = dynamic_cast<vEditor*>(sampler.editor);
        if (!editor || !editor->open(host.Parent())) return 1;
        TfrmMain& form = *editor->Form();
        for (int i = 0; i < 50; ++i) {
            play();
            editor->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }

        if (runs("unchanged")) Print("unchanged", Measure(*editor, passes, play), ShownWavePointers(form));
        SendNotes(sampler, 0x90);
        play();
        editor->idle();
        if (runs("eight_pointers"))
            Print("eight_pointers", Measure(*editor, passes, play), ShownWavePointers(form));
        SendNotes(sampler, 0x80);
        for (int i = 0; i < 100; ++i) play();
        editor->idle();
        const int repaints = std::max(10, passes / 3);
        if (runs("full_repaint"))
            Print("full_repaint", Measure(*editor, repaints, [&] {
                      play();
                      RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                  }), ShownWavePointers(form));
        editor->close();
    }
    InstallEditorFactory(nullptr);
    std::filesystem::remove_all(config);
    return 0;
}
