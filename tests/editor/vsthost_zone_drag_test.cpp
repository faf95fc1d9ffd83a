// The plug-in's editor in the bundled host, dragged through XTest: a zone rectangle's right
// edge on the zone map and a zone's end line in the wave editor. The host saves the bank
// after the editor closes; the saved sample shows both changes. A picture of the editor (a
// stereo wave, its zones and the zone map) before it closes stays in the build folder.
// A third drag moves the wave panel's global volume slider; the host's render follows it.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/form_fixture.h"
#include "instruments/curves/param_curve.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/chart/chart.h"
#include "support/child_exit.h"
#include "x11_window_drags.h"

namespace {

constexpr int kFrames = 44100;

class X11VsthostEditorZones : public editor_testing::FormTest {
protected:
    // Bank 0, program 0: one stereo second for keys 40..70 with zone 0 over 0..0.6 s and a
    // looped zone over 0.2..0.4 s.
    void PlaceStereoWave() {
        vSample* sample = Place(0, 0, "stereo", 1)->GetSample(0);
        sample->header.rate = 44100;
        sample->header.channels = 2;
        sample->header.keyLow = 40;
        sample->header.keyHigh = 70;
        sample->header.velocityLow = 0;
        sample->header.velocityHigh = 127;
        const int g = vSample::kGuardCount;
        for (int c = 0; c < 2; ++c) {
            auto* data = new vArray<float>;
            data->Resize(kFrames + 2 * g);
            for (int i = 0; i < kFrames; ++i)
                data->data[g + i] = static_cast<float>(0.7 * std::sin(i * (c ? 0.0031 : 0.0017)) *
                                                       (1.0 - static_cast<double>(i) / kFrames));
            (c ? sample->rightChannel : sample->leftChannel) = data;
        }
        sample->PrepareData(g);
        sample->FindZone(0)->SetRange(0, 0, static_cast<int32_t>(0.6 * kFrames));
        sample->GetOrCreateZone(0, 1, vWaveZoneRecord::kPingPong, static_cast<int32_t>(0.2 * kFrames),
                                static_cast<int32_t>(0.3 * kFrames), static_cast<int32_t>(0.4 * kFrames), 1);
    }
    // The root mean square of a float WAVE file's samples; 0 when it holds none.
    static double Level(const std::string& path) {
        const std::string bytes = FileBytes(path);
        for (size_t at = 12; at + 8 <= bytes.size();) {
            uint32_t size = 0;
            std::memcpy(&size, &bytes[at + 4], 4);
            if (std::string(&bytes[at], 4) != "data") {
                at += 8 + size + (size & 1);
                continue;
            }
            const size_t count = std::min<size_t>(size, bytes.size() - at - 8) / 4;
            double sum = 0;
            for (size_t i = 0; i < count; ++i) {
                float v = 0;
                std::memcpy(&v, &bytes[at + 8 + 4 * i], 4);
                sum += static_cast<double>(v) * v;
            }
            return count ? std::sqrt(sum / static_cast<double>(count)) : 0;
        }
        return 0;
    }
    static int Run(const std::vector<std::string>& arguments) {
        std::string command = std::string(VSTHOST_EXECUTABLE) + " " + BROVANTA_MODULE + " --quiet";
        for (const std::string& a : arguments) command += " '" + a + "'";
        const int status = std::system((command + " > /dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void WriteBank(const std::string& path) {
        void* data = nullptr;
        const VstInt32 size = sampler.getChunk(&data, false);
        std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), size);
    }
};

TEST_F(X11VsthostEditorZones, DraggedZoneEdgeAndZoneEndReachTheSavedSample) {
    // The same form here gives the places to press.
    if (!std::getenv("DISPLAY") && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    PlaceStereoWave();
    Open();
    TChartExt* map = form->chA;
    TChartExt* wave = form->WaveEd->chCurves;
    map->RecalcLayout();
    wave->RecalcLayout();
    const TPoint mapAt = map->ClientToScreen({0, 0}), waveAt = wave->ClientToScreen({0, 0});
    const TPoint mapOrigin = form->ClientToScreen({0, 0});
    const int edgeX = map->BottomAxis()->CalcPosValue(71) - 1 + mapAt.X - mapOrigin.X;
    const int edgeY = map->LeftAxis()->CalcPosValue(64) + mapAt.Y - mapOrigin.Y;
    const double keyWidth = map->BottomAxis()->CalcPosValue(71) - map->BottomAxis()->CalcPosValue(70);
    const int lineX = wave->BottomAxis()->CalcPosValue(0.6) + waveAt.X - mapOrigin.X;
    const int lineY = wave->ChartRect().Top + 30 + waveAt.Y - mapOrigin.Y;
    const int lineTo = wave->BottomAxis()->CalcPosValue(0.8) + waveAt.X - mapOrigin.X;
    const std::string bank = files.file("bank.fxb"), saved = files.file("saved.fxb");
    WriteBank(bank);

    const std::string png = std::string(BROVANTA_BUILD_DIR) + "/editor-wave-zones.png";
    std::remove(png.c_str());
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        execl(VSTHOST_EXECUTABLE, VSTHOST_EXECUTABLE, BROVANTA_MODULE, "--quiet", "--load-chunk", bank.c_str(),
              "--chunk", "bank", "--editor", "--save-chunk", saved.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::vector<x11_drags::Drag> drags = {
        // A press on an unselected zone rectangle does nothing: a double click selects it first.
        {edgeX, edgeY, edgeX + static_cast<int>(std::lround(6 * keyWidth)), edgeY, edgeX - 60, edgeY},
        {lineX, lineY, lineTo, lineY}};
    x11_drags::Outcome outcome = x11_drags::DragInWindow("vsthost: Brovanta", drags);
    if (outcome == x11_drags::Outcome::Done) outcome = x11_drags::CloseWindow("vsthost: Brovanta", png);
    int status = 0;
    ASSERT_TRUE(ChildEnds(host, status)) << "the host kept running a minute after its window closed";
    if (outcome == x11_drags::Outcome::NoDisplay && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    ASSERT_EQ(outcome, x11_drags::Outcome::Done) << "no display, no XTest or the host's window did not appear";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    vSampler reloaded;
    ASSERT_TRUE(editor_testing::LoadSavedBank(saved, reloaded)) << "the host saved no bank";
    vInstr* instr = reloaded.ownLibrary->GetInstr(0, 0);
    ASSERT_NE(instr, nullptr);
    vSample* sample = instr->GetSample(0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->header.keyLow, 40);
    EXPECT_EQ(sample->header.keyHigh, 76) << "the zone rectangle's right edge went 6 keys right";
    ASSERT_NE(sample->FindZone(0), nullptr);
    EXPECT_NEAR(sample->FindZone(0)->record.end, 0.8 * kFrames, 0.02 * kFrames) << "the end line went to 0.8 s";
    EXPECT_NEAR(sample->FindZone(1)->record.end, 0.4 * kFrames, 1) << "the other zone kept its end";
}

// The wave panel opened with a click on the tool bar, then the global volume slider's thumb
// dragged from the full volume to a quarter. The host saves the bank and renders a held note
// after the editor closes: the saved sample has the new volume, and the render is as loud as
// one of the saved bank and quieter than one of the original. A picture of the form with the
// wave panel open stays in the build folder.
TEST_F(X11VsthostEditorZones, DraggedGlobalVolumeReachesTheSavedSampleAndTheRender) {
    if (!std::getenv("DISPLAY") && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    PlaceStereoWave();
    At(0, 0)->GetSample(0)->header.volume = 1.0f;
    Open();
    TKnob* knob = form->knbWaveVol;
    const TPoint origin = form->ClientToScreen({0, 0}), at = knob->ClientToScreen({0, 0});
    const int w = knob->Width(), y = at.Y - origin.Y + knob->Height() / 2;
    auto xOf = [&](double value) { return at.X - origin.X + static_cast<int>(4 + value * (w - 8)); };
    const std::string bank = files.file("bank.fxb"), saved = files.file("saved.fxb");
    WriteBank(bank);
    const std::string note = "60:0:0.5";
    const std::string original = files.file("original.wav"), dragged = files.file("dragged.wav"),
                      reloadedWave = files.file("saved.wav");
    ASSERT_EQ(Run({"--load-chunk", bank, "--notes", note, "--out", original}), 0);

    const std::string png = std::string(BROVANTA_BUILD_DIR) + "/editor-wave-volume.png";
    std::remove(png.c_str());
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        execl(VSTHOST_EXECUTABLE, VSTHOST_EXECUTABLE, BROVANTA_MODULE, "--quiet", "--load-chunk", bank.c_str(),
              "--editor", "--save-chunk", saved.c_str(), "--notes", note.c_str(), "--out", dragged.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The tool bar's sbWaveProp at (15, 145) of the window, then the thumb.
    const std::vector<x11_drags::Drag> drags = {{15, 145, 15, 145}, {xOf(1.0), y, xOf(0.25), y}};
    x11_drags::Outcome outcome = x11_drags::DragInWindow("vsthost: Brovanta", drags);
    if (outcome == x11_drags::Outcome::Done) outcome = x11_drags::CloseWindow("vsthost: Brovanta", png);
    int status = 0;
    ASSERT_TRUE(ChildEnds(host, status)) << "the host kept running a minute after its window closed";
    if (outcome == x11_drags::Outcome::NoDisplay && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    ASSERT_EQ(outcome, x11_drags::Outcome::Done) << "no display, no XTest or the host's window did not appear";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    vSampler reloaded;
    ASSERT_TRUE(editor_testing::LoadSavedBank(saved, reloaded)) << "the host saved no bank";
    ASSERT_NE(reloaded.ownLibrary->GetInstr(0, 0), nullptr);
    vSample* sample = reloaded.ownLibrary->GetInstr(0, 0)->GetSample(0);
    ASSERT_NE(sample, nullptr);
    EXPECT_NEAR(sample->header.volume, 0.25f, 0.06f) << "the thumb went to a quarter";

    ASSERT_EQ(Run({"--load-chunk", saved, "--notes", note, "--out", reloadedWave}), 0);
    const double full = Level(original), now = Level(dragged);
    EXPECT_GT(full, 0.01);
    EXPECT_LT(now, 0.6 * full) << "the render is quieter";
    EXPECT_NEAR(now, Level(reloadedWave), 0.02 * full) << "as loud as the saved bank";
}

// The curve chooser under the wave view clicked, "Panning" chosen from its menu, then a
// Ctrl+click on the curve editor at value 0.75. The host saves the bank after the editor
// closes: the panning curve has the new point where it was put, the volume curve is as it was.
TEST_F(X11VsthostEditorZones, TheCurveChooserPicksACurveAndACtrlClickAddsItsPointWherePut) {
    if (!std::getenv("DISPLAY") && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    PlaceStereoWave();
    Open();
    form->ShowInstrument(0, true);
    TChartExt* chart = form->CurveEd->chCurves;
    chart->RecalcLayout();
    const TPoint origin = form->ClientToScreen({0, 0});
    const auto inWindow = [&](TControl* control, int x, int y) {
        const TPoint at = control->ClientToScreen({x, y});
        return TPoint{at.X - origin.X, at.Y - origin.Y};
    };
    TSpeedButton* chooser = form->sbSelectCurve;
    const TPoint button = inWindow(chooser, chooser->Width() / 2, chooser->Height() / 2);
    // The menu opens at the pointer: its frame, then "Volume", then "Panning".
    TBitmap scratch;
    scratch.SetSize(1, 1);
    const int itemHeight = scratch.Canvas()->TextHeight("Wg") + 6;
    const TPoint panning{button.X + 30, button.Y + 3 + itemHeight + itemHeight / 2};
    // The middle of the plot across, value 0.75 up.
    const TRect plot = chart->ChartRect();
    const TPoint point = inWindow(chart, (plot.Left + plot.Right) / 2, form->CurveEd->Axis1->CalcPosValue(0.75));
    const std::string bank = files.file("bank.fxb"), saved = files.file("saved.fxb");
    WriteBank(bank);

    const std::string png = std::string(BROVANTA_BUILD_DIR) + "/editor-curve-chooser.png";
    std::remove(png.c_str());
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        execl(VSTHOST_EXECUTABLE, VSTHOST_EXECUTABLE, BROVANTA_MODULE, "--quiet", "--load-chunk", bank.c_str(),
              "--chunk", "bank", "--editor", "--save-chunk", saved.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    x11_drags::Drag choose{button.X, button.Y, button.X, button.Y}, ctrlClick{point.X, point.Y, point.X, point.Y};
    choose.opensMenu = true;
    ctrlClick.control = true;
    const std::vector<x11_drags::Drag> drags = {choose, {panning.X, panning.Y, panning.X, panning.Y}, ctrlClick};
    x11_drags::Outcome outcome = x11_drags::DragInWindow("vsthost: Brovanta", drags);
    if (outcome == x11_drags::Outcome::Done) outcome = x11_drags::CloseWindow("vsthost: Brovanta", png);
    int status = 0;
    ASSERT_TRUE(ChildEnds(host, status)) << "the host kept running a minute after its window closed";
    if (outcome == x11_drags::Outcome::NoDisplay && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    ASSERT_EQ(outcome, x11_drags::Outcome::Done) << "no display, no XTest or the host's window did not appear";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    vSampler reloaded;
    ASSERT_TRUE(editor_testing::LoadSavedBank(saved, reloaded)) << "the host saved no bank";
    vInstr* instr = reloaded.ownLibrary->GetInstr(0, 0);
    ASSERT_NE(instr, nullptr);
    ASSERT_NE(instr->GetProfile(0), nullptr);
    const vParamCurve& volume = *instr->GetProfile(0)->GetCurve(1);
    const vParamCurve& pan = *instr->GetProfile(0)->GetCurve(2);
    EXPECT_EQ(volume.X.count, 2) << "the volume curve was not the one shown";
    ASSERT_EQ(pan.X.count, 3) << "no point reached the panning curve at " << point.X << "," << point.Y;
    EXPECT_GT(pan.X.data[1], 0.0f);
    EXPECT_LT(pan.X.data[1], 2.0f);
    EXPECT_NEAR(pan.Y.data[1], 0.75, 0.03) << "the point went to " << pan.Y.data[1];
}

}  // namespace
