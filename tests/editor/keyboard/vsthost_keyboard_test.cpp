// The piano keyboard and the note keys in the bundled host, as a user plays them: the host
// shows the editor while it plays the plug-in in real time and records what it plays. A
// press on a piano key and the computer keys z, keypad * and z come through XTest; the
// recording holds the three notes at their pitches, with silence before and between them,
// and the piano key as soft as the height of the press asks.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "editor/form_fixture.h"
#include "editor/keyboard/keyboard_form.h"
#include "platform/chart/chart.h"
#include "platform/win/windows/window_surface.h"
#include "x11_remote_window.h"

namespace {

constexpr int kRate = 44100;
// The wave's tone, at its base note 48; it lasts longer than any press, so that only a
// release ends a note.
constexpr double kToneHz = 220.0;
constexpr int kWaveFrames = 4 * kRate;

// The first channel of a float WAVE file; empty when it holds none.
std::vector<float> ReadFirstChannel(const std::string& path) {
    const std::string bytes = FileBytes(path);
    uint16_t channels = 0;
    std::vector<float> samples;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        const std::string id(&bytes[at], 4);
        if (id == "fmt " && at + 12 <= bytes.size()) std::memcpy(&channels, &bytes[at + 10], 2);
        if (id == "data" && channels > 0) {
            const size_t count = std::min<size_t>(size, bytes.size() - at - 8) / 4 / channels;
            samples.resize(count);
            for (size_t i = 0; i < count; ++i) std::memcpy(&samples[i], &bytes[at + 8 + 4 * i * channels], 4);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

struct Sounding {
    size_t begin, end;  // frames
};

// The stretches where the recording sounds, in 10 ms windows, joined over gaps shorter than
// 100 ms.
std::vector<Sounding> SoundingStretches(const std::vector<float>& samples) {
    constexpr size_t kWindow = kRate / 100;
    std::vector<Sounding> found;
    for (size_t w = 0; w + kWindow <= samples.size(); w += kWindow) {
        double sum = 0;
        for (size_t i = w; i < w + kWindow; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        if (std::sqrt(sum / kWindow) < 1e-3) continue;
        if (!found.empty() && w - found.back().end < 10 * kWindow)
            found.back().end = w + kWindow;
        else
            found.push_back({w, w + kWindow});
    }
    return found;
}

// The fundamental of a stretch of a tone, from its rising zero crossings away from its ends.
double Pitch(const std::vector<float>& samples, const Sounding& s) {
    const size_t margin = kRate / 20;
    if (s.end - s.begin < 3 * margin) return 0;
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = s.begin + margin; i + 1 < s.end - margin; ++i)
        if (samples[i] < 0 && samples[i + 1] >= 0) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    return crossings > 1 ? static_cast<double>(crossings - 1) * kRate / static_cast<double>(last - first) : 0;
}

float Peak(const std::vector<float>& samples, const Sounding& s) {
    float peak = 0;
    for (size_t i = s.begin; i < s.end; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

double KeyHz(int key) { return kToneHz * std::pow(2.0, (key - 48) / 12.0); }

class X11VsthostKeyboard : public editor_testing::FormTest {
protected:
    // Bank 0, program 0: a mono sine for every key and velocity.
    void PlaceSine() {
        vSample* sample = Place(0, 0, "sine", 1)->GetSample(0);
        sample->header.rate = kRate;
        sample->header.channels = 1;
        const int g = vSample::kGuardCount;
        auto* data = new vArray<float>;
        data->Resize(kWaveFrames + 2 * g);
        for (int i = 0; i < kWaveFrames; ++i)
            data->data[g + i] = static_cast<float>(0.5 * std::sin(2 * M_PI * kToneHz * i / kRate));
        sample->leftChannel = data;
        sample->PrepareData(g);
    }
    void WriteBank(const std::string& path) {
        void* data = nullptr;
        const VstInt32 size = sampler.getChunk(&data, false);
        std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), size);
    }
};

TEST_F(X11VsthostKeyboard, APianoKeyAndTheNoteKeysSoundAtTheirPitches) {
    if (!std::getenv("DISPLAY") && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    PlaceSine();
    Open();
    form->EditorIdle();  // the keyboard takes the zone map's range at the first idle
    // Key 61, a third down its black part, and the keyboard's place, in the form's coordinates.
    TChartExt* chart = form->Keyb->ch1;
    chart->RecalcLayout();
    const TPoint origin = form->ClientToScreen({0, 0}), at = chart->ClientToScreen({0, 0});
    const TRect plot = chart->ChartRect();
    const int pressX = (chart->BottomAxis()->CalcPosValue(61) + chart->BottomAxis()->CalcPosValue(62)) / 2 + at.X - origin.X;
    const int pressY = plot.Top + (plot.Bottom - plot.Top) / 3 + at.Y - origin.Y;
    const int chartX = at.X - origin.X, chartY = at.Y - origin.Y, chartW = chart->Width(), chartH = chart->Height();
    const std::string bank = files.file("bank.fxb"), heard = files.file("heard.wav");
    WriteBank(bank);

    // The form as it paints here with the keyboard's range taken, to know when the host shows
    // the same (a busy machine paints late, and a press before that can be lost).
    form->Show();
    for (int i = 0; i < 5 && PumpWindowMessages() > 0; ++i) {
    }
    WindowPixels shown{};
    ASSERT_TRUE(GetWindowSurfacePixels(form->Handle(), &shown));
    x11_remote::Picture painted;
    painted.width = shown.width;
    painted.height = shown.height;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) painted.pixels.push_back(shown.data[y * shown.strideBytes / 4 + x] & 0xFFFFFF);
    ASSERT_GE(painted.width, chartX + chartW);
    ASSERT_GE(painted.height, chartY + chartH);

    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        execl(VSTHOST_EXECUTABLE, VSTHOST_EXECUTABLE, BROVANTA_MODULE, "--quiet", "--load-bank", bank.c_str(),
              "--record", heard.c_str(), "--channels", "2", static_cast<char*>(nullptr));
        _exit(127);
    }
    {
        x11_remote::RemoteWindow window("vsthost: Brovanta");
        if (!window.Found()) kill(host, SIGTERM);
        ASSERT_TRUE(window.HasDisplay() && window.HasXTest()) << "no display or no XTest";
        ASSERT_TRUE(window.Found()) << "the host's window did not appear";
        const bool shown = window.WaitForPicture(painted, chartX, chartY, chartW, chartH);
        EXPECT_TRUE(shown) << "the keyboard was not painted";
        using std::chrono::milliseconds;
        const auto hold = [](int ms) { std::this_thread::sleep_for(milliseconds(ms)); };
        hold(500);
        window.Press(pressX, pressY);
        hold(600);
        window.Release();
        hold(600);
        window.KeyDown("z");
        hold(600);
        window.KeyUp("z");
        hold(300);
        window.KeyDown("KP_Multiply");
        window.KeyUp("KP_Multiply");
        hold(300);
        window.KeyDown("z");
        hold(600);
        window.KeyUp("z");
        hold(600);
        window.Close();
    }
    int status = 0;
    waitpid(host, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the host failed";

    const std::vector<float> samples = ReadFirstChannel(heard);
    ASSERT_GT(samples.size(), static_cast<size_t>(kRate)) << "the host recorded nothing";
    const std::vector<Sounding> notes = SoundingStretches(samples);
    ASSERT_EQ(notes.size(), 3u) << "three notes, each ended by its release";
    // Nothing sounds before the press. The window just before the first stretch may hold the
    // note's first samples, too few to make that window sound.
    EXPECT_GT(notes[0].begin, static_cast<size_t>(kRate / 2));
    float before = 0;
    for (size_t i = 0; i + kRate / 100 < notes[0].begin; ++i) before = std::max(before, std::fabs(samples[i]));
    EXPECT_LT(before, 1e-4f);
    const int keys[] = {61, 48, 60};
    for (int n = 0; n < 3; ++n) {
        const double length = static_cast<double>(notes[n].end - notes[n].begin) / kRate;
        EXPECT_GT(length, 0.4) << "note " << keys[n];
        EXPECT_LT(length, 1.2) << "note " << keys[n];
        EXPECT_NEAR(Pitch(samples, notes[n]), KeyHz(keys[n]), KeyHz(keys[n]) * 0.01) << "note " << keys[n];
    }
    // The press a third down the key plays softer than the computer keys' velocity 127.
    EXPECT_LT(Peak(samples, notes[0]), 0.8f * Peak(samples, notes[1]));
}

}  // namespace
