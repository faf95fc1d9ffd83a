// The spectrum window's transforms, the pitch analysis and AutoTune, the note-shift
// buttons and the octave lines.
#include "editor/form_fixture.h"

#include "controls/knobs/knob.h"
#include "controls/charts/chart_ext.h"
#include "editor/pitch/fft_form.h"
#include "platform/chart/chart_value_list.h"
#include "editor/pitch/pitch_analysis.h"
#include "platform/win/gdi/gdi_png.h"
#include "platform/win/windows/window_surface.h"
#include "platform/chart/chart_series.h"
#include "platform/vcl/controls/timer.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using editor_testing::FormTest;

// Half amplitude, phase zero at frame 0. The frequency is in Hz, so the same tone at another rate
// has another period in frames: 440 Hz takes about 100.2 frames at 44100 and 109.1 at 48000.
std::vector<float> Sine(double frequency, double rate, int frames) {
    std::vector<float> wave(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        wave[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * frequency * i / rate));
    return wave;
}

// The entry points are copied into the table after the load, since the library's pointers are set
// by then, and are called before the unload that sets the holder's own to null.
TEST(DspLibHolder, TransformsMatchADirectTransformOverAllBins) {
    vDSLibHolder lib;
    lib.LoadDspLibrary();
    ASSERT_NE(lib.Init, nullptr);
    const struct {
        vDSLibHolder::FftEntry entry;
        int n;
    } sizes[] = {{lib.DoFFT512, 512}, {lib.DoFFT1024, 1024}, {lib.DoFFT2048, 2048}, {lib.DoFFT4096, 4096},
                 {lib.DoFFT8192, 8192}};
    for (const auto& size : sizes) {
        ASSERT_NE(size.entry, nullptr);
        std::vector<float> in = Sine(1000, 44100, size.n), a(static_cast<size_t>(size.n)), b(a.size());
        for (size_t i = 0; i < in.size(); ++i) in[i] += static_cast<float>(i % 7) * 0.01f;  // a ramp of partials
        size.entry(in.data(), a.data(), b.data());
        // A 1000 Hz tone at 44100 peaks near bin n * 1000 / 44100: 11.6 for 512, 92.9 for 4096 and
        // 185.8 for 8192, hence 12, 93 and 186. The bins counted back from n lie in the mirrored
        // upper half, so a transform that fills only the lower half fails here.
        for (int bin : {0, 1, 12, 93, 186, size.n / 2, size.n - 93, size.n - 1}) {
            std::complex<double> x = 0;
            for (int i = 0; i < size.n; ++i)
                x += static_cast<double>(in[static_cast<size_t>(i)]) *
                     std::polar(1.0, -2 * std::numbers::pi * bin * i / size.n);
            // The reference sum is unscaled and has a negative exponent, so the real part must
            // arrive in the first output and the imaginary part in the second, neither divided by
            // n nor with its sign turned.
            EXPECT_NEAR(a[static_cast<size_t>(bin)], x.real(), 2e-3) << size.n << " bin " << bin;
            EXPECT_NEAR(b[static_cast<size_t>(bin)], x.imag(), 2e-3) << size.n << " bin " << bin;
        }
    }
    lib.UnloadDspLibrary();
    EXPECT_EQ(lib.Init, nullptr);
    EXPECT_EQ(lib.DoFFT8192, nullptr);
    EXPECT_EQ(lib.Handle, nullptr);
}

TEST(PitchAnalysis, OctaveLinesAboveTwoHertz) {
    const std::vector<double> lines = OctaveLineFrequencies(440);
    // Twenty lines go up by doubling, then seven go down by halving: 220, 110, 55, 27.5, 13.75,
    // 6.875, 3.4375. The next would be 1.71875, below the limit of 2 Hz. Doubling and halving are
    // exact in floating point, so plain equality holds.
    ASSERT_EQ(lines.size(), 20u + 7u);
    EXPECT_EQ(lines[0], 880);
    EXPECT_EQ(lines[1], 1760);
    EXPECT_EQ(lines[20], 220);
    EXPECT_EQ(lines.back(), 3.4375);
}

// Puts a mono sine straight into a sample's memory, without a file, and opens the editor on it.
class Spectrum : public FormTest {
protected:
    // The first of `waves` waves holds the sine; the others are not read yet.
    vSample* ShowSine(double frequency, int rate, int frames = 20000, int waves = 1) {
        vInstr* instr = Place(0, 0, "tone", waves);
        vSample* sample = instr->GetSample(0);
        const std::vector<float> wave = Sine(frequency, rate, frames);
        auto* array = new vArray<float>();
        // Guard frames stand on both sides of the wave, so the array is longer than the sine by
        // twice the guard count and the copy starts after the first guard. The raw array is handed
        // to the sample; the test does not delete it.
        array->Resize(frames + 2 * vSample::kGuardCount);
        std::copy(wave.begin(), wave.end(), array->data + vSample::kGuardCount);
        sample->leftChannel = array;
        sample->header.channels = 1;
        sample->header.rate = rate;
        sample->PrepareData(vSample::kGuardCount);
        Open();
        form->CurWave = 0;
        return sample;
    }
};

TEST_F(Spectrum, AutoTuneFindsTheStepAtBothRates) {
    vSample* sample = ShowSine(440, 44100);
    form->sbShowFFTClick(nullptr);
    ASSERT_TRUE(form->Fft->Visible());
    EXPECT_EQ(form->Fft->serFFT->Count(), kPitchBins);
    struct Case {
        double frequency;
        int rate;
        double shift;
    };
    // 466.16 Hz is 440 * 2^(1/12), one semitone up, hence a shift of 1. The second rate moves the
    // same tones to other bins, so an analysis that ignored the header's rate would miss them.
    for (const Case& c : {Case{440, 44100, 0}, Case{466.16, 44100, 1}, Case{440, 48000, 0}, Case{466.16, 48000, 1}}) {
        // The new tone has the length of the old one, so it overwrites the array in place without
        // a resize.
        const std::vector<float> wave = Sine(c.frequency, c.rate, sample->GetLength());
        sample->EditData([&] { std::copy(wave.begin(), wave.end(), sample->leftChannel->data + sample->guardCount); });
        sample->header.rate = c.rate;
        form->sbCalcFFTClick(nullptr);
        // The candidate lies on the tone or an octave below it, within a bin.
        const double octaves = std::log2(c.frequency / form->DetectedFrequency);
        // A detected 220 for a tone of 440 gives exactly 1 and passes; 225 gives 0.968, which is
        // 0.032 off a whole octave, and fails.
        EXPECT_NEAR(octaves, std::round(octaves), 0.03) << c.frequency << " at " << c.rate;
        double shift = sample->header.freqShift;
        // A stored shift of 11.9 becomes -0.1 and so passes for an expected 0. The knob below is
        // compared with the stored value, not with this folded one.
        if (shift > 11.5) shift -= 12;  // a pitch just below a step counts as near it
        EXPECT_NEAR(shift, c.shift, 0.25) << c.frequency << " at " << c.rate;
        EXPECT_NEAR(form->knbWaveFreqShift->TrackVal()->GetValue(), sample->header.freqShift, 1e-6);
    }
}

// The window's own pixels, 0x00RRGGBB row by row; empty without a surface.
std::vector<uint32_t> WindowPicture(TForm* window, int& width, int& height) {
    // The repaint and its messages must be through before the surface is read, or the picture
    // could be that of an earlier state.
    window->Repaint();
    PumpWindowMessages();
    WindowPixels p{};
    if (!GetWindowSurfacePixels(window->Handle(), &p)) return {};
    width = p.width;
    height = p.height;
    std::vector<uint32_t> picture;
    // A row in memory may be longer than the window is wide, so rows are stepped by the stride, in
    // bytes, divided by 4 for the 32-bit pixels.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) picture.push_back(p.data[y * p.strideBytes / 4 + x] & 0xFFFFFF);
    return picture;
}

// The spectrum of a 440 Hz tone is drawn in the window; the picture stays in the build folder.
TEST_F(Spectrum, TheWindowDrawsTheSpectrumOfTheCurrentWave) {
    ShowSine(440, 44100);
    form->sbShowFFTClick(nullptr);
    TfrmFFT* window = form->Fft;
    int width = 0, height = 0;
    const std::vector<uint32_t> shown = WindowPicture(window, width, height);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(WritePngFile(std::string(BROVANTA_BUILD_DIR) + "/editor-frequency-window.png", width, height, shown.data()));
    // Only the series is emptied between the two pictures, so the pixels that differ come from the
    // drawn line and not from the frame, axes or grid.
    window->serFFT->Clear();
    int emptyWidth = 0, emptyHeight = 0;
    const std::vector<uint32_t> empty = WindowPicture(window, emptyWidth, emptyHeight);
    ASSERT_EQ(empty.size(), shown.size());
    int differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != empty[i];
    EXPECT_GT(differing, 100) << "the spectrum's line is drawn";
}

// The chart's undo, after a zoom or without one, shows the lower half of the spectrum.
TEST_F(Spectrum, UndoZoomShowsTheLowerHalfOfTheSpectrum) {
    ShowSine(440, 48000);
    form->sbShowFFTClick(nullptr);
    TfrmFFT* window = form->Fft;
    TChartExt* chart = window->chCurves;
    // Point i lies at i * rate / window length, counted from 0, so the last of the points has the
    // index kPitchBins - 1.
    const double last = (kPitchBins - 1) * 48000.0 / kPitchWindow;
    ASSERT_EQ(window->serFFT->XValues()->GetValue(kPitchBins - 1), last);
    const TRect plot = chart->ChartRect();
    const TRect part{plot.Left + 10, plot.Top + 10, plot.Left + 60, plot.Bottom - 10};
    // The second run has no zoom to take back: the undo alone must still set the range.
    for (const bool zoomed : {true, false}) {
        SCOPED_TRACE(zoomed ? "zoomed" : "not zoomed");
        if (zoomed) chart->ZoomRect(part);
        chart->UndoZoom();
        EXPECT_EQ(chart->BottomAxis()->Minimum(), 0);
        EXPECT_EQ(chart->BottomAxis()->Maximum(), last / 2);
    }
    // Without points the axis is as the chart's own undo set it: as before the zoom.
    window->ClearSpectrum();
    // An arbitrary range, unlike the spectrum's half, shows which of the two rules set the axis.
    chart->BottomAxis()->SetMinMax(3, 4);
    chart->ZoomRect(part);
    chart->UndoZoom();
    EXPECT_EQ(chart->BottomAxis()->Minimum(), 3);
    EXPECT_EQ(chart->BottomAxis()->Maximum(), 4);
}

// A wave whose data is not read yet has no spectrum to show: the last wave's goes.
TEST_F(Spectrum, AWaveWithoutDataShowsNoSpectrum) {
    ShowSine(440, 44100, 20000, 2);
    form->sbShowFFTClick(nullptr);
    ASSERT_EQ(form->Fft->serFFT->Count(), kPitchBins);
    // Rows of the wave list count from 1 here: row 2 selects wave 1, the one without data.
    RowChanged(form->sgWList, 2);
    ASSERT_EQ(form->CurWave, 1);
    EXPECT_EQ(form->Fft->serFFT->Count(), 0);
    EXPECT_EQ(form->Fft->serSq->Count(), 0);
    RowChanged(form->sgWList, 1);
    EXPECT_EQ(form->Fft->serFFT->Count(), kPitchBins) << "the wave with data shows its spectrum again";
}

TEST_F(Spectrum, NothingWhileTheWindowIsHidden) {
    vSample* sample = ShowSine(440, 44100);
    // Before the first show click there is no window object at all; after two clicks it exists but
    // is hidden. The calculation must do nothing in both states.
    form->sbCalcFFTClick(nullptr);
    EXPECT_EQ(form->Fft, nullptr);
    form->sbShowFFTClick(nullptr);
    form->sbShowFFTClick(nullptr);
    ASSERT_FALSE(form->Fft->Visible());
    form->sbCalcFFTClick(nullptr);
    EXPECT_EQ(form->DetectedFrequency, 0);
    EXPECT_EQ(sample->header.freqShift, 0.0f);
    EXPECT_EQ(form->Fft->DspLib.Init, nullptr);
}

TEST_F(Spectrum, NoteShiftButtonsStoreMoreThanTheKnobShows) {
    vSample* sample = ShowSine(440, 44100, 100);
    for (int i = 0; i < 5; ++i) form->sbNSUpOctClick(nullptr);
    // Five octaves make 60 semitones, while the knob stops at 48. The next step down starts from
    // the stored 60 and gives 59; taken from the knob it would give 47.
    EXPECT_EQ(sample->header.freqShift, 60.0f);
    EXPECT_EQ(form->knbWaveFreqShift->TrackVal()->GetValue(), 48.0);
    form->sbNSPrevNoteClick(nullptr);
    EXPECT_EQ(sample->header.freqShift, 59.0f);

    vInstr* instr = form->GetCurrentInstr();
    ASSERT_NE(instr, nullptr);
    form->sbIPrevOctClick(nullptr);
    form->sbINextNoteClick(nullptr);
    // An octave down and a note up: -12 + 1 = -11, which the knob can show unclipped.
    EXPECT_EQ(instr->header.freqShift, -11.0f);
    EXPECT_EQ(form->knbInstrFreqShift->TrackVal()->GetValue(), -11.0);
}

}  // namespace

namespace {

using BaseTone = editor_testing::FormTest;

// One handler does both: the first click starts the tone test, the second must undo the doubling,
// the timer and the button's down state together.
TEST_F(BaseTone, PlayTurnsTheDoublingAndTheTickOnAndStraightOff) {
    Open();
    form->bbPlayBaseToneClick(nullptr);
    EXPECT_TRUE(sampler.baseToneDoubling);
    EXPECT_TRUE(form->timerToneTest->Enabled());
    EXPECT_EQ(form->timerToneTest->Interval(), 500u);
    EXPECT_TRUE(form->bbPlayBaseTone->Down());
    form->bbPlayBaseToneClick(nullptr);
    EXPECT_FALSE(sampler.baseToneDoubling);
    EXPECT_FALSE(form->timerToneTest->Enabled());
    EXPECT_FALSE(form->bbPlayBaseTone->Down());
}

TEST_F(BaseTone, BrowsingStoresThePathAndShowsItsName) {
    Open();
    // The dialog's answer is queued before the click that opens it. The label gets the last part
    // of the path only, while the setting keeps the whole.
    dialogs.PushChoice({"/somewhere/tones/a4.wav"});
    form->sbBrowseToneBaseClick(nullptr);
    EXPECT_STREQ(sampler.hardSet.baseTonePath, "/somewhere/tones/a4.wav");
    EXPECT_EQ(form->lbIdealInstr->Caption(), "a4.wav");
    dialogs.PushCancel();
    form->sbBrowseToneBaseClick(nullptr);
    EXPECT_STREQ(sampler.hardSet.baseTonePath, "/somewhere/tones/a4.wav");
}

}  // namespace
