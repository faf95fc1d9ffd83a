/*
 * Drives the editor form's wave panel and the views fed from it (wave editor, spectrum window,
 * play pointers) and compares what they show with the sample behind them. Control runs both ways:
 * a knob, slider, button or dragged line has to end up in the sample's header or zone, and a
 * changed sample or published voice has to end up in a label or pointer. Tests that need a wave
 * put it into the instrument before Open(), because opening the form already fills the panel from
 * it. The last two tests compare drawn pixels instead of values.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "editor/form_fixture.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/curve_editor/one_zone.h"
#include "platform/chart/chart_tools.h"
#include "editor/pitch/fft_form.h"
#include "engine/library/lib_joiner.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/redraw_window.h"
#include "platform/win/windows/window_surface.h"

namespace {

using editor_testing::FormTest;
using editor_testing::WriteWave;

// Copies the caption into a std::string, so that EXPECT_EQ compares characters and not two char
// pointers.
std::string Text(TLabel* label) { return label->Caption().c_str(); }

class WavePanel : public FormTest {
protected:
    // Writes a wave file named after the index into the fixture's folder and loads it into that
    // slot of the instrument. Two waves in one test need different indices, or the second file
    // replaces the first on disk.
    vSample* AddWave(vInstr* instr, int index, uint32_t frames, uint16_t channels, uint32_t rate) {
        const std::string path = files.file("w" + std::to_string(index) + ".wav");
        WriteWave(path, frames, channels, rate);
        return instr->LoadWave(index, path.c_str(), nullptr, nullptr, 0);
    }
};

TEST_F(WavePanel, WithoutAnInstrumentThePanelShowsPlaceholders) {
    Open();
    // Both knobs are moved off zero first, so the zeros expected below show that the refresh reset
    // them and not that they were never touched.
    form->knbWaveVol->TrackVal()->UpdateValue(0.7);
    form->knbWaveFreqShift->TrackVal()->UpdateValue(-20);
    form->RefreshWaveProps();
    EXPECT_EQ(Text(form->lbWaveName), "None");
    for (TLabel* label : {form->lbWaveOrFreq, form->lbSamCount, form->lbChanCount, form->lbWaveFreqShift,
                          form->lbWaveDefVol, form->lbWaveVol})
        EXPECT_EQ(Text(label), "-") << label->Name().c_str();
    EXPECT_EQ(Text(form->lbUsedCount), "0");
    EXPECT_EQ(form->knbWaveFreqShift->TrackVal()->GetValue(), 0.0);
    EXPECT_EQ(form->knbWaveVol->TrackVal()->GetValue(), 0.0);
    EXPECT_EQ(form->WaveEd->Sample, nullptr);
    // Updating has to be back at 0 once the refresh has returned.
    EXPECT_EQ(form->Core->Updating, 0);
}

TEST_F(WavePanel, ASampleFillsThePanelAndItsKnobsWriteTheSample) {
    vInstr* piano = Place(0, 0, "piano");
    vSample* sample = AddWave(piano, 0, 3000, 2, 22050);
    ASSERT_NE(sample, nullptr);
    // Set before Open(), since this test never calls RefreshWaveProps: the labels below come from
    // opening the form alone.
    sample->header.volume = 0.5f;
    sample->usage = 7;
    Open();
    EXPECT_EQ(Text(form->lbWaveName), "w0.wav");
    EXPECT_EQ(Text(form->lbWaveOrFreq), "22050");
    EXPECT_EQ(Text(form->lbSamCount), "3000");
    EXPECT_EQ(Text(form->lbChanCount), "2");
    EXPECT_EQ(Text(form->lbUsedCount), "7");
    EXPECT_EQ(Text(form->lbWaveVol), "0.50");
    EXPECT_EQ(form->WaveEd->Sample, sample);

    form->knbWaveVol->TrackVal()->SetValue(0.25);
    form->knbWaveDefVol->TrackVal()->SetValue(0.75);
    EXPECT_FLOAT_EQ(sample->header.volume, 0.25f);
    EXPECT_FLOAT_EQ(sample->header.defaultVolume, 0.75f);
    EXPECT_EQ(Text(form->lbWaveVol), "0.25");
    // Two knobs were moved and the mark still reads 1, so it must not be taken for a count of
    // edits.
    EXPECT_EQ(piano->bodyModified, 1);

    // The count is changed directly in the sample and nothing tells the form, so the label can
    // follow only if the idle pass looks at it again.
    sample->usage = 9;
    form->EditorIdle();
    EXPECT_EQ(Text(form->lbUsedCount), "9") << "the idle pass follows the count";
}

// A wave of a folder library whose data is not read yet: a zone line dragged in the wave
// editor stores the frame where the line is drawn, also when the reader installs the data
// afterwards.
TEST_F(WavePanel, AZoneLineOnAWaveNotReadYetStoresWhereItIsDrawn) {
    const std::filesystem::path root = std::filesystem::path(files.path()) / "Lib";
    std::filesystem::create_directories(root / "A.grp" / "00.i");
    WriteWave((root / "A.grp" / "00.i" / "Tone.wav").string(), 44100, 1);
    // snprintf cuts the path to the size of the block and still ends it with a zero; a plain copy
    // of a long temporary path could run past the array.
    std::snprintf(sampler.pathBlock.path, sizeof sampler.pathBlock.path, "%s", root.c_str());
    sampler.LoadStartupPath();
    vInstr* instr = At(0, 0);
    ASSERT_NE(instr, nullptr);
    ASSERT_TRUE(instr->HasDelayedSamples());
    Open();
    form->Show();
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    PumpWindowMessages();
    vSample* sample = instr->GetSample(0);
    TfrmCurveEd* editor = form->WaveEd;
    ASSERT_EQ(editor->Sample, sample);
    // A stored length of 0 stands for unread data here. It is checked again after the drag, to
    // show that dragging did not cause the read and that the frame was worked out without it.
    ASSERT_EQ(sample->header.storedLength, 0) << "the data is read already";
    ASSERT_GE(editor->Zones.GetCount(), 1);
    editor->SelectZone(0);
    TChartExt* chart = editor->chCurves;
    // The layout has to be settled before px() turns seconds into pixels, or the press could miss
    // the line.
    chart->RecalcLayout();
    vColorLineTool* start = editor->Zones[0]->startLine->tool.get();
    const auto px = [&](double seconds) { return chart->BottomAxis()->CalcPosValue(seconds); };
    const int y = chart->ChartRect().Top + 20;
    const double from = start->Value, to = 0.05;
    start->ChartMouseEvent(cmeDown, mbLeft, ssLeft, px(from), y);
    start->ChartMouseEvent(cmeMove, mbLeft, ssLeft, px(to), y);
    start->ChartMouseEvent(cmeUp, mbLeft, 0, px(to), y);
    ASSERT_NEAR(start->Value, to, 0.005);
    // The expected frame comes from where the line ended up, not from the 0.05 s aimed at, because
    // the pointer moves in whole pixels. A line at 0.0512 s gives 44100 x 0.0512 = 2257.92, cut to
    // frame 2257, while 0.05 s would be 2205.
    const int32_t drawn = static_cast<int32_t>(std::trunc(44100 * start->Value));
    EXPECT_EQ(sample->FindZone(0)->record.start, drawn);
    EXPECT_EQ(sample->header.storedLength, 0);

    // Shown again (the zones are applied again), and once the data is read.
    form->ShowInstrument(0, true);
    EXPECT_EQ(sample->FindZone(0)->record.start, drawn);
    // Reads the data in this call, so the length can be checked on the next line. The zone start
    // must outlive both this read and the show that follows it.
    ASSERT_TRUE(sampler.LoadDelayedSample(*instr, *sample));
    EXPECT_EQ(sample->GetLength(), 44100);
    form->ShowInstrument(0, true);
    EXPECT_EQ(sample->FindZone(0)->record.start, drawn);
}

// The panel's sliders take the mouse: a drag of the thumb follows the pointer, a drag
// started on the track jumps to it, both through the changing handler into the sample.
TEST_F(WavePanel, DraggingTheGlobalVolumeSliderWritesTheSample) {
    vInstr* piano = Place(0, 0, "piano");
    vSample* sample = AddWave(piano, 0, 100, 1, 44100);
    sample->header.volume = 0.25f;
    Open();
    // Calling OnClick directly is not a mouse click, so the button's down state is set by hand
    // before the handler runs.
    form->sbWaveProp->SetDown(true);
    form->sbWaveProp->OnClick(form->sbWaveProp);
    TKnob* knob = form->knbWaveVol;
    ASSERT_TRUE(knob->Visible() && form->pnlWaveProp->Visible());
    knob->DrawAll();  // as the panel's first paint does
    const int w = knob->Width(), y = knob->Height() / 2;
    // Packs a client position as mouse messages carry it: x in the low word, y in the high word.
    auto at = [](int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); };
    // Pixel column of a value on the track, which starts and ends 4 pixels inside the knob. At a
    // width of 108, value 0 is column 4, 0.25 is column 29 and 1 is column 104.
    auto xOf = [w](double value) { return static_cast<int>(4 + value * (w - 8)); };

    const TPoint thumb = knob->ThumbCentre();
    EXPECT_NEAR(thumb.X, xOf(0.25), 1);
    SendMessageA(knob->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(thumb.X, y));
    // The pointer moves by half the track from where it gripped the thumb, so the value goes from
    // 0.25 to 0.75. At a width of 108 that is 50 pixels.
    SendMessageA(knob->Handle(), WM_MOUSEMOVE, MK_LBUTTON, at(thumb.X + xOf(0.5) - xOf(0), y));
    SendMessageA(knob->Handle(), WM_LBUTTONUP, 0, at(thumb.X + xOf(0.5) - xOf(0), y));
    EXPECT_NEAR(sample->header.volume, 0.75f, 0.05f);
    // Stricter than the tolerance above: a volume of 0.73 would pass there and fail here.
    EXPECT_EQ(Text(form->lbWaveVol), "0.75");
    EXPECT_NEAR(knob->ThumbCentre().X, xOf(0.75), 1) << "the thumb follows";

    // The thumb stands near 0.75 now, so a press at 0.1 lands on the bare track. The move stays on
    // the same column, so the new value comes from the jump and not from a distance dragged.
    SendMessageA(knob->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(xOf(0.1), y));
    SendMessageA(knob->Handle(), WM_MOUSEMOVE, MK_LBUTTON, at(xOf(0.1), y));
    SendMessageA(knob->Handle(), WM_LBUTTONUP, 0, at(xOf(0.1), y));
    EXPECT_NEAR(sample->header.volume, 0.1f, 0.05f) << "on the track";
    SendMessageA(knob->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(xOf(0.5), y));
    // The message goes straight to the knob's handle, so a point 40 pixels past its right edge
    // still reaches it and the value has to stop at 1.
    SendMessageA(knob->Handle(), WM_MOUSEMOVE, MK_LBUTTON, at(w + 40, y));
    SendMessageA(knob->Handle(), WM_LBUTTONUP, 0, at(w + 40, y));
    EXPECT_FLOAT_EQ(sample->header.volume, 1.0f) << "clamped at the end";
}

// The spectrum's note line: 27.5 Hz x 2^((note shift + stored base value) / 12), also when
// a refresh finds the knob already at the sample's note shift.
TEST_F(WavePanel, FourQuickClicksOnNoteUpShiftTheWaveFourNotes) {
    vInstr* piano = Place(0, 0, "piano");
    vSample* sample = AddWave(piano, 0, 3000, 1, 44100);
    ASSERT_NE(sample, nullptr);
    Open();
    form->sbWaveProp->SetDown(true);
    form->sbWaveProp->OnClick(form->sbWaveProp);
    form->Show();
    PumpWindowMessages();
    // The clicks are delivered to the form's window, so the button's screen position is turned
    // into an offset from the form's client origin.
    const TPoint at = form->sbNSNextNote->ClientToScreen({5, 5});
    const TPoint origin = form->ClientToScreen({0, 0});
    // With the clock stopped no time passes between the clicks, so they stay quick however slowly
    // the test runs. Two pairs make four presses, and the second of a pair can arrive as a
    // double-click instead of a plain press; if those were not counted, the shift would end at 2.
    HeadlessBackend::Instance().FreezeClock();
    for (int pair = 0; pair < 2; ++pair) headless_input::DoubleClick(form->Handle(), at.X - origin.X, at.Y - origin.Y);
    // The backend is a shared instance, so a clock left frozen would carry over into later tests.
    HeadlessBackend::Instance().Reset();
    ResetInputDelivery();
    EXPECT_EQ(sample->header.freqShift, 4.0f);
}

// Twelve notes double the frequency. The base value 48 alone gives 27.5 x 2^4 = 440 Hz, and with a
// shift of 12 the sum is 60, which gives 27.5 x 2^5 = 880 Hz.
TEST_F(WavePanel, TheNoteShiftMovesTheSpectrumNoteLine) {
    vInstr* piano = Place(0, 0, "piano");
    vSample* sample = AddWave(piano, 0, 100, 1, 44100);
    sample->header.baseValue = 48;
    auto* fft = new TfrmFFT(form);
    // Attached before Open(), so that the first filling of the panel already places the line.
    form->Fft = fft;
    Open();
    EXPECT_NEAR(fft->ctNF->Value, 440.0, 1e-9);
    form->knbWaveFreqShift->TrackVal()->SetValue(12);
    EXPECT_NEAR(fft->ctNF->Value, 880.0, 1e-9);
    EXPECT_FLOAT_EQ(sample->header.freqShift, 12.0f);

    // The knob stays at 12 and so has no change to report. Spoiling the label and the line shows
    // that the refresh writes both itself.
    form->lbWaveFreqShift->SetCaption("stale");
    fft->ctNF->Value = 0;
    form->RefreshWaveProps();
    EXPECT_EQ(Text(form->lbWaveFreqShift), "12.00") << "rewritten at an unchanged value";
    EXPECT_NEAR(fft->ctNF->Value, 880.0, 1e-9);
}

// The pointers read the hub's published views: a voice of another sample or profile shows
// none; a voice at a known frame puts the red pointer at that time's column.
TEST_F(WavePanel, PlayPointersStandWhereThePublishedVoicesPlay) {
    vInstr* piano = Place(0, 0, "piano");
    vSample* shown = AddWave(piano, 0, 44100, 1, 44100);
    vSample* other = AddWave(piano, 1, 44100, 1, 44100);
    Open();
    vLibJoiner* hub = GetLibJoiner();
    ASSERT_NE(hub, nullptr);
    TChartExt* waveChart = form->WaveEd->chCurves;
    waveChart->SetBounds(0, 0, 400, 200);
    // One second of wave fills the axis, so frame 11025 of 44100 belongs at 0.25.
    waveChart->BottomAxis()->SetMinMax(0, 1);
    waveChart->Repaint();

    // The voice itself is left as constructed; the sample and frame go into the view with the same
    // index, which is where the pointer gets them.
    WInst voice;
    hub->watchedVoices[2].store(&voice);
    vLibJoiner::vWatchedView& view = hub->watchedViews[2];
    view.sample.store(other);
    view.frame.store(11025);
    TRect rect;
    EXPECT_FALSE(form->GetWavePlayPointer(2, rect)) << "another sample";
    view.sample.store(shown);
    ASSERT_TRUE(form->GetWavePlayPointer(2, rect));
    EXPECT_EQ(rect.Left, waveChart->BottomAxis()->CalcXPosValue(0.25) - 1);
    // Guards the check above: on an axis without width every time would fall on one column and the
    // position would prove nothing.
    EXPECT_GT(waveChart->BottomAxis()->CalcXPosValue(0.25), waveChart->BottomAxis()->CalcXPosValue(0.0));
    EXPECT_EQ(rect.Top, 0);
    EXPECT_FALSE(form->GetWavePlayPointer(3, rect)) << "an empty slot";
    EXPECT_FALSE(form->GetWavePlayPointer(8, rect)) << "no such slot";

    // The green pointer: position x scale on the bottom axis, value - 8 on the value axis.
    form->CurveInsts = sampler.GetCurveInsts(1);
    view.profile.store(0);
    // Read as bits and not as a number of curves: 1 lets the pointer show, while 2, tried further
    // down, hides it although the value is larger.
    view.activeCurves.store(1);
    view.curvePosition[0].store(0.5);
    view.curveValue[0].store(0.75f);
    TChartExt* curveChart = form->CurveEd->chCurves;
    curveChart->SetBounds(0, 0, 300, 150);
    curveChart->BottomAxis()->SetMinMax(0, 2);
    TChartAxis* valueAxis = form->CurveEd->ValueAxis();
    ASSERT_NE(valueAxis, nullptr);
    valueAxis->SetMinMax(0, 1);
    curveChart->Repaint();
    ASSERT_TRUE(form->GetProfilePlayPointer(2, rect));
    EXPECT_EQ(rect.Left, curveChart->BottomAxis()->CalcXPosValue(0.5 * form->CurveEd->CurveXScale()) - 1);
    EXPECT_EQ(rect.Top, valueAxis->CalcYPosValue(0.75) - 8);
    // With the top 8 pixels above the value, a height of 16 centres the pointer on it: a value at
    // row 40 spans rows 32 to 48.
    EXPECT_EQ(rect.Bottom - rect.Top, 16);
    view.profile.store(1);
    EXPECT_FALSE(form->GetProfilePlayPointer(2, rect)) << "another profile";
    view.profile.store(0);
    view.activeCurves.store(2);
    EXPECT_FALSE(form->GetProfilePlayPointer(2, rect)) << "the volume curve is off for this voice";

    form->RefreshWaveProps();
    EXPECT_EQ(hub->watchedVoices[2].load(), nullptr) << "a refresh clears the watched slots";
}

// The pointer is a 2-pixel line one pixel in from the rectangle's left edge.
TEST_F(WavePanel, PointersAreDrawnAsTwoPixelLines) {
    TBitmap bitmap;
    bitmap.SetSize(10, 20);
    bitmap.Canvas()->Brush.Color = clWhite;
    bitmap.Canvas()->FillRect(TRect{0, 0, 10, 20});
    TfrmMain::DrawWavePlayPointer(bitmap.Canvas(), TRect{3, 0, 6, 20});
    // A left edge of 3 puts the line on columns 4 and 5, so columns 2 and 7 on either side must
    // keep the white background.
    EXPECT_EQ(bitmap.Canvas()->Pixel(4, 10), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixel(7, 10), clWhite);
    EXPECT_EQ(bitmap.Canvas()->Pixel(2, 10), clWhite);
    TfrmMain::DrawProfilePlayPointer(bitmap.Canvas(), TRect{6, 0, 9, 20});
    // Column 7 was still white after the first pointer, so its green can come only from this one.
    EXPECT_EQ(bitmap.Canvas()->Pixel(7, 10), clGreen);
}

// A wave's long name stops before the panel's buttons, as a label of fixed width clips it: with
// the buttons out of the way, the panel drawn with the name and without it differs nowhere
// inside the buttons' rectangles, and the name's start still shows.
TEST_F(WavePanel, ALongWaveNameStopsBeforeTheButtons) {
    vInstr* piano = Place(0, 0, "piano");
    const std::string path = files.file("a wave whose name runs far longer than its panel.wav");
    WriteWave(path, 100, 1, 44100);
    ASSERT_NE(piano->LoadWave(0, path.c_str(), nullptr, nullptr, 0), nullptr);
    Open();
    form->sbWaveProp->SetDown(true);
    form->sbWaveProp->OnClick(form->sbWaveProp);
    form->RefreshWaveProps();
    // The name is cut to 31 characters. The test rests on this text being long enough to reach the
    // buttons if nothing clipped it.
    ASSERT_EQ(Text(form->lbWaveName), "a wave whose name runs far long") << "as long as a wave's name gets";
    form->Show();
    const std::vector<TControl*> buttons = {form->sbNSDnOct, form->sbNSPrevNote, form->sbNSNextNote,
                                            form->sbNSUpOct,  form->sbShowFFT,    form->sbClearUsedCount};
    const TPoint origin = form->ClientToScreen(TPoint{0, 0});
    std::vector<TRect> areas;
    for (TControl* button : buttons) {
        const TPoint at = button->ClientToScreen(TPoint{0, 0});
        // Kept relative to the form's client origin, because the rectangles later index pixels of
        // the form's own surface.
        areas.push_back({at.X - origin.X, at.Y - origin.Y, at.X - origin.X + button->Width(), at.Y - origin.Y + button->Height()});
        button->SetVisible(false);
    }
    // Repaints the form and its children before returning and copies the result, so the second
    // picture cannot overwrite the first. A row in memory may be longer than the visible width,
    // hence the step of strideBytes / 4 pixels; the copy is packed to exactly p.width per row. The
    // mask drops the top byte, which is not part of the colour.
    const auto render = [&] {
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        WindowPixels p{};
        EXPECT_TRUE(GetWindowSurfacePixels(form->Handle(), &p));
        std::vector<uint32_t> pixels;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) pixels.push_back(p.data[y * p.strideBytes / 4 + x] & 0xFFFFFF);
        return std::pair{pixels, p.width};
    };
    const auto [named, width] = render();
    // Nothing but the name changes between the two pictures, so a pixel that differs belongs to
    // it.
    form->lbWaveName->SetVisible(false);
    const auto [unnamed, sameWidth] = render();
    ASSERT_EQ(named.size(), unnamed.size());
    // Counts differing pixels, with the right and bottom edges left out. There is no bounds check,
    // so the rectangle has to lie inside the form.
    const auto differing = [&](const TRect& r) {
        int count = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                count += named[static_cast<size_t>(y * width + x)] != unnamed[static_cast<size_t>(y * width + x)];
        return count;
    };
    for (size_t i = 0; i < areas.size(); ++i)
        EXPECT_EQ(differing(areas[i]), 0) << "the name runs under " << buttons[i]->Name().c_str();
    const TPoint label = form->lbWaveName->ClientToScreen(TPoint{0, 0});
    // Without this check the test would also pass if the name were not drawn at all. It looks at
    // 16 rows from the label's left edge up to the first button in the list.
    EXPECT_GT(differing({label.X - origin.X, label.Y - origin.Y, areas[0].Left, label.Y - origin.Y + 16}), 0)
        << "the name's start shows";
}

}  // namespace
