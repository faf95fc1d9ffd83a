// The editor's list and file commands, run through the main form's handlers while the
// instrument they edit plays. Under AddressSanitizer in the test build and under
// ThreadSanitizer in its own (run_tsan.sh).
#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "editor/form_fixture.h"
#include "controls/knobs/knob.h"
#include "controls/charts/chart_ext.h"
#include "editor/zone_map/ws_pat.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "controls/charts/fast_series.h"
#include "instruments/curves/param_curve.h"
#include "platform/chart/chart_tools.h"
#include "platform/chart/chart.h"
#include "editor/item_files/profile_files.h"
#include "editor/pitch/fft_form.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/controls/timer.h"
#include "storage/files/replace_file.h"
#include "audio_thread.h"

namespace {

using editor_testing::WriteWave;
using note_testing::PlayingSampler;
using stress_testing::AudioThread;
using stress_testing::EditWhilePlaying;

// Each test hands Stress a lambda that gets a step number and picks its command from remainders of
// it, so commands, slots and positions combine differently from step to step. The lambda calls the
// form's handlers directly, and any answer or file choice they will ask for is queued beforehand.
class EditorEdits : public testing::Test {
protected:
    EditorEdits() {
        PumpWindowMessages();
        for (int i = 0; i < 3; ++i)
            play.AddSine({.frequency = 220.0 * (i + 1), .frames = 4410, .keyLow = static_cast<uint8_t>(i * 40),
                          .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
        WriteWave(wav, 3000);
        // Both files are taken from the instrument before any edit, so loading them later brings
        // back its starting state, three samples and the first profile.
        SaveWholeFile(qdi.c_str(), [this](xFile& to) { return play.instr->SaveToFile(to, true) == 1; });
        SaveWholeFile(qdip.c_str(), [this](xFile& to) { return WriteProfileFile(*play.instr->GetProfile(0), to) == 1; });
        form = new TfrmMain(nullptr);
        form->Sampler = &play.sampler;
        form->InitForHost();
        form->cbAutoShiftDown->SetChecked(false);
    }
    // The form points at play.sampler and goes first; the sampler and the temporary folder are
    // members and outlive this body.
    ~EditorEdits() override {
        delete form;
        PumpWindowMessages();
    }

    void Stress(const std::function<void(int64_t)>& edit) {
        EditWhilePlaying(play.sampler, edit);
    }
    // Not to be kept across an edit that replaces or deletes the instrument.
    vInstr* Played() const { return play.sampler.ownLibrary->GetInstr(0, 0); }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir files;
    MessageBoxScript boxes;
    FileDialogScript dialogs;
    PlayingSampler play;
    converter_testing::TestConverter converter;
    // These paths are built from `files` by default initialisers, which run in order of
    // declaration, so they have to stay below it.
    const std::string wav = files.file("tone.wav"), qdi = files.file("played.qdi"), qdip = files.file("set.qdip");
    TfrmMain* form = nullptr;
};

// A second instance plays from the same library, so the voices of both end.
TEST_F(EditorEdits, InstrumentsReplacedFromFilesAndDeleted) {
    PlayingSampler linked;
    sampler_testing::LinkLibrary(linked.sampler, &play.sampler);
    AudioThread second(linked.sampler);
    // Six steps cover both kinds of file on both kinds of slot: steps 0 and 4 load the wave and 1
    // and 3 the instrument over an occupied slot, while step 2 loads the wave and step 5 the
    // instrument after a deletion.
    Stress([&](int64_t n) {
        form->sgIList->SetRow(1);
        if (n % 3 == 2) {
            // Queued before the click, because the handler asks for confirmation while it runs.
            boxes.PushAnswer(IDYES);
            form->miDelInstrClick(nullptr);
            form->sgIList->SetRow(1);
        }
        form->LoadFileAsInstr((n % 2 ? qdi : wav).c_str());
    });
    // The second audio thread has to stop before its sampler loses the library it plays from.
    second.Stop();
    EXPECT_GT(second.Blocks(), 0);
    sampler_testing::LinkLibrary(linked.sampler, nullptr);
    // Each step ends with a load, so the slot is filled wherever the edits stopped.
    EXPECT_NE(Played(), nullptr);
}

TEST_F(EditorEdits, InstrumentsCreatedInBanksWithoutTablesAndDeleted) {
    Stress([&](int64_t n) {
        // 13 and 128 share no factor, so a pair of bank and program comes round again only after
        // 1664 steps. The instrument made in a step is deleted in the same step, so the banks
        // don't fill up.
        form->cbBankSel->SetItemIndex(static_cast<int>(n % 13));
        form->cbBankSelChange(nullptr);
        form->sgIList->SetRow(1 + static_cast<int>(n % 128));
        form->CurInstr = -1;
        form->miCreateNewInstrClick(nullptr);
        boxes.PushAnswer(IDYES);
        form->miDelInstrClick(nullptr);
    });
}

TEST_F(EditorEdits, WavesLoadedIntoOccupiedSlotsAppendedDroppedAndDeleted) {
    FOBJLIST<WideString> names;
    names.Append(new WideString(AnsiString(wav.c_str())));
    Stress([&](int64_t n) {
        form->ShowInstrument(0, true);
        switch (n % 4) {
            case 0: form->LoadWaveToSlot(0, wav.c_str(), true, nullptr); break;
            // The drop point lies far below the last row, so the file is appended instead of
            // replacing a wave.
            case 1: form->sgWListNotifyAcceptFiles(form->sgWList, POINT{5, 100000}, names); break;
            case 2: form->LoadWaveToSlot(-1, wav.c_str(), true, nullptr); break;
            default:
                // Runs at steps 3, 7, 11, 15 and 19 with slots 3, 2, 1, 0 and 4, so each of the
                // first five slots has its turn.
                form->CurWave = static_cast<int>(n % 5);
                form->miDelWaveClick(nullptr);
                // Four steps add two waves and delete one, which would grow without end. Starting
                // from 3, the count after the deletion goes 4, 5, 6; the next round reaches 8,
                // drops to 7 and loses a second wave here, so it settles at 6.
                if (Played()->samples.GetCount() > 6) {
                    form->CurWave = 1;
                    form->miDelWaveClick(nullptr);
                }
                break;
        }
    });
}

TEST_F(EditorEdits, ProfilesCreatedLoadedIntoOccupiedSlotsAndDeleted) {
    Stress([&](int64_t n) {
        form->ShowInstrument(0, true);
        form->sgPList->SetRow(1 + static_cast<int>(n % 4));
        // The current profile and the grid's row are set together, the row one higher for the
        // heading. Four slots against three commands give each command each slot in twelve steps,
        // empty ones included.
        form->CurProf = static_cast<int>(n % 4);
        switch (n % 3) {
            case 0: form->miCreateProfClick(nullptr); break;
            case 1: form->LoadProfileToSlot(form->CurProf, qdip.c_str(), true, nullptr); break;
            default: form->miDelProfClick(nullptr); break;
        }
    });
}

TEST_F(EditorEdits, FilesDroppedOnTheInstrumentList) {
    FOBJLIST<WideString> names;
    names.Append(new WideString(AnsiString(qdi.c_str())));
    // One drop carries both kinds of file, so the handler has to load an instrument and a bare
    // wave in the same call.
    names.Append(new WideString(AnsiString(wav.c_str())));
    Stress([&](int64_t) {
        form->sgIList->SetRow(1);
        form->sgIListNotifyAcceptFiles(form->sgIList, POINT{5, 20}, names);
    });
}

TEST_F(EditorEdits, MemoryOptimisedAndTheTickLengthTurned) {
    std::strcpy(play.sampler.pathBlock.path, files.path().c_str());
    play.sampler.diskLibrary = true;
    Stress([&](int64_t n) {
        // Runs from 0 to 256. As 257 and 16 share no factor, the memory command below meets a
        // different tick length each time until all have been used.
        double tick = static_cast<double>(n % 257);
        form->knbQualityChanging(form->knbQuality, tick);
        if (n % 16 == 0) form->miOptimizememoryClick(nullptr);
    });
    // Put back before the fixture is torn down, so that the form and the sampler close with the
    // settings they started with.
    play.sampler.diskLibrary = false;
    play.sampler.pathBlock.path[0] = '\0';
}

// The zone map's rectangles dragged and resized while their samples play: each key and
// velocity bound a note-on reads is written whole.
TEST_F(EditorEdits, ZoneRectanglesDraggedAndResized) {
    TChartExt* chart = form->chA;
    // The mouse positions below are computed from the axes, so the range and the layout have to be
    // settled before the first conversion.
    chart->BottomAxis()->SetMinMax(0, 128);
    chart->RecalcLayout();
    ASSERT_EQ(form->Pats.GetCount(), 3);
    TChartAxis* keys = chart->BottomAxis();
    const int y = chart->LeftAxis()->CalcPosValue(64);
    Stress([&](int64_t n) {
        vWSPat* pat = form->Pats[static_cast<int>(n % 3)];
        form->ActivePat = pat;
        form->SelectPat(pat);
        const double middle = (pat->GetStart() + pat->GetEnd()) / 2;
        // A body drag of up to 10 keys either way, or a drag of the right edge.
        const int from = n % 2 ? keys->CalcPosValue(middle) : keys->CalcPosValue(pat->GetEnd()) - 1;
        // The target lies within 10 keys of the middle for both kinds of drag. A right edge
        // brought there narrows the rectangle, and once it is narrow the target can fall left of
        // its start, which the handler has to cope with.
        const int to = keys->CalcPosValue(middle + static_cast<double>(n % 21 - 10));
        form->chAMouseDown(chart, mbLeft, 0, from, y);
        form->chAMouseMove(chart, 0, to, y + static_cast<int>(n % 7) - 3);
        form->chAMouseUp(chart, mbLeft, 0, to, y);
    });
    for (int i = 0; i < 3; ++i) {
        const vSampleHeader& h = Played()->GetSample(i)->header;
        // A zone may shrink to a single key, but its velocity bounds have to stay apart.
        EXPECT_LE(h.keyLow, h.keyHigh);
        EXPECT_LT(h.velocityLow, h.velocityHigh);
    }
}

// The wave editor's zone lines dragged, zones made from the cursors and deleted, loop types,
// next zones and sustain flags set while the sample plays: each zone field a voice reads is
// written whole, and a deleted zone is unpublished and its voices ended before it is freed.
TEST_F(EditorEdits, WaveZoneLinesAndZoneCommands) {
    TfrmCurveEd* ed = form->WaveEd;
    vSample* played = Played()->GetSample(1);  // the keys the audio thread plays
    ed->SetValueRange(1, -1);
    ed->SetWave("", played);
    TChartExt* chart = ed->chCurves;
    // The chart gets a size of its own here, so that values convert to usable pixels.
    chart->SetBounds(0, 0, 600, 200);
    chart->RecalcLayout();
    const int y = chart->ChartRect().Top + 10;
    const auto px = [&](double v) { return chart->BottomAxis()->CalcPosValue(v); };
    // The popup is prepared before each click, as it would be on opening, so the entries fit the
    // zone now active. A submenu with too few entries is passed over.
    const auto click = [&](TMenuItem* submenu, int index) {
        ed->PreparePopup();
        if (index < submenu->Count()) submenu->Items(index)->Click();
    };
    Stress([&](int64_t n) {
        // In seconds, the unit of the chart's axis: 4410 frames give 0.1, which puts the cursors
        // at 0.02 and 0.06.
        const double length = played->GetLength() / 44100.0;
        switch (n % 6) {
        case 0: {
            ed->SetCursorAt(true, length * 0.2);
            ed->SetCursorAt(false, length * 0.6);
            ed->CreateZoneFromCursors();
            break;
        }
        case 1:
        case 2: {
            ed->SelectZone(static_cast<int>(n % ed->Zones.GetCount()));
            vOneZ* z = ed->Zones[ed->ActiveZone];
            vColorLineTool* line = (n % 3 == 0 ? z->startLine : n % 3 == 1 ? z->endLine : z->loopLine)->tool.get();
            // A line that is not active for this zone takes no drag, so the step ends here.
            if (!line->Active) break;
            const double to = length * static_cast<double>(n % 11) / 10.0;
            // The press lands on the line's own position, since the tool has to be hit before it
            // follows the move.
            line->ChartMouseEvent(cmeDown, mbLeft, ssLeft, px(line->Value), y);
            line->ChartMouseEvent(cmeMove, mbLeft, ssLeft, px(to), y);
            line->ChartMouseEvent(cmeUp, mbLeft, 0, px(to), y);
            break;
        }
        case 3:
            ed->SelectZone(static_cast<int>(n % ed->Zones.GetCount()));
            click(ed->miSetLoopType, static_cast<int>(n % 4));
            click(ed->miSetNextZone, 0);
            ed->miLoopIsSustainClick(ed->miLoopIsSustain);
            break;
        case 4:
            ed->SelectZone(ed->Zones.GetCount() - 1);
            // Balances the zone made in case 0, so the list doesn't grow. At least three zones are
            // left, which keeps the remainders by the zone count above from dividing by zero.
            if (ed->Zones.GetCount() > 3) ed->miDelZoneClick(ed->miDelZone);
            break;
        default:
            ed->RebuildZones();
            ed->UpdateCurveZones();
        }
    });
    // The editor lets go of the sample before the fixture goes away.
    ed->SetWave("", nullptr);
    for (int i = 0; i < played->GetZoneCount(); ++i) {
        const vWaveZoneRecord& r = played->GetZone(i)->record;
        // A line dragged past its opposite must not leave a zone that ends before it starts.
        EXPECT_LE(r.start, r.end);
    }
}

// The curve editor on the volume curve the voices step through: points added, dragged,
// deleted and drawn freehand, zone lines dragged, loop types set and the idle update run.
TEST_F(EditorEdits, CurvePointsAndZoneLines) {
    TfrmCurveEd* ed = form->CurveEd;
    vParamCurve* curve = Played()->GetProfile(0)->curves[0].get();
    ASSERT_NE(curve, nullptr);
    std::vector<float> xs, ys;
    // Eight points from 0 to 0.14, 0.02 apart, their values alternating between 0.3 and 1.
    for (int i = 0; i < 8; ++i) {
        xs.push_back(0.02f * static_cast<float>(i));
        ys.push_back(i % 2 ? 1.0f : 0.3f);
    }
    curve->SetPoints(xs.data(), ys.data(), 8);
    curve->record.flags |= vCurveRecord::kSustain | vCurveRecord::kLoop;
    // The old zones belong to the old points, so they are dropped and the defaults are made once
    // the new points and flags are in place.
    curve->ClearZones();
    curve->SetDefaultZones();
    ed->SetValueRange(0, 1);
    ed->SetCurve("", curve, true);
    ed->SetShownCurveZones(true, true);
    TChartExt* chart = ed->chCurves;
    chart->SetBounds(0, 0, 600, 200);
    chart->RecalcLayout();
    const auto px = [&](double v) { return chart->BottomAxis()->CalcPosValue(v); };
    const auto py = [&](double v) { return ed->Axis1->CalcPosValue(v); };
    const int y = chart->ChartRect().Top + 10;
    Stress([&](int64_t n) {
        // The edits move and delete points, so the range is read anew in each step; 0.1 stands in
        // when the series is empty. With a last point at 0.14, a remainder of 6 gives x = 0.07.
        const double last = ed->Series1->Count() ? ed->Series1->GetxValue(ed->Series1->Count() - 1) : 0.1;
        const double x = last * static_cast<double>(n % 13) / 12.0;
        switch (n % 5) {
        case 0:  // Ctrl + press: a point added where none is drawn, else the drawn one deleted
            // The press looks for a point among those drawn, so the chart is drawn first to match
            // the series as the last step left it.
            chart->Draw();
            ed->chCurvesMouseDown(chart, mbLeft, ssCtrl | ssLeft, px(x), py(0.5));
            ed->ctDragPoint->ChartMouseEvent(cmeDown, mbLeft, ssCtrl | ssLeft, px(x), py(0.5));
            ed->chCurvesMouseUp(chart, mbLeft, ssCtrl, px(x), py(0.5));
            // Holds the number of points down: above 30 one goes each time, above 3 only when the
            // step divides by three. Point 1 is never the first or the last here.
            if (ed->Series1->Count() > 30 || (ed->Series1->Count() > 3 && n % 3 == 0)) {
                bool allow = false;
                ed->ctDragPointDragPointToolDoDeleteEvent(ed->ctDragPoint, 1, allow, ed->Series1);
                // The handler only gives leave through `allow`; removing the point from the series
                // is the caller's part.
                if (allow) ed->Series1->Delete(1);
                ed->chCurvesMouseUp(chart, mbLeft, ssCtrl, px(x), py(0.5));
            }
            break;
        case 1: {  // a point dragged
            // Only inner points are dragged. With 8 points the index runs from 1 to 6; with 2 the
            // remainder would divide by zero.
            if (ed->Series1->Count() < 3) break;
            const int index = 1 + static_cast<int>(n % (ed->Series1->Count() - 2));
            double nx = x, ny = static_cast<double>(n % 7) / 6.0;
            bool allow = true;
            // The position goes in as variables, y before x, so the handler can correct it; what
            // it leaves there is then written to the series.
            ed->ctDragPointDragPointToolDoDragEvent(ed->ctDragPoint, index, allow, ed->Series1, ny, nx);
            ed->Series1->SetXValue(index, nx);
            ed->Series1->SetYValue(index, ny);
            ed->chCurvesMouseUp(chart, mbLeft, 0, px(x), py(0.5));
            break;
        }
        case 2: {  // freehand
            // Both variables carry over from one call to the next, so the four moves form a single
            // stroke, at 0, 1/4, 1/2 and 3/4 of the range and alternating between bottom and top.
            bool processed = false;
            int previous = -1;
            for (int k = 0; k < 4; ++k)
                ed->chCurvesMovePoint(chart, ed->Series1, px(last * k / 4), py(static_cast<double>(k % 2)), processed,
                                      previous);
            ed->chCurvesMouseUp(chart, mbLeft, ssShift, px(last), py(0.5));
            break;
        }
        case 3: {  // a zone line dragged and a loop type chosen
            if (ed->Zones.GetCount() == 0) break;
            ed->SelectZone(static_cast<int>(n % ed->Zones.GetCount()));
            vOneZ* z = ed->Zones[ed->ActiveZone];
            vColorLineTool* line = (n % 2 ? z->startLine : z->endLine)->tool.get();
            line->ChartMouseEvent(cmeDown, mbLeft, ssLeft, px(line->Value), y);
            line->ChartMouseEvent(cmeMove, mbLeft, ssLeft, px(x), y);
            line->ChartMouseEvent(cmeUp, mbLeft, 0, px(x), y);
            ed->PreparePopup();
            ed->miSetLoopType->Items(static_cast<int>(n % 4))->Click();
            break;
        }
        default:
            ed->UpdateCurveZones();
            // Reached at steps 4, 9, 14 and so on; the zones are switched on at 4, off at 24 and
            // on again at 44.
            if (n % 20 == 4) ed->SetShownCurveZones(n % 40 == 4, true);
        }
    });
    // Detached before the form and the instrument that owns the curve are destroyed.
    ed->SetCurve("", nullptr, true);
}

// Every wave command and undo on the wave that sounds, through the edit menu's handlers and
// the wave editor's menu: trim, cut and paste change its length while it plays.
TEST_F(EditorEdits, WaveCommandsAndUndoOnAPlayingWave) {
    form->ShowInstrument(0, true);
    form->CurWave = 1;
    vSample* played = form->GetCurrentSample();
    ASSERT_NE(played, nullptr);
    // The editor tells these commands apart by caption, so the texts have to match its own menu.
    // The form is their owner, but as locals they are gone before the fixture deletes it.
    TMenuItem cut(form), copy(form), paste(form), deleteZone(form);
    cut.Caption = "Cut";
    copy.Caption = "Copy";
    paste.Caption = "Paste";
    deleteZone.Caption = "Delete active zone";
    // The order matters: the copy fills the clipboard for the paste after it, and the undo follows
    // the cut directly, before the last paste.
    const std::function<void()> steps[] = {
        [&] { form->bbRevButtonPress(nullptr); },
        [&] { form->bbMaximizeVolButtonPress(nullptr); },
        [&] { form->miInverseClick(nullptr); },
        [&] { form->miFadeInClick(nullptr); },
        [&] { form->miFadeOutClick(nullptr); },
        [&] { form->miCreateCrossFadeLoopClick(nullptr); },
        [&] { form->WaveEd->OnEditCommand(&copy); },
        [&] { form->WaveEd->OnEditCommand(&paste); },
        [&] { form->bbTrimButtonPress(nullptr); },
        [&] { form->WaveEd->OnEditCommand(&deleteZone); },
        [&] { form->WaveEd->OnEditCommand(&cut); },
        [&] { form->bbUndoButtonPress(nullptr); },
        [&] { form->WaveEd->OnEditCommand(&paste); },
    };
    // There are 13 steps, so step 38 closes the third round, and there the whole undo history is
    // unwound.
    Stress([&](int64_t n) {
        steps[n % std::size(steps)]();
        // Back to the first record now and then, so the wave keeps its size.
        if (n % 39 == 38)
            while (!played->GetUndoText().IsEmpty()) form->bbUndoButtonPress(nullptr);
    });
    while (!played->GetUndoText().IsEmpty()) form->bbUndoButtonPress(nullptr);
    // With each record undone the wave has to be as long as it was made, whatever was trimmed, cut
    // or pasted.
    EXPECT_EQ(played->GetLength(), 4410);
}

// AutoTune and the note-shift buttons move the pitch of the wave and instrument that sound.
TEST_F(EditorEdits, NoteShiftsAndAutoTuneWhilePlaying) {
    form->ShowInstrument(0, true);
    form->CurWave = 1;
    form->sbShowFFTClick(nullptr);
    ASSERT_TRUE(form->Fft->Visible());
    Stress([&](int64_t n) {
        // The octave and note shifts come in opposite pairs, so a round of four moves the pitch up
        // and back instead of letting it drift.
        switch (n % 4) {
            case 0: form->sbCalcFFTClick(nullptr); break;
            case 1: form->sbNSUpOctClick(nullptr); break;
            case 2: form->sbINextNoteClick(nullptr); break;
            default:
                form->sbNSDnOctClick(nullptr);
                form->sbIPrevNoteClick(nullptr);
                break;
        }
    });
}

// The base tone turned on and off and reloaded from another file, and the usage counters
// cleared, while notes play (with the doubling on, each of them also sounds the tone).
TEST_F(EditorEdits, BaseToneAndClearInfoWhilePlaying) {
    form->ShowInstrument(0, true);
    Stress([&](int64_t n) {
        switch (n % 3) {
            case 0: form->bbPlayBaseToneClick(nullptr); break;
            case 1:
                // Step 1 picks the wave, step 4 the instrument file, and so on by turns. The
                // choice is queued before the click that opens the dialog.
                dialogs.PushChoice({(n % 2 ? wav : qdi).c_str()});
                form->sbBrowseToneBaseClick(nullptr);
                break;
            default: form->sbClearUsedCountClick(nullptr); break;
        }
    });
    // The button is a toggle, so it is pressed once more only if the edits stopped with the tone
    // on, which a running timer shows.
    if (form->timerToneTest->Enabled()) form->bbPlayBaseToneClick(nullptr);
    EXPECT_FALSE(play.sampler.baseToneDoubling);
}

}  // namespace
