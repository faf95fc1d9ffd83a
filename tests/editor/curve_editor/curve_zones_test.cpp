// Zones on the editor: lines dragged through the line tools, the zone menu's commands and
// the captions, in wave and curve mode.
#include <climits>
#include <limits>
#include <vector>

#include "curve_editor_test_support.h"

namespace {

using curve_editor_testing::EditorForm;
using curve_editor_testing::MakeSample;

class WaveZones : public EditorForm {
protected:
    WaveZones() : EditorForm(true), wave(MakeSample(44100, 2)) {
        form->SetValueRange(1, -1);
        form->SetWave("", wave.get());
        Layout();
        form->AddWaveZone("", -1, 0.2, 0.3, 0.4);  // id 1, list index 1, selected
        Layout();
    }
    ~WaveZones() override { form->SetWave("", nullptr); }
    vOneZ* zone(int i) const { return form->Zones[i]; }
    const vWaveZoneRecord& record(int id) const { return wave->FindZone(id)->record; }
    // A left drag of a line from one axis value to another.
    void DragLine(vColorLineTool* line, double from, double to) {
        const int y = chart()->ChartRect().Top + 20;
        line->ChartMouseEvent(cmeDown, mbLeft, ssLeft, px(from), y);
        line->ChartMouseEvent(cmeMove, mbLeft, ssLeft, px(to), y);
        line->ChartMouseEvent(cmeUp, mbLeft, 0, px(to), y);
    }
    // Opens the menu's preparation and clicks the submenu entry of that caption.
    void Choose(TMenuItem* submenu, const char* caption) {
        form->PreparePopup();
        for (int i = 0; i < submenu->Count(); ++i)
            if (submenu->Items(i)->Caption == caption) return submenu->Items(i)->Click();
        ADD_FAILURE() << "no entry " << caption;
    }
    std::unique_ptr<vSample> wave;
};

TEST_F(WaveZones, LinesStayInOrderAndWriteTheZone) {
    ASSERT_EQ(form->Zones.GetCount(), 2);
    EXPECT_EQ(zone(1)->zoneId, 1);
    EXPECT_EQ(record(1).loopType, vWaveZoneRecord::kPingPong);
    const int modified = link.modified;
    // The start dragged onto the loop point stays 1 % of the view before it.
    DragLine(zone(1)->startLine->tool.get(), 0.2, 0.3);
    EXPECT_NEAR(zone(1)->startLine->tool->Value, 0.29, 1e-3);
    EXPECT_NEAR(record(1).start, 0.29 * 44100, 50);
    // The end dragged before it stays 1 % after it.
    DragLine(zone(1)->endLine->tool.get(), 0.4, 0.25);
    EXPECT_NEAR(zone(1)->endLine->tool->Value, 0.31, 1e-3);
    EXPECT_NEAR(record(1).end, 0.31 * 44100, 50);
    EXPECT_GT(link.modified, modified);

    // Zone 0 has no loop: its start dragged past its end writes the lower value.
    form->SelectZone(0);
    DragLine(zone(0)->startLine->tool.get(), 0.0, 0.5);
    EXPECT_NEAR(record(0).start, 0.5 * 44100, 50);
    DragLine(zone(0)->startLine->tool.get(), 0.5, 1.2);
    EXPECT_NEAR(record(0).start, record(0).end, 1);
    EXPECT_LE(record(0).start, record(0).end);
    // A dimmed (unselected) zone's line is not grabbed on the plot.
    const int32_t end1 = record(1).end;
    DragLine(zone(1)->endLine->tool.get(), 0.31, 0.6);
    EXPECT_EQ(record(1).end, end1);
}

// Zones whose lines meet (a loop point on the start or on the end) are drawn where they are
// stored; only a dragged line is kept 1 % of the view apart from the others.
TEST_F(WaveZones, AZoneAsStoredIsDrawnInPlace) {
    struct Case {
        int32_t start, loop, end;
    } cases[] = {{8820, 8820, 17640}, {8820, 17640, 17640}, {8820, 8820, 8820}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        wave->DeleteZone(5);
        ASSERT_NE(wave->GetOrCreateZone(0, 5, vWaveZoneRecord::kForward, c.start, c.loop, c.end, 1), nullptr);
        form->SetWave("", wave.get());
        Layout();
        vOneZ* shown = nullptr;
        for (int i = 0; i < form->Zones.GetCount(); ++i)
            if (zone(i)->zoneId == 5) shown = zone(i);
        ASSERT_NE(shown, nullptr);
        const double rate = 44100;
        EXPECT_EQ(px(shown->startLine->tool->Value), px(c.start / rate));
        EXPECT_EQ(px(shown->loopLine->tool->Value), px(c.loop / rate));
        EXPECT_EQ(px(shown->endLine->tool->Value), px(c.end / rate));
        EXPECT_EQ(record(5).start, c.start);
        EXPECT_EQ(record(5).loopStart, c.loop);
        EXPECT_EQ(record(5).end, c.end);
    }
}

TEST_F(WaveZones, LoopTypeNextZoneAndSustainFromTheMenu) {
    form->AddWaveZone("", -1, 0.5, 0.6, 0.7);  // id 2
    form->SelectZone(1);
    Choose(form->miSetLoopType, "0 No loop");
    EXPECT_EQ(record(1).loopType, 0);
    EXPECT_FALSE(zone(1)->LoopShown());
    const int changed = link.changed;
    Choose(form->miSetLoopType, "2 Ping pong");
    EXPECT_EQ(record(1).loopType, 2);
    EXPECT_EQ(record(1).loopEnabled, 1);
    EXPECT_TRUE(zone(1)->LoopShown());
    EXPECT_EQ(std::string(zone(1)->loopLine->tool->caption.c_str()), "Ping pong");
    EXPECT_EQ(link.changed, changed + 1);

    // Zone "1" (id 0) is offered the others and "None".
    form->SelectZone(0);
    EXPECT_EQ(std::string(form->GetNextZoneList(true).c_str()), "2;3;None");
    Choose(form->miSetNextZone, "3");
    EXPECT_EQ(record(0).nextId, 2);
    EXPECT_EQ(std::string(zone(0)->loopLine->tool->caption.c_str()), "->3");
    Choose(form->miSetNextZone, "None");
    EXPECT_EQ(record(0).nextId, -1);

    vWaveZoneRecord& r = wave->FindZone(1)->record;
    r.loopType = 1;
    r.loopEnabled = 0;
    r.nextId = 4;
    zone(1)->RefreshCaption();
    EXPECT_EQ(std::string(zone(1)->loopLine->tool->caption.c_str()), "Forward (Cycle off.) ->5");
    // what a file may hold names no zone a sample can have
    for (const int32_t next : {INT32_MAX, 0xFFFF, -2, INT32_MIN}) {
        r.nextId = next;
        zone(1)->RefreshCaption();
        EXPECT_EQ(std::string(zone(1)->loopLine->tool->caption.c_str()), "Forward (Cycle off.)") << next;
    }

    form->SelectZone(1);
    form->PreparePopup();
    EXPECT_FALSE(form->miLoopIsSustain->Checked);
    form->miLoopIsSustainClick(form->miLoopIsSustain);
    EXPECT_EQ(record(1).sustain, 1);
}

TEST_F(WaveZones, CreatingSelectingAndDeletingZones) {
    // The first zone of the list is never deleted; the change is reported all the same.
    form->SelectZone(0);
    int modified = link.modified;
    form->miDelZoneClick(form->miDelZone);
    EXPECT_EQ(form->Zones.GetCount(), 2);
    EXPECT_EQ(link.modified, modified + 1);

    TMenuItem* command = nullptr;
    form->OnEditCommand = [&](TMenuItem* item) { command = item; };
    form->SelectZone(1);
    form->miDelZoneClick(form->miDelZone);
    EXPECT_EQ(form->Zones.GetCount(), 1);
    EXPECT_EQ(wave->FindZone(1), nullptr);
    EXPECT_EQ(command, form->miDelZone);
    EXPECT_EQ(form->ActiveZone, -1);

    // From the cursors as they stand: cursor 1 the start, cursor 2 the end.
    form->SetCursorAt(true, 0.6);
    form->SetCursorAt(false, 0.8);
    const int changed = link.changed;
    form->miCreateZoneClick(form->miCreateZone);
    ASSERT_EQ(form->Zones.GetCount(), 2);
    const vWaveZoneRecord& r = record(zone(1)->zoneId);
    EXPECT_NEAR(r.start, 0.6 * 44100, 1);
    EXPECT_NEAR(r.end, 0.8 * 44100, 1);
    EXPECT_NEAR(r.loopStart, 0.7 * 44100, 1);
    EXPECT_FALSE(form->ctCursor1->Active);
    EXPECT_EQ(link.changed, changed + 1);

    // A double click inside both zones picks the one with the nearer line; outside, none.
    form->chCurvesDblClickChart(chart(), mbLeft, 0, px(0.61), 50);
    EXPECT_EQ(form->ActiveZone, 1);
    form->chCurvesDblClickChart(chart(), mbLeft, 0, px(0.1), 50);
    EXPECT_EQ(form->ActiveZone, 0);
    form->chCurvesDblClickChart(chart(), mbLeft, 0, px(1.0) + 5, 50);
    EXPECT_EQ(form->ActiveZone, -1);
    for (int i = 0; i < form->Zones.GetCount(); ++i) EXPECT_TRUE(zone(i)->startLine->tool->dimmed);

    form->SetCursorAt(true, 0.1);
    form->SetCursorAt(false, 0.2);
    form->SelectZone(1);
    form->miCursorfromZoneClick(nullptr);
    EXPECT_NEAR(form->ctCursor1->Value, 0.6, 1e-4);
    EXPECT_NEAR(form->ctCursor2->Value, 0.8, 1e-4);
}

// A rebuild frees the lines while the chart holds others; pressing and double clicking
// afterwards reaches nothing freed.
TEST_F(WaveZones, RebuiltZonesLeaveNothingBehind) {
    form->RebuildZones();
    EXPECT_EQ(form->Zones.GetCount(), 2);
    DragLine(zone(1)->endLine->tool.get(), 0.4, 0.45);
    form->chCurvesDblClickChart(chart(), mbLeft, 0, px(0.3), 50);
    chart()->Draw();
}

class CurveZones : public EditorForm {
protected:
    CurveZones() : EditorForm(false) {
        const float xs[] = {0.0f, 1.0f, 2.0f, 3.0f}, ys[] = {0.0f, 1.0f, 0.5f, 0.0f};
        curve.SetPoints(xs, ys, 4);
        curve.SetDefaultZones();
        form->SetValueRange(0, 1);
        form->SetCurve("", &curve, true);
        Layout();
    }
    ~CurveZones() override { form->SetCurve("", nullptr, true); }
    vParamCurve curve;
};

TEST_F(CurveZones, SustainAndLoopZonesShownOnRequest) {
    EXPECT_EQ(form->Zones.GetCount(), 0);
    form->SetShownCurveZones(true, false);
    ASSERT_EQ(form->Zones.GetCount(), 1);
    EXPECT_EQ(form->Zones[0]->zoneId, 2);
    EXPECT_EQ(form->ActiveZone, 0);
    EXPECT_EQ(std::string(form->Zones[0]->startLine->tool->label.c_str()), "Sust.");
    EXPECT_FLOAT_EQ(static_cast<float>(form->Zones[0]->GetLow()), curve.GetZone(2)->record.loopX);
    form->SetShownCurveZones(true, true);
    ASSERT_EQ(form->Zones.GetCount(), 2);
    EXPECT_EQ(form->Zones[form->ActiveZone]->zoneId, 3);
    form->SetShownCurveZones(false, true);
    EXPECT_EQ(curve.GetZone(2)->record.enabled, 0);

    // The end line of the loop zone dragged writes the curve zone's end.
    form->SelectZoneById(3);
    vColorLineTool* end = form->Zones[form->ActiveZone]->endLine->tool.get();
    const int y = chart()->ChartRect().Top + 20;
    end->ChartMouseEvent(cmeDown, mbLeft, ssLeft, px(3.0), y);
    end->ChartMouseEvent(cmeMove, mbLeft, ssLeft, px(2.5), y);
    end->ChartMouseEvent(cmeUp, mbLeft, 0, px(2.5), y);
    EXPECT_NEAR(curve.GetZone(3)->record.endX, 2.5, 0.02);

    // The idle update fits zone 0 to the last point.
    curve.X.data[3] = 4.0f;
    form->UpdateCurveZones();
    EXPECT_FLOAT_EQ(curve.GetZone(0)->record.endX, 4.0f);
}

// The idle update gives the playing cursors the tick's step divided by the curve's time
// scale; a time scale of 0, or one that gives a step that is no number, leaves them as they are.
TEST_F(CurveZones, TheIdleUpdateRescalesByTheTimeScale) {
    const struct {
        double timeScale;
        bool rescaled;
        double step;
    } rows[] = {
        {1.0, true, 0.001},
        {0.5, true, 0.002},
        {0.0, false, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), false, 0.0},
        {std::numeric_limits<double>::infinity(), false, 0.0},
        {std::numeric_limits<double>::denorm_min(), false, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.timeScale);
        std::vector<double> steps;
        curve.ownerCallback = [&](uint8_t kind, vParamCurve*, double value) {
            if (kind == vParamCurve::kSetBaseStepAndSpeed) steps.push_back(value);
        };
        curve.record.timeScale = row.timeScale;
        form->UpdateCurveZones();
        ASSERT_EQ(steps.size(), row.rescaled ? 1u : 0u);
        if (row.rescaled) {
            EXPECT_DOUBLE_EQ(steps[0], row.step);
        }
    }
    curve.ownerCallback = nullptr;
}

TEST_F(CurveZones, CurveModeMenus) {
    form->SetShownCurveZones(true, false);
    form->PreparePopup();
    EXPECT_FALSE(form->miCreateZone->Visible);
    EXPECT_FALSE(form->miDelZone->Visible);
    EXPECT_FALSE(form->miSetNextZone->Visible);
    EXPECT_TRUE(form->miSetLoopType->Visible);
    const vCZoneRecord before = curve.GetZone(2)->record;
    form->miLoopIsSustainClick(form->miLoopIsSustain);
    EXPECT_TRUE(form->miLoopIsSustain->Checked);
    EXPECT_EQ(curve.GetZone(2)->record.nextId, before.nextId);
    EXPECT_EQ(curve.GetZone(2)->record.loopType, before.loopType);
    EXPECT_EQ(std::string(form->GetNextZoneList(false).c_str()), "Sust.;None");
    EXPECT_EQ(std::string(form->GetLoopTypeList().c_str()), "0 No loop;1 Forward;2 Ping pong;3 CrossFade");
}

}  // namespace
