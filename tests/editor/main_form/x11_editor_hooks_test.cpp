// The editor opened in a real X server on its plug-in object: what the window lets go of when
// the engine takes the model away (a bank the host loads, the start-up path loaded again), and
// the list browser's plus key typed through XTest after the bank selector moved on.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/form_fixture.h"
#include "editor/form_point.h"
#include "editor/object_library/object_library_form.h"
#include "editor/veditor.h"
#include "editor/zone_map/ws_pat.h"
#include "editor/drag_items/x11_pointer.h"
#include "platform/chart/chart.h"
#include "engine/host_interface/editor_factory.h"
#include "x11_host.h"

namespace {

AEffEditor* MakeEditor(AudioEffect* effect) { return new vEditor(effect); }

// A cell's centre in the form's coordinates, which are the editor window's.
POINT CellCentre(TVStringGrid* grid, int col, int row) {
    const TRect cell = grid->CellRect(col, row);
    return InForm(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
}

class X11EditorHooks : public testing::Test {
protected:
    void SetUp() override {
        if (!host.Available()) {
            if (std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
            GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
        }
        InstallEditorFactory(MakeEditor);
        sampler = std::make_unique<vSampler>();
        sampler->hardSet = HardSetRecord{};
        piano = Place(0, 0, "Piano");
    }
    void TearDown() override {
        sampler.reset();
        InstallEditorFactory(nullptr);
    }
    vInstr* Place(int bank, int program, const char* name) {
        auto* instr = new vInstr(sampler.get());
        instr->GetOrCreateProfile(0, "main");
        instr->SetName(name);
        sampler->ownLibrary->AddInstr(instr);
        sampler->ownLibrary->PlaceInstr(instr, bank, program);
        return instr;
    }
    TfrmMain* OpenEditor() {
        editor = dynamic_cast<vEditor*>(sampler->editor);
        if (!editor || !editor->open(host.Parent())) return nullptr;
        IdleUntil([] { return false; }, 20);
        return editor->Form();
    }
    bool IdleUntil(const std::function<bool()>& done, int rounds = 200) {
        for (int i = 0; i < rounds && !done(); ++i) {
            editor->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    X11Host host;
    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir files;
    MessageBoxScript boxes;
    std::unique_ptr<vSampler> sampler;
    vInstr* piano = nullptr;
    vEditor* editor = nullptr;
};

// The host loads a bank while the curve editor shows a curve of an instrument the bank
// replaces: the editor lets go of it before the instrument is freed, and shows the new
// instrument's curve at the next idle call.
TEST_F(X11EditorHooks, ABankTheHostLoadsEmptiesTheCurveEditorBeforeTheInstrumentGoes) {
    piano->GetOrCreateProfile(1, "soft");
    void* data = nullptr;
    const VstInt32 size = sampler->getChunk(&data, false);
    const std::vector<char> bank(static_cast<char*>(data), static_cast<char*>(data) + size);
    TfrmMain* form = OpenEditor();
    ASSERT_NE(form, nullptr);
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    form->sgPList->SetRow(2);
    unsigned char item = 0;
    form->sgPListMiscChanged(form->sgPList, item);
    ASSERT_EQ(form->CurProf, 1);
    ASSERT_TRUE(piano->OwnsCurve(form->CurveEd->Curve));

    sampler->setChunk(const_cast<char*>(bank.data()), size, false);
    vInstr* loaded = sampler->ownLibrary->GetInstr(0, 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(form->CurveEd->Curve, nullptr);
    form->CurveEd->chCurves->Repaint();
    EXPECT_TRUE(IdleUntil([&] { return loaded->OwnsCurve(form->CurveEd->Curve); }));
    editor->close();
}

// The host restores the bank on a thread of its own while the editor shows the instrument the
// bank replaces. At its next call the editor shows the restored instrument: its zones stand for
// the restored waves, and a zone dragged through the window moves the restored wave.
TEST_F(X11EditorHooks, ABankRestoredOnAnotherThreadIsWhatTheZoneMapShowsAndDrags) {
    for (int i = 0; i < 2; ++i) {
        const std::string wave = files.file("w" + std::to_string(i) + ".wav");
        editor_testing::WriteWave(wave, 300);
        vSample* sample = piano->LoadWave(i, wave.c_str(), nullptr, nullptr, 0);
        ASSERT_NE(sample, nullptr);
        sample->header.keyLow = static_cast<uint8_t>(60 * i);
        sample->header.keyHigh = static_cast<uint8_t>(60 * i + 59);
    }
    void* data = nullptr;
    const VstInt32 size = sampler->getChunk(&data, false);
    std::vector<char> bank(static_cast<char*>(data), static_cast<char*>(data) + size);
    TfrmMain* form = OpenEditor();
    ASSERT_NE(form, nullptr);
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    ASSERT_EQ(form->Pats.GetCount(), 2);

    std::thread([&] { sampler->setChunk(bank.data(), size, false); }).join();
    vInstr* restored = sampler->ownLibrary->GetInstr(0, 0);
    ASSERT_NE(restored, nullptr);
    ASSERT_NE(restored, piano);
    piano = nullptr;
    ASSERT_TRUE(IdleUntil([&] {
        return form->Pats.GetCount() == 2 && form->Pats[0]->Sample == restored->GetSample(0) &&
               form->Pats[1]->Sample == restored->GetSample(1);
    })) << "the zone map shows the restored waves";

    TChartExt* chart = form->chA;
    const auto [x, y] = InForm(chart, 0, chart->LeftAxis()->CalcPosValue(64));
    X11Pointer pointer(host.Parent());
    ASSERT_TRUE(pointer.Available());
    pointer.MoveTo(x + chart->BottomAxis()->CalcPosValue(20.25), y);
    IdleUntil([] { return false; }, 5);
    pointer.Button(true);
    IdleUntil([] { return false; }, 5);
    pointer.MoveTo(x + chart->BottomAxis()->CalcPosValue(30.75), y);
    IdleUntil([] { return false; }, 5);
    pointer.Button(false);
    // About ten keys on, as far as the pixels of the zone map's keys allow.
    const vSampleHeader& dragged = restored->GetSample(0)->header;
    EXPECT_TRUE(IdleUntil([&] { return dragged.keyLow >= 9; })) << int{dragged.keyLow};
    EXPECT_LE(int{dragged.keyLow}, 11);
    EXPECT_EQ(dragged.keyHigh - dragged.keyLow, 59);
    editor->close();
}

// Loading the start-up path again takes the zone map's active zone rectangle away first,
// whether the path is empty or names a file that does not load.
TEST_F(X11EditorHooks, LoadingTheStartupPathAgainDropsTheActiveZoneRectangle) {
    const std::string wave = files.file("w.wav");
    editor_testing::WriteWave(wave, 300);
    ASSERT_NE(piano->LoadWave(0, wave.c_str(), nullptr, nullptr, 0), nullptr);
    TfrmMain* form = OpenEditor();
    ASSERT_NE(form, nullptr);
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    ASSERT_GT(form->Pats.GetCount(), 0);
    for (const std::string& path : {std::string(), files.file("missing.sf2")}) {
        SCOPED_TRACE(path);
        form->SetActivePat(form->Pats[0]);
        std::snprintf(sampler->pathBlock.path, sizeof sampler->pathBlock.path, "%s", path.c_str());
        sampler->LoadStartupPath();
        EXPECT_EQ(form->ActivePat, nullptr);
    }
    EXPECT_EQ(sampler->ownLibrary->GetInstr(0, 0), piano);
    editor->close();
}

// "Auto load instrument to editor" off: the Right key moves the instrument list to bank 1,
// whose first instrument has no wave, while the lists still show Piano. Keypad plus on a
// browser entry adds the entry to Piano as a new wave; its first wave and the other
// instrument stay as they were.
TEST_F(X11EditorHooks, KeypadPlusAfterABankSwitchAddsToTheShownInstrument) {
    const std::string first = files.file("first.wav"), added = files.file("added.wav");
    editor_testing::WriteWave(first, 300);
    editor_testing::WriteWave(added, 100);
    vSample* kept = piano->LoadWave(0, first.c_str(), nullptr, nullptr, 0);
    ASSERT_NE(kept, nullptr);
    vInstr* other = Place(1, 0, "Other");
    TfrmMain* form = OpenEditor();
    ASSERT_NE(form, nullptr);
    form->cbAutoloadToEditor->SetChecked(false);
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    form->sbShowLoaderClick(nullptr);
    form->ObjLib->OpenList(AnsiString(("<GRP name=\"g\">\nadded*i*" + added + "***1\n</GRP>\n").c_str()), false);
    form->ObjLib->SelectRows(0, 1);
    IdleUntil([] { return false; }, 20);

    const POINT pianoRow = CellCentre(form->sgIList, 1, 1);
    host.Click(pianoRow.x, pianoRow.y);
    IdleUntil([&] { return form->sgIList->Focused(); });
    host.Key("Right");
    ASSERT_TRUE(IdleUntil([&] { return form->cbBankSel->ItemIndex() == 1; }));
    ASSERT_EQ(form->GetShownInstr(), piano);
    const POINT entry = CellCentre(form->ObjLib->sgOList, 1, 1);
    host.Click(entry.x, entry.y);
    IdleUntil([&] { return form->ObjLib->sgOList->Focused(); });
    host.Key("KP_Add");
    EXPECT_TRUE(IdleUntil([&] { return piano->samples.GetCount() == 2; })) << piano->samples.GetCount();
    EXPECT_EQ(piano->GetSample(0), kept);
    EXPECT_EQ(kept->GetLength(), 300);
    ASSERT_NE(piano->GetSample(1), nullptr);
    EXPECT_EQ(piano->GetSample(1)->GetLength(), 100);
    EXPECT_EQ(other->samples.GetCount(), 0);
    editor->close();
}

}  // namespace
