// The main form's wave commands and undo on the current wave (the wave editor's selection
// being the whole wave), and the view state an undo record keeps.
#include "editor/form_fixture.h"

#include "controls/charts/chart_ext.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/wave_tools/wave_view.h"
#include "engine/voices/note_fixture.h"
#include "platform/chart/chart_tools.h"
#include "platform/vcl/forms/menus.h"

#include <functional>
#include <vector>

namespace {

using editor_testing::FormTest;

// Tests build a wave in memory with ShowWave, call the form's handlers directly and read the
// frames back with Frames. Handlers that ignore their sender get nullptr; the wave editor's menu
// is driven by an item from Item.
class WaveTools : public FormTest {
protected:
    // Wave 0 of the shown instrument holds the given frames (two channels with right).
    vSample* ShowWave(const std::vector<float>& left, const std::vector<float>& right = {}) {
        // The wave is finished before the form opens: arrays first, then the channel count, then
        // PrepareData with the same guard the arrays were laid out with. CurWave is set last, on
        // the open form.
        vInstr* instr = Place(0, 0, "tune", 1);
        vSample* sample = instr->GetSample(0);
        const int32_t g = vSample::kGuardCount;
        for (int c = 0; c < (right.empty() ? 1 : 2); ++c) {
            const std::vector<float>& frames = c ? right : left;
            auto* array = new vArray<float>();
            // Guard frames lie on both sides of the audio: three frames with a guard of g make an
            // array of 3 + 2g, the audio filling indices g to g + 2.
            array->Resize(static_cast<int32_t>(frames.size()) + 2 * g);
            std::copy(frames.begin(), frames.end(), array->data + g);
            (c ? sample->rightChannel : sample->leftChannel) = array;
        }
        // The count has to agree with the arrays attached above, since a right array is made only
        // when right frames were given.
        sample->header.channels = right.empty() ? 1 : 2;
        sample->PrepareData(g);
        Open();
        form->CurWave = 0;
        return sample;
    }
    std::vector<float> Frames(vSample* sample, int channel = 0) {
        const vArray<float>* array = channel ? sample->rightChannel : sample->leftChannel;
        // The range starts after the leading guard and spans GetLength() frames, so comparisons
        // never see guard frames and an emptied wave gives an empty vector.
        return {array->data + sample->guardCount, array->data + sample->guardCount + sample->GetLength()};
    }
    // Only the caption is filled in, so it is the caption that picks the command in OnEditCommand.
    // The form owns the item and frees it.
    TMenuItem* Item(const char* caption) {
        auto* item = new TMenuItem(form);
        item->Caption = caption;
        return item;
    }
};

TEST_F(WaveTools, TwoReversesUndoneStepByStepWithTheirCaptions) {
    vSample* sample = ShowWave({1, 2, 3}, {4, 5, 6});
    form->UpdateUndoCaption(false);
    EXPECT_FALSE(form->miUndo->Enabled);
    form->bbRevButtonPress(nullptr);
    form->miInverseClick(nullptr);
    // Reverse turns 1, 2, 3 into 3, 2, 1, and Inverse then negates each frame. The right channel
    // must go through the same two steps.
    EXPECT_EQ(Frames(sample), (std::vector<float>{-3, -2, -1}));
    EXPECT_EQ(Frames(sample, 1), (std::vector<float>{-6, -5, -4}));
    EXPECT_EQ(form->miUndo->Caption, "Undo 'Inverse'");
    EXPECT_TRUE(form->miUndo->Enabled);
    EXPECT_TRUE(sample->owner->wavesModified);

    form->bbUndoButtonPress(nullptr);
    // One undo takes back only the Inverse, so the frames are still reversed and the caption names
    // the command that is now next to undo.
    EXPECT_EQ(Frames(sample), (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(form->miUndo->Caption, "Undo 'Reverse'");
    form->bbUndoButtonPress(nullptr);
    EXPECT_EQ(Frames(sample), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Frames(sample, 1), (std::vector<float>{4, 5, 6}));
    EXPECT_FALSE(form->miUndo->Enabled);
}

TEST_F(WaveTools, EveryMenuCommandStoresItsUndoName) {
    vSample* sample = ShowWave({0.25f, 0.5f, 0.25f, 0.5f});
    struct Case {
        void (TfrmMain::*command)(TObject*);
        const char* name;
    };
    // The number of rows is repeated as the 5 of the undo loop below. A row added here needs one
    // more undo there, or the final checks meet a wave that is only partly restored.
    const std::vector<Case> cases = {{&TfrmMain::bbMaximizeVolButtonPress, "Maximize volume"},
                                     {&TfrmMain::miFadeInClick, "Fade In"},
                                     {&TfrmMain::miFadeOutClick, "Fade Out"},
                                     {&TfrmMain::bbTrimButtonPress, "Trim"},
                                     {&TfrmMain::miCreateCrossFadeLoopClick, "Convert Loop to CrossFade"}};
    TfrmMain* main = form;
    for (const Case& c : cases) {
        (main->*c.command)(nullptr);
        // GetUndoText gives the bare name, without the "Undo '...'" the menu item puts round it.
        // It is read after each command because the next one puts its own name on top.
        EXPECT_EQ(sample->GetUndoText(), c.name);
    }
    // Undo steps back through all of them.
    for (int i = 0; i < 5; ++i) form->bbUndoButtonPress(nullptr);
    EXPECT_EQ(Frames(sample), (std::vector<float>{0.25f, 0.5f, 0.25f, 0.5f}));
    // An empty text means that no undo record is left, so each command stored exactly one.
    EXPECT_EQ(sample->GetUndoText(), "");
}

TEST_F(WaveTools, CutCopyAndPasteThroughTheWaveEditorsMenu) {
    vSample* stereo = ShowWave({1, 2}, {3, 4});
    // No selection was set, so Cut takes the whole wave: both channels go to the clipboard and the
    // length falls to 0.
    form->WaveEd->OnEditCommand(Item("Cut"));
    EXPECT_EQ(stereo->GetLength(), 0);
    EXPECT_EQ(form->WaveClipboard.second, (std::vector<float>{3, 4}));
    form->bbUndoButtonPress(nullptr);
    EXPECT_EQ(Frames(stereo, 1), (std::vector<float>{3, 4}));

    // What a copy of a one-channel wave leaves: both channels receive the first array.
    form->WaveClipboard.first = {9};
    form->WaveClipboard.second = {};
    // With the cursor at frame 0 the pasted frame goes in front: 9 before 1, 2 on the left and the
    // same 9 before 3, 4 on the right.
    form->WaveEd->SetPositionCursor(0);
    form->WaveEd->OnEditCommand(Item("Paste"));
    EXPECT_EQ(Frames(stereo), (std::vector<float>{9, 1, 2}));
    EXPECT_EQ(Frames(stereo, 1), (std::vector<float>{9, 3, 4}));
    EXPECT_EQ(stereo->GetUndoText(), "Paste");
}

// A wave cut down to nothing is empty, not waiting for its file: no read brings the file's frames
// back while "Undo 'Cut'" is offered, and the undo restores the frames it cut.
TEST_F(WaveTools, AWaveEmptiedByCutStaysEmptyUntilUndone) {
    vSample* wave = ShowWave({1, 2, 3});
    // A real file stands at the wave's path, so a load that wrongly went ahead would find frames
    // to read, and the refusal below can't be explained by a missing file.
    editor_testing::WriteWave(files.file("tune.wav"), 400, 1);
    wave->filePath = files.file("tune.wav").c_str();
    vInstr* instr = At(0, 0);
    form->WaveEd->OnEditCommand(Item("Cut"));
    // The emptied wave does report itself as unloaded, which is what makes the next checks matter:
    // neither the instrument nor the sampler may take that state for a wave still to be loaded.
    ASSERT_TRUE(wave->IsUnloaded());
    EXPECT_FALSE(instr->HasDelayedSamples());
    EXPECT_FALSE(sampler.LoadDelayedSample(*instr, *wave));
    EXPECT_EQ(wave->GetLength(), 0);
    EXPECT_EQ(wave->GetUndoText(), "Cut");
    form->bbUndoButtonPress(nullptr);
    EXPECT_EQ(Frames(wave), (std::vector<float>{1, 2, 3}));
    EXPECT_FALSE(instr->HasDelayedSamples());
}

// After every command the zone lines are the sample's zones: as many, with their ids and
// bounds (within the frame a line's place is cut to), the loop line shown where the zone loops.
void ExpectLinesShowTheZones(TfrmCurveEd& editor, vSample& sample) {
    // The lines are indexed by the sample's zone count below, so a mismatch has to stop here.
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(editor.Zones.GetCount(), sample.GetZoneCount());
    // Lines are placed in seconds and zones in frames. At 44100 Hz a zone end of 2000 belongs at
    // about 0.04535 s, and the line may be off by one frame, about 0.0000227 s.
    const double rate = sample.GetSampleRate(), frame = 1 / rate;
    for (int i = 0; i < sample.GetZoneCount(); ++i) {
        const vWaveZoneRecord& zone = sample.GetZone(i)->record;
        const vOneZ& line = *editor.Zones[i];
        SCOPED_TRACE(zone.id);
        EXPECT_EQ(line.zoneId, zone.id);
        EXPECT_NEAR(line.startLine->tool->Value, zone.start / rate, frame);
        EXPECT_NEAR(line.endLine->tool->Value, zone.end / rate, frame);
        EXPECT_EQ(line.LoopShown(), zone.loopType != 0);
        // The loop line's place is compared only while it is shown; a zone without a loop makes no
        // promise about it.
        if (line.LoopShown()) {
            EXPECT_NEAR(line.loopLine->tool->Value, zone.loopStart / rate, frame);
        }
    }
}

TEST_F(WaveTools, TheZoneLinesFollowEveryCommandAndUndo) {
    std::vector<float> frames(8000);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<float>(i % 100) / 100;
    vSample* sample = ShowWave(frames, frames);
    TfrmCurveEd& editor = *form->WaveEd;
    // Makes a zone the way a user does: cursors on, a range selected, then the menu handler. The
    // cursors are switched on before the range is set, as in the other tests that select.
    const auto zoneFromFrames = [&](int a, int b) {
        editor.ShowCursors(true);
        editor.SetSelection(a, b);
        editor.miCreateZoneClick(editor.miCreateZone);
    };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // The steps share one wave, so their order counts. The first undo takes back the reverse and
    // with it the zone made afterwards; the second zone, 5000 to 6000, lies inside the trimmed
    // range 500 to 7000 and so has to keep its line through the trim and its undo.
    const std::vector<Step> steps = {
        {"Reverse", [&] { form->bbRevButtonPress(nullptr); }},
        {"a zone from the cursors", [&] { zoneFromFrames(1000, 2000); }},
        {"Undo of the reverse, which had no such zone", [&] { form->bbUndoButtonPress(nullptr); }},
        {"another zone from the cursors", [&] { zoneFromFrames(5000, 6000); }},
        {"Convert Loop to CrossFade", [&] { form->miCreateCrossFadeLoopClick(nullptr); }},
        {"Trim", [&] {
             editor.ShowCursors(true);
             editor.SetSelection(500, 7000);
             form->bbTrimButtonPress(nullptr);
         }},
        {"Undo of the trim", [&] { form->bbUndoButtonPress(nullptr); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        ExpectLinesShowTheZones(editor, *sample);
    }

    // A drag of the zone made last writes that zone, and no other.
    vOneZ& made = *editor.Zones[editor.Zones.GetCount() - 1];
    // The zone is looked up by id after the drag, so the check doesn't depend on its position in
    // the list.
    const int32_t id = made.zoneId;
    // A copy of the record, not a reference, so it still holds the bounds from before the drag.
    const vWaveZoneRecord first = sample->GetZone(0)->record;
    vColorLineTool& end = *made.endLine->tool;
    // Half a frame past 6500, so that rounding in the division and the multiplication back can't
    // drop the result to 6499. The expected end is the whole frame, 6500.
    end.Value = 6500.5 / 44100;
    // Setting Value only moves the line; calling the handler is what writes the new end to the
    // zone.
    end.OnDragLine(&end);
    EXPECT_EQ(sample->FindZone(id)->record.end, 6500);
    EXPECT_EQ(sample->GetZone(0)->record.end, first.end);
    ExpectLinesShowTheZones(editor, *sample);
}

// The position cursor set by Cut comes back as the frame it named at every start frame, so
// a Paste with nothing moved gives the wave back; also for a cut that reaches the wave's end.
TEST_F(WaveTools, CutThenPasteGivesTheWaveBackAtEveryStartFrame) {
    std::vector<float> ramp(2100);
    // Dividing by a power of two keeps each value exact and different from the others, so a paste
    // even one frame off fails the comparison.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4096;
    vSample* sample = ShowWave(ramp);
    // With a selection 534 long, 1484 ends at 2018 inside the wave, 1566 ends exactly at 2100, and
    // 2099 reaches past the end so that only the last frame is cut.
    std::vector<int> starts = {1484, 1566, 2099};
    for (int f = 0; f < 400; ++f) starts.push_back(f);
    for (const int first : starts) {
        SCOPED_TRACE(first);
        form->WaveEd->ShowCursors(true);
        form->WaveEd->SetSelection(first, first + 534);
        form->WaveEd->OnEditCommand(Item("Cut"));
        form->WaveEd->OnEditCommand(Item("Paste"));
        // ASSERT rather than EXPECT, because the next round cuts from the wave this one left;
        // going on after a mismatch would report the same fault at each later start.
        ASSERT_EQ(Frames(sample), ramp);
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

// Once a cut reached the wave's end the selection lies past it: a command on the selection
// says so and changes nothing, while Paste (at the end) and "Convert Loop to CrossFade",
// which do not use the selection, act.
TEST_F(WaveTools, ASelectionPastTheEndIsSaidOrNotNeeded) {
    vSample* sample = ShowWave({1, 2, 3, 4, 5, 6, 7, 8});
    form->WaveEd->ShowCursors(true);
    // The end of the selection is exclusive: 4 to 8 cuts the values 5 to 8 and leaves four frames,
    // so the selection now starts right at the wave's end.
    form->WaveEd->SetSelection(4, 8);
    form->WaveEd->OnEditCommand(Item("Cut"));
    ASSERT_EQ(Frames(sample), (std::vector<float>{1, 2, 3, 4}));
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Case> refused = {
        {"Reverse", [&] { form->bbRevButtonPress(nullptr); }},
        {"Maximize volume", [&] { form->bbMaximizeVolButtonPress(nullptr); }},
        {"Inverse", [&] { form->miInverseClick(nullptr); }},
        {"Trim", [&] { form->bbTrimButtonPress(nullptr); }},
        {"Fade In", [&] { form->miFadeInClick(nullptr); }},
        {"Fade out", [&] { form->miFadeOutClick(nullptr); }},
        {"Cut", [&] { form->WaveEd->OnEditCommand(Item("Cut")); }},
        {"Copy", [&] { form->WaveEd->OnEditCommand(Item("Copy")); }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Counted afresh for each command, so each one must show exactly one message of its own.
        const size_t shown = boxes.Shown().size();
        c.run();
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_NE(boxes.Shown().back().text.find("outside the wave"), std::string::npos);
        EXPECT_EQ(Frames(sample), (std::vector<float>{1, 2, 3, 4}));
        // The text still being "Cut" shows that the refused command left no undo record behind.
        EXPECT_EQ(sample->GetUndoText(), "Cut");
    }
    const size_t shown = boxes.Shown().size();
    form->WaveEd->OnEditCommand(Item("Paste"));
    // The clipboard still holds 5 to 8 from the first Cut, so this also shows that the refused Cut
    // and Copy left it alone.
    EXPECT_EQ(Frames(sample), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    form->miCreateCrossFadeLoopClick(nullptr);
    EXPECT_EQ(sample->GetUndoText(), "Convert Loop to CrossFade");
    EXPECT_EQ(boxes.Shown().size(), shown);
}

TEST_F(WaveTools, CopyChangesNoDataAndStoresNoUndo) {
    vSample* mono = ShowWave({1, 2});
    // Leftover right-channel frames. A one-channel copy has to clear them, or they would be taken
    // for the second channel of the copied wave.
    form->WaveClipboard.second = {7, 7};
    form->WaveEd->OnEditCommand(Item("Copy"));
    EXPECT_EQ(form->WaveClipboard.first, (std::vector<float>{1, 2}));
    EXPECT_TRUE(form->WaveClipboard.second.empty());
    EXPECT_EQ(mono->GetUndoText(), "");
}

TEST_F(WaveTools, NothingWithoutAWave) {
    Place(0, 0, "empty", 1);
    Open();
    form->CurWave = 0;
    form->bbRevButtonPress(nullptr);
    form->WaveEd->OnEditCommand(Item("Paste"));
    // Neither Reverse nor Paste may store an undo record for a wave without audio.
    EXPECT_EQ(At(0, 0)->GetSample(0)->GetUndoText(), "");
    form->CurWave = 5;
    form->bbUndoButtonPress(nullptr);
    EXPECT_FALSE(form->miUndo->Enabled);
}

TEST_F(WaveTools, EditMenuInItsOrder) {
    std::vector<std::string> captions;
    for (int i = 0; i < form->popmEdit->Items()->Count(); ++i)
        captions.push_back(form->popmEdit->Items()->Items(i)->Caption.c_str());
    // Comparing whole vectors checks number and order at once; "-" is the separator. Captions
    // aren't always the undo names: "Reverse selection" stores "Reverse", and "Fade out" stores
    // "Fade Out".
    EXPECT_EQ(captions, (std::vector<std::string>{"Undo", "-", "Reverse selection", "Maximize volume", "Inverse", "Trim",
                                                  "Fade In", "Fade out", "Convert Loop to CrossFade"}));
}

TEST(WaveView, SevenDoublesReadAndApplied) {
    TChartExt chart(nullptr);
    TColorLineTool c0(nullptr), c1(nullptr), c2(nullptr);
    // The seven values are two limits for each of the two axes and one position for each of these
    // three cursors.
    TColorLineTool* const cursors[3] = {&c0, &c1, &c2};
    chart.BottomAxis()->SetMinMax(0.5, 2.5);
    chart.RightAxis()->SetMinMax(-1, 1);
    c0.Value = 0.75;
    c1.Value = 1;
    c2.Value = 2;
    const vWaveView view = ReadWaveView(&chart, cursors);
    EXPECT_EQ(view.bottomMax, 2.5);
    EXPECT_EQ(view.rightMin, -1);
    EXPECT_EQ(view.cursors[2], 2);

    // The bottom axis, one cursor's value and two Active flags are changed after the read, so the
    // checks below pass only if ApplyWaveView really puts them back.
    chart.BottomAxis()->SetMinMax(0, 9);
    c1.Active = c2.Active = false;
    c1.Value = 7;
    ApplyWaveView(view, &chart, cursors);
    EXPECT_EQ(chart.BottomAxis()->Minimum(), 0.5);
    EXPECT_EQ(chart.BottomAxis()->Maximum(), 2.5);
    EXPECT_EQ(c1.Value, 1);
    EXPECT_TRUE(c1.Active && c2.Active);
}

}  // namespace

namespace {

// After the wave editor deleted a zone, the instance's voices end.
TEST(WaveToolsPlaying, DeletingAZoneStopsTheInstancesVoices) {
    PumpWindowMessages();
    // Declared before the sampler and so destroyed after it, which keeps the configuration home in
    // place for the sampler's whole life.
    sampler_testing::ScopedConfigHome home;
    note_testing::PlayingSampler play;
    // The zone covers all keys, so note 60 sounds, and it is far longer than the two short
    // renders, so the voice can't end by running out of frames.
    play.AddSine({.frequency = 440.0, .frames = 44100, .keyLow = 0, .keyHigh = 127});
    auto* form = new TfrmMain(nullptr);
    form->Sampler = &play.sampler;
    form->InitForHost();
    form->CurWave = 0;
    play.Send({note_testing::NoteOn(60, 100)});
    play.Render(64);
    // Without a sounding voice here, the zero at the end would prove nothing.
    ASSERT_EQ(play.SoundingVoices(), 1);
    auto* deleted = new TMenuItem(form);
    deleted->Caption = "Delete active zone";
    form->WaveEd->OnEditCommand(deleted);
    // The voices are counted only after another render, which gives the engine a block in which to
    // act on the deletion.
    play.Render(64);
    EXPECT_EQ(play.SoundingVoices(), 0);
    // The form holds a pointer to play's sampler, so it is deleted while play is still alive.
    delete form;
    PumpWindowMessages();
}

}  // namespace
