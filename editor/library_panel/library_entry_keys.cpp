// The list browser's commands on an entry, carried out by the main form: Ctrl+Enter adds the
// entry as an instrument, the numeric pad's plus adds it to the current instrument as a wave
// or profile, its minus replaces the current wave or profile; and "Open sf2,it,xm... bank"
// lists a bank file's instruments.
#include "controls/grids/v_string_grid.h"
#include "controls/charts/chart_ext.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/lists/list_texts.h"
#include "editor/main_form/main_form.h"
#include "editor/object_library/object_library_form.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/library/lib_joiner.h"
#include "instruments/model/instr.h"

namespace {

constexpr WORD kEnter = 13;
constexpr WORD kUp = 38;
constexpr WORD kDown = 40;
constexpr WORD kPadPlus = 107;
constexpr WORD kPadMinus = 109;

// Holds the repaints of the curve and wave editors' charts while a command changes what they
// show; each repaints once when the command is done.
class ChartHold {
public:
    ChartHold(TfrmCurveEd* curves, TfrmCurveEd* waves) : charts_{Chart(curves), Chart(waves)} {
        for (TCustomChart* chart : charts_)
            if (chart) chart->BeginUpdate();
    }
    ~ChartHold() {
        for (TCustomChart* chart : charts_)
            if (chart) chart->EndUpdate();
    }
    ChartHold(const ChartHold&) = delete;
    ChartHold& operator=(const ChartHold&) = delete;

private:
    static TCustomChart* Chart(TfrmCurveEd* editor) { return editor ? editor->chCurves : nullptr; }
    TCustomChart* charts_[2];
};
constexpr int kCtrl = 4;  // the shift bits of the browser's key event
constexpr int kLastProfile = 35;
constexpr int kLastWave = 127;

}  // namespace

void TfrmMain::ObjLibKeyCommand(TfrmObjLib* Sender, vObjGroup* group, vLibObjRec* entry, int shift, WORD& key,
                                int down) {
    if (!down || key == kUp || key == kDown || !entry || !Sampler) return;
    const ChartHold hold(CurveEd, WaveEd);
    const AnsiString path = group ? group->ResolvePath(entry->Path) : entry->Path;
    const bool profileEntry = LowerExtension(path) == ".qdip";
    // The wave and profile lists show this instrument: plus and minus change it and no other,
    // even when the bank selector has moved on without loading.
    vInstr* instr = GetShownInstr();
    vLibJoiner* hub = GetLibJoiner();
    unsigned char item = 0;

    if ((key == kEnter && (shift & kCtrl)) || (key == kPadPlus && !instr)) {
        if (LoadFileAsInstr(path, true)) SetInstrModified(true, true);
        if (Sender) Sender->SelectNextItem();
        sgIListMiscChanged(sgIList, item);
    } else if (key == kPadPlus) {
        if (hub) hub->ReleaseInstr(instr, Sampler, false);
        TTabSheet* page = profileEntry ? tsProfs : tsWavs;
        if (pcItems->ActivePage() != page) {
            pcItems->SetActivePage(page);
        } else if (profileEntry) {
            const int slot = instr->FreeProfileSlot();
            if (slot >= 0 && LoadProfileToSlot(slot, path, true, nullptr)) {
                SetInstrModified(true, true);
                sgPList->SetRow(slot + 1);
                sgPListMiscChanged(sgPList, item);
            }
        } else {
            const int slot = instr->FreeSampleSlot();
            if (slot >= 0 && LoadWaveToSlot(slot, path, true, nullptr)) {
                SetInstrModified(true, true);
                sgWList->SetRow(slot + 1);
                sgWListMiscChanged(sgWList, item);
            }
        }
        if (Sender) Sender->SelectNextItem();
        key = 0;
    } else if (key == kPadMinus && instr) {
        if (hub) hub->ReleaseInstr(instr, Sampler, false);
        if (profileEntry) {
            if (CurProf >= 0 && CurProf <= kLastProfile && LoadProfileToSlot(CurProf, path, true, nullptr))
                SetInstrModified(true, true);
        } else {
            if (CurWave >= 0 && CurWave <= kLastWave && LoadWaveToSlot(CurWave, path, true, nullptr))
                SetInstrModified(true, true);
        }
        key = 0;
    }
}

void TfrmMain::ObjLibOpenBank(TfrmObjLib*, AnsiString& text) {
    text = AnsiString();
    if (!Sampler || !dlgOpenLib->Execute()) return;
    Sampler->ImportFile(dlgOpenLib->FileName, 0, &text);
    // Every editor opened from now on shows this list.
    vLibJoiner* hub = GetLibJoiner();
    if (hub && !text.IsEmpty()) hub->SetSharedListText(text);
}
