// The library panel's disk commands: clearing the instruments, loading a bank or module file,
// opening (or creating) a folder library, turning a disk library into one kept in memory, and
// reading the wave data the current instrument has not read yet.
#include "editor/item_files/delayed_samples.h"
#include "editor/main_form/main_core.h"
#include "editor/main_form/main_form.h"
#include "editor/settings/path_field.h"
#include "engine/host_interface/plugin_path.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "platform/vcl/forms/dialogs_folder.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/windows/windows_model.h"
#include "storage/files/file_system.h"
#include "storage/system/message_boxes.h"

namespace {

int SelectStartFolder(HWND dialog, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED && data) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

// The folder dialog with its edit box: the folder chosen or typed, which need not exist yet;
// empty when cancelled.
AnsiString ChooseLibraryFolder(const AnsiString& start) {
    BROWSEINFOA info{};
    char displayName[MAX_PATH] = {};
    info.hwndOwner = Application->Handle;
    info.pszDisplayName = displayName;
    info.lpszTitle = "Locate disk based library root folder";
    info.ulFlags = BIF_SHAREABLE | BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_STATUSTEXT;
    info.lpfn = SelectStartFolder;
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (!item) return AnsiString();
    char path[MAX_PATH] = {};
    const bool named = SHGetPathFromIDListA(item, path);
    CoTaskMemFree(item);
    return named ? AnsiString(path) : AnsiString();
}

class HourGlass {
public:
    HourGlass() { Screen->SetCursor(crHourGlass); }
    ~HourGlass() { Screen->SetCursor(crDefault); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

}  // namespace

void TfrmMain::miOpenExtBankClick(TObject*) {
    const TPoint at = Mouse->CursorPos();
    miDiskMenu->Popup(at.X, at.Y);
}

void TfrmMain::sbClearLoadingsClick(TObject*) {
    if (!Sampler || !AskYesNo("Sure to delete all loaded instruments ?", "Stop") ||
        !AnswerStands("nothing was deleted"))
        return;
    Sampler->ClearLibrary(true, true);
    cbBankSelChange(this);
    Sampler->editorRefresh = true;
}

void TfrmMain::Loaddiskbank1Click(TObject*) {
    if (!Sampler || !dlgOpenLib->Execute()) return;
    const AnsiString fileName = dlgOpenLib->FileName;
    if (!AskYesNo("Sure to load all instruments from library " + fileName +
                      " ?\nAll current presets of this plugin will be lost.",
                  "Stop") ||
        !AnswerStands("nothing was loaded"))
        return;
    // A name the path field cannot hold is refused before anything is closed.
    char path[vLibraryPathBlock::kPathBytes];
    if (!CopyPathField(path, fileName)) return;
    if (Core) Core->Updating = 1;
    Sampler->CloseLibrary(true);
    Sampler->SetLibraryPath(path);
    Sampler->LoadStartupPath();
    Sampler->editorRefresh = true;
    cbBankSelChange(this);
}

void TfrmMain::Opendiskbasedlibrary1Click(TObject*) {
    if (!Sampler) return;
    AnsiString start = ExpandPluginPath(Sampler->LibraryPath());
    if (start.IsEmpty()) {
        start = PluginFolder() + "\\iLib";
        if (!TolvS::DirExists(qx(start))) ForceDirs(qx(start));
    }
    const AnsiString folder = ChooseLibraryFolder(start);
    if (folder.IsEmpty()) return;
    char path[vLibraryPathBlock::kPathBytes];
    if (!CopyPathField(path, CollapsePluginPath(folder))) return;
    if (!TolvS::DirExists(qx(folder)) && !AskYesNo("Create new library ?\r" + folder, "Stop")) return;
    // It takes the place of the library the lists showed.
    if (!AnswerStands("nothing was opened")) return;
    if (!TolvS::DirExists(qx(folder))) ForceDirs(qx(folder));
    HourGlass busy;
    if (Core) Core->Updating = 1;
    // A folder it could not list leaves the library as it was, and the box says why.
    const bool opened = Sampler->OpenStartupPath(path);
    Sampler->editorRefresh = true;
    cbBankSelChange(this);
    if (!opened) StopMessage(Sampler->statusText.ToAnsiString(), "Stop");
}

void TfrmMain::ConvertalldiskbasedinstrumentsMemorybased1Click(TObject*) {
    if (!Sampler || !AskYesNo("Sure to convert Disk bank to the Memory based bank ?\n"
                              "Saving of big banks with a song file can take very long time...",
                              "Stop"))
        return;
    const bool folder = IsFolderLibrary();
    const bool removeUnused = folder && AskYesNo("Remove all unused instruments (not fully loaded) ?", "Stop");
    if (!AnswerStands("nothing was converted")) return;
    if (folder) {
        // A wave that does not hold its file's whole present content keeps the library on disk,
        // where its file is; with Yes, only waves never read are dropped, and only then.
        if (!LibraryHoldsItsFiles(*Sampler, !removeUnused)) return;
        if (removeUnused) Sampler->RemoveUnusedInstr();
        Sampler->diskLibrary = false;
    }
    // The instruments now travel in the host's project.
    Sampler->SetLibraryPath(AnsiString());
    cbBankSelChange(this);
    Sampler->editorRefresh = true;
}

void TfrmMain::miLoadDelayedInstrClick(TObject*) {
    vInstr* instr = GetCurrentInstr();
    if (!instr || !Sampler) return;
    // A wave whose file does not read whole is reported, and the rest stay unread.
    ReadDelayedSamples(*Sampler, *instr);
    ShowInstrument(CurInstr, true);
}
