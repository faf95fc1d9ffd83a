// Dragging instruments, waves and profiles from the three lists onto the list browser: each
// item is offered to be saved beside the file of the entry under the drop point, and the
// files written join the browser's current group at that row.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "controls/grids/v_string_grid.h"
#include "drop_proposal.h"
#include "editor/item_files/delayed_samples.h"
#include "editor/item_files/item_file_save.h"
#include "editor/item_files/profile_files.h"
#include "editor/main_form/main_form.h"
#include "editor/object_library/object_library_form.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"

namespace {

// The selected item indices of a list, top to bottom (the header row left out).
std::vector<int> SelectedItems(TVStringGrid* grid) {
    std::vector<int> items;
    const TGridRect selection = grid->Selection();
    for (int row = std::max(selection.Top, 1); row <= selection.Bottom; ++row) items.push_back(row - 1);
    return items;
}

// The dialog proposes the file's name in its folder.
void Propose(TSaveDialog* dialog, const AnsiString& proposal) {
    const std::string path = proposal.str();
    const size_t slash = path.find_last_of('\\');
    dialog->FileName = AnsiString(path.substr(slash + 1));
    if (dialog->InitialDir.IsEmpty()) dialog->InitialDir = AnsiString(path.substr(0, slash));
}

}  // namespace

void TfrmMain::HookListDrags() {
    for (TVStringGrid* grid : {sgIList, sgWList, sgPList})
        grid->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { sgWListMouseMove(s, sh, x, y); };
    ObjLib->sgOList->OnDragOver = [this](TObject* s, TObject* source, int x, int y, TDragState state, bool& accept) {
        ObjLibDragOver(s, source, x, y, state, accept);
    };
    ObjLib->sgOList->OnDragDrop = [this](TObject* s, TObject* source, int x, int y) { ObjLibDragDrop(s, source, x, y); };
    ObjLib->OnAcceptFile = [this](TfrmObjLib* s, const AnsiString& path, AnsiString& name, AnsiString& info,
                                  bool& accept, const TSearchRec& found) {
        DescribeLibraryItem(s, path, found, accept, info, name);
    };
}

void TfrmMain::sgWListMouseMove(TObject* Sender, TShiftState Shift, int, int) {
    auto* list = dynamic_cast<TVStringGrid*>(Sender);
    if (list && (Shift & ssLeft) && (Shift & ssCtrl)) list->BeginDrag(true, 3);
}

void TfrmMain::ObjLibDragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    if (Source == sgIList || Source == sgWList || Source == sgPList) Accept = true;
}

void TfrmMain::ObjLibDragDrop(TObject*, TObject* Source, int X, int Y) {
    if (Source != sgIList && Source != sgWList && Source != sgPList) return;
    int col = -1, row = -1;
    ObjLib->sgOList->MouseToCell(X, Y, col, row);
    vLibObjRec* entry = ObjLib->EntryAtRow(col, row);
    if (!entry || !ObjLib->Lib.Current) return;
    const AnsiString folder = DropTargetFolder(*ObjLib->Lib.Current, *entry);
    if (folder.IsEmpty()) return;  // a bare name: no folder to save beside

    // The items are those the lists showed when the drag began: after a restore while the drag
    // or one of the dialogs was up, no more is written.
    if (!AnswerStands("nothing was written")) return;
    // Only the names of files written join the list.
    std::vector<AnsiString> written;
    const auto notWritten = [&written] { return written.empty() ? "nothing was written" : "nothing more was written"; };
    for (TSaveDialog* dialog : {dlgSaveI, dlgSaveW, dlgSaveP}) dialog->InitialDir = AnsiString();
    if (Source == sgIList) {
        if (!Library() || !Sampler) return;
        const auto instrumentAt = [this](int program) {
            vInstrLibrary* library = Library();
            return library ? library->GetInstr(CurBank, program) : nullptr;
        };
        dlgSaveI->DefaultExt = "qdi";
        dlgSaveI->Filter = "Instrument file (*.qdi)|*.qdi";
        for (const int program : SelectedItems(sgIList)) {
            vInstr* instr = instrumentAt(program);
            // A file saved without its wave data would lose it: delayed samples are read first.
            if (!instr || !ReadDelayedSamples(*Sampler, *instr)) continue;
            Propose(dlgSaveI, DropProposal(folder, instr->GetName(), "qdi"));
            if (!dlgSaveI->Execute()) continue;
            if (!AnswerStands(notWritten())) break;
            if (instrumentAt(program) != instr || !ReadDelayedSamples(*Sampler, *instr)) continue;
            const AnsiString name = dlgSaveI->FileName;
            // A wave that does not hold its file is written only as the user says, after which
            // the instrument is looked for again.
            const bool may = MayWriteInstrTo(*Sampler, *instr, name);
            if (!AnswerStands(notWritten())) break;
            if (!may || instrumentAt(program) != instr || !ReadDelayedSamples(*Sampler, *instr)) continue;
            if (SaveItemFile(name, [instr](xFile& to) { return instr->SaveToFile(to, true) == 1; }))
                written.push_back(name);
        }
    } else if (Source == sgWList) {
        if (!GetShownInstr()) return;
        for (const int index : SelectedItems(sgWList)) {
            vInstr* instr = GetShownInstr();
            vSample* sample = instr && index < instr->sampleTable.count ? instr->GetSample(index) : nullptr;
            if (!sample) continue;
            Propose(dlgSaveW, DropProposal(folder, sample->GetName(), "qdis"));
            if (SaveWaveDialog(sample)) written.push_back(dlgSaveW->FileName);
            else if (!ListedModelStands()) break;  // the dialog's answer said so
        }
    } else {
        if (!GetShownInstr()) return;
        const auto profileAt = [this](int index) {
            vInstr* instr = GetShownInstr();
            return instr && index < instr->profileTable.count ? instr->GetProfile(index) : nullptr;
        };
        dlgSaveP->DefaultExt = "qdip";
        dlgSaveP->Filter = "Profile file (*.qdip)|*.qdip";
        for (const int index : SelectedItems(sgPList)) {
            vProf* profile = profileAt(index);
            if (!profile) continue;
            Propose(dlgSaveP, DropProposal(folder, GetProfileName(profile), "qdip"));
            if (!dlgSaveP->Execute()) continue;
            if (!AnswerStands(notWritten())) break;
            if (profileAt(index) != profile) continue;
            if (SaveItemFile(dlgSaveP->FileName, [profile](xFile& to) { return WriteProfileFile(*profile, to) == 1; }))
                written.push_back(dlgSaveP->FileName);
        }
    }
    if (!written.empty()) ObjLib->AddFiles(row, written);
}
