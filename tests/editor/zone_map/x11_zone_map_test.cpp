// The zone map in the editor's window of a real X server, dragged through XTest as a hand
// drags: a zone's edge grabbed at the press is what the drag moves until the release, however
// far each motion goes and wherever the pointer passes meanwhile.
#include <algorithm>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/grids/v_string_grid.h"
#include "editor/drag_items/x11_pointer.h"
#include "editor/form_point.h"
#include "editor/main_form/main_form.h"
#include "editor/x11_played_editor.h"
#include "editor/zone_map/ws_pat.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample.h"
#include "platform/chart/chart.h"

namespace {

struct ZoneRanges {
    int keyLow, keyHigh, velocityLow, velocityHigh;
};

// One wave in an instance whose editor is open in the X server.
class X11ZoneMap : public X11PlayedEditor {
protected:
    void SetUp() override {
        X11PlayedEditor::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sample = playing->AddSine();
        ASSERT_TRUE(OpenEditor());
    }
    // The wave's ranges shown on the zone map, and its zone selected with a double click.
    bool Show(const ZoneRanges& r) {
        sample->header.keyLow = static_cast<uint8_t>(r.keyLow);
        sample->header.keyHigh = static_cast<uint8_t>(r.keyHigh);
        sample->header.velocityLow = static_cast<uint8_t>(r.velocityLow);
        sample->header.velocityHigh = static_cast<uint8_t>(r.velocityHigh);
        TfrmMain* form = editor->Form();
        form->sgIList->SetRow(1);
        form->ShowInstrument(0, true);
        const POINT body = At((r.keyLow + r.keyHigh + 1) / 2.0, (r.velocityLow + r.velocityHigh) / 2.0);
        host.Click(body.x, body.y, true);
        return IdleUntil([form] { return form->Pats.GetCount() == 1 && form->Pats[0]->IsSelected(); });
    }
    // The wave's ranges in the bank the instance saves, read back by another instance.
    ZoneRanges SavedRanges() const {
        void* data = nullptr;
        const VstInt32 size = playing->sampler.getChunk(&data, false);
        vSampler reloaded;
        reloaded.setChunk(data, size, false);
        const vInstr* instr = reloaded.ownLibrary->GetInstr(0, 0);
        const vSample* saved = instr ? instr->GetSample(0) : nullptr;
        if (!saved) return {-1, -1, -1, -1};
        const vSampleHeader& h = saved->header;
        return {h.keyLow, h.keyHigh, h.velocityLow, h.velocityHigh};
    }
    // A point of the zone map at a key and a velocity, in the editor window's coordinates.
    POINT At(double key, double velocity) const {
        TChartExt* chart = editor->Form()->chA;
        return InForm(chart, chart->BottomAxis()->CalcPosValue(key), chart->LeftAxis()->CalcPosValue(velocity));
    }

    vSample* sample = nullptr;  // the instrument's one wave
};

// The top edge of a zone over keys 48..61 and velocities 0..63 pressed, dragged down to
// velocity 40 and, in one case, on sideways past the zone's right edge, in motions of one pixel
// or of six (a hand's usual speed): only the top edge moves, and only with the pointer's height.
TEST_F(X11ZoneMap, AnEdgeGrabbedAtThePressIsWhatTheDragMoves) {
    const struct {
        const char* what;
        int step;           // pixels per motion
        double sidewaysTo;  // the key the pointer goes on to at velocity 40; 0: none
    } cases[] = {
        {"down in 1-px motions", 1, 0},
        {"down in 6-px motions", 6, 0},
        {"down, then sideways past the right edge, in 1-px motions", 1, 75},
    };
    X11Pointer pointer(host.Parent());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Show({48, 61, 0, 63})) << "the double click selected the wave's zone";
        TfrmMain* form = editor->Form();
        std::vector<POINT> path = {At(54.5, 63), At(54.5, 40)};
        if (c.sidewaysTo > 0) path.push_back(At(c.sidewaysTo, 40));
        pointer.MoveTo(path[0].x, path[0].y);
        pointer.Button(true);
        ASSERT_TRUE(IdleUntil([&] { return form->SizePat != nullptr; })) << "the press grabbed an edge";
        for (size_t leg = 1; leg < path.size(); ++leg) {
            POINT at = path[leg - 1];
            const POINT to = path[leg];
            while (at.x != to.x || at.y != to.y) {
                at.x += std::clamp(to.x - at.x, -c.step, c.step);
                at.y += std::clamp(to.y - at.y, -c.step, c.step);
                pointer.MoveTo(at.x, at.y);
            }
        }
        pointer.Button(false);
        ASSERT_TRUE(IdleUntil([&] { return form->SizePat == nullptr; })) << "the release came";
        const ZoneRanges r = SavedRanges();
        EXPECT_EQ(r.keyLow, 48);
        EXPECT_EQ(r.keyHigh, 61);
        EXPECT_EQ(r.velocityLow, 0);
        EXPECT_NEAR(r.velocityHigh, 40, 1) << "the top edge went with the pointer";
    }
}

}  // namespace
