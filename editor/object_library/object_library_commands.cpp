// The list browser's commands: lists, groups, adding files and folders, dialogs.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "controls/folders/folder_browser.h"
#include "editor/item_files/item_file_save.h"
#include "object_library_form.h"
#include "platform/text/paths.h"
#include "platform/vcl/files_and_dates/find_files.h"
#include "storage/files/file_system.h"
#include "storage/files/wildcards.h"
#include "storage/system/message_boxes.h"
#include "storage/texts/vformat.h"

namespace {

// The hourglass for the life of the object.
class BusyCursor {
public:
    BusyCursor() { Screen->SetCursor(crHourGlass); }
    // The end sets the default cursor, not the one shown before, so a BusyCursor nested in another
    // would end the hourglass for both.
    ~BusyCursor() { Screen->SetCursor(crDefault); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Turns a menu caption into a window title: "&Add" becomes "Add". A doubled ampersand goes too,
// since each one is dropped.
AnsiString WithoutAmpersands(const AnsiString& caption) {
    std::string text;
    for (char c : caption.str())
        if (c != '&') text += c;
    return AnsiString(text);
}

// Whether a file name matches one of the masks, case not counting (KICK.WAV for *.wav), as
// the folders these lists were made on compare names.
bool MatchesAnyMask(const AnsiString& name, const TStringList& masks) {
    // Both the name and the mask are lowered, because the wildcard match is given plain text on
    // either side; lowering one alone would lose KICK.WAV for *.wav.
    const AnsiString lower = name.LowerCase();
    for (int i = 0; i < masks.Count(); ++i)
        if (WildcardMatchText(lower, masks.Strings(i).LowerCase(), '*', '?')) return true;
    return false;
}

// What a folder add passed over, in one box after the add: each entry with why, the first
// ten named.
void ReportSkipped(const AnsiString& folder, const std::vector<vListFailure>& skipped) {
    if (skipped.empty()) return;
    constexpr size_t kNamed = 10;
    AnsiString text = "Not added from " + folder + ":";
    // With 12 entries skipped, the loop names ten and the line after it adds "(and 2 more)".
    for (size_t i = 0; i < skipped.size() && i < kNamed; ++i) {
        const vListFailure& s = skipped[i];
        text = text + "\n" + s.folder + " - " +
               (s.error == EILSEQ ? AnsiString("the name cannot be kept in a list (characters the code page lacks)")
                                  : "the folder could not be read: " + AnsiString(std::strerror(s.error)));
    }
    if (skipped.size() > kNamed) text = text + "\n(and " + AnsiString(std::to_string(skipped.size() - kNamed).c_str()) + " more)";
    WarnMessage(text, "Warning");
}

}  // namespace

// Lists

void TfrmObjLib::OpenList(const AnsiString& source, bool asFileName) {
    // source is a file name or the text of a list itself. A list loaded from text ends with an
    // empty file name, so SaveIfModified leaves it alone until the user has saved it under a name.
    if (asFileName) {
        Lib.LoadFromFile(source, false);
    } else {
        Lib.LoadFrom(source, false);
        Lib.FileName = AnsiString();
    }
    // The refusal to replace an unreadable file held for the list shown before; the new list may
    // ask again.
    replaceDeclined_ = false;
    FillGroupList();
    sgGList->SetRow(0);
    GroupSelected();
    RefreshAll();
    // Comes last, so that the title and the save button show the freshly loaded list as unchanged.
    SetModified(false);
}

void TfrmObjLib::ProcessPendingSave() {
    // With nothing of its own to save, the browser uses the call to pick up what others wrote to
    // the list file.
    if (!SavePending) {
        FollowListFile();
        return;
    }
    // Once the user has declined to replace an unreadable file, later changes do not bring the
    // question back here; the save button still asks, as it calls SaveIfModified directly. The
    // pending mark is cleared either way, so one change leads to one attempt.
    if (!replaceDeclined_) SaveIfModified();
    SavePending = false;
}

void TfrmObjLib::FollowListFile() {
    // Not while a cell is edited, nor over changes of this browser's own.
    if (Lib.FileName.IsEmpty() || Lib.Modified || sgGList->EditorMode() || sgOList->EditorMode()) return;
    // FileChanged is asked only when FileLooksChanged already says yes, and the list is loaded
    // again only when both do.
    if (Lib.FileLooksChanged() && Lib.FileChanged()) ShowListFileAgain();
}

void TfrmObjLib::ShowListFileAgain() {
    // The rows are noted before the load, because refilling the grids moves them. They are plain
    // row numbers, not names: if a group was inserted above, the same row now shows another group.
    const int groupRow = sgGList->Row();
    const int entryRow = sgOList->Row();
    // The filter or search in use stays.
    const AnsiString nameMask = Lib.NameMask, markMask = Lib.MarkMask, infoMask = Lib.InfoMask;
    const AnsiString search = Lib.SearchText;
    Lib.LoadFromFile(Lib.FileName, false);
    Lib.NameMask = nameMask;
    Lib.MarkMask = markMask;
    Lib.InfoMask = infoMask;
    Lib.SearchText = search;
    FillGroupList();
    // Must follow FillGroupList, as it checks the rows against the new row count and falls back to
    // the first group or entry where the old row no longer exists.
    SelectRows(groupRow, entryRow);
    SetModified(false);
}

// Writes the list back to its own file, in this order: nothing to do without a name or a change,
// then the question for a file that could not be read, then the check for a foreign change, and
// only then the save. Moving the save ahead of either check would overwrite a list the user has
// not seen.
void TfrmObjLib::SaveIfModified() {
    if (Lib.FileName.IsEmpty() || !Lib.Modified) return;
    // A copy, because the list is loaded again below while the messages still need the name.
    const AnsiString fileName = Lib.FileName;
    if (Lib.FileUnread) {
        replaceDeclined_ = !AskYesNo("The list file " + fileName + " could not be read.\nReplace it with this list ?",
                                     "Warning");
        if (replaceDeclined_) return;
    }
    if (Lib.FileChanged()) {
        // Another editor wrote the file since this one read it: its list is not written over.
        ShowListFileAgain();
        WarnMessage("The list " + fileName +
                        " was changed in another editor.\nThe change made here is not saved; the list is shown as "
                        "it is now.",
                    "Warning");
        return;
    }
    // errno is read straight after the failed save, before another call can change it.
    if (!Lib.SaveTo(fileName)) {
        WarnMessage(FailedSaveText(fileName, errno), "Warning");
        SetModified(true);
        // Must come after SetModified(true), which sets SavePending again through UpdateTitle.
        // Left set, it would repeat the same warning at each ProcessPendingSave; the change stays
        // marked, and the next one tries again.
        SavePending = false;
        return;
    }
    SetModified(false);
}

void TfrmObjLib::miClearAllClick(TObject*) {
    if (!AskYesNo("Create new list ? ", "Stop")) return;
    Lib.Clear();
    // Without a file name the emptied list cannot be written over the file it came from; the save
    // button will ask for a new name.
    Lib.FileName = Lib.Folder = AnsiString();
    Lib.Modified = false;
    replaceDeclined_ = false;
    RefreshAll();
}

void TfrmObjLib::miOpenListClick(TObject*) {
    SetupOpenDialog(dlgOpenList, 1);
    if (!dlgOpenList->Execute()) return;
    BusyCursor busy;
    OpenList(dlgOpenList->FileName, true);
}

void TfrmObjLib::miOpenBankClick(TObject*) {
    if (!OnOpenBank) return;
    AnsiString text;
    OnOpenBank(this, text);
    // The handler hands back the text of a list, not a file name; empty text leaves the present
    // list as it is.
    if (text.IsEmpty()) return;
    BusyCursor busy;
    OpenList(text, false);
    if (scbOList->CanFocus()) scbOList->SetFocus();
}

void TfrmObjLib::miSaveAsClick(TObject*) {
    SetupSaveDialog(dlgSaveList, 0);
    if (!dlgSaveList->Execute()) return;
    BusyCursor busy;
    const AnsiString fileName = dlgSaveList->FileName;
    const bool saved = Lib.SaveTo(fileName);
    if (!saved) WarnMessage(FailedSaveText(fileName, errno), "Warning");
    UpdateTitle();
    SetModified(!saved);
    if (!saved) SavePending = false;  // the failure was told; the next change tries again
}

void TfrmObjLib::sbSaveButtonPress(TObject* Sender) {
    // A list with a name is saved without a dialog, and only if it was changed; one without a name
    // goes through the save dialog.
    if (!Lib.FileName.IsEmpty()) SaveIfModified();
    else miSaveAsClick(Sender);
}

// Kinds 0 and 1 set the dialog up for list files, kind 2 for the files that Masks describes. Kind
// 2 without masks, like another kind, leaves the dialog as it was.
void TfrmObjLib::SetupOpenDialog(TOpenDialog* dialog, int kind) {
    if (kind == 0 || kind == 1) {
        dialog->DefaultExt = ListExt;
        dialog->Filter = "List files(*." + ListExt + ")|*." + ListExt;
    } else if (kind == 2 && Masks.Count() > 0) {
        std::string first = Masks.Strings(0).str();
        // Cuts the leading stars and dots, so "*.wav" gives the extension "wav"; a mask of nothing
        // else, such as "*.*", gives an empty one.
        first.erase(0, first.find_first_not_of("*."));
        dialog->DefaultExt = AnsiString(first);
        std::string joined;
        for (int i = 0; i < Masks.Count(); ++i) joined += (i ? ";" : "") + Masks.Strings(i).str();
        std::string filter = FilesTitle.str() + "(" + joined + ")|" + joined;
        // After the joint entry each mask gets its own: masks *.wav and *.aif with the title
        // Sounds give "Sounds(*.wav;*.aif)|*.wav;*.aif|*.wav|*.wav|*.aif|*.aif".
        for (int i = 0; i < Masks.Count(); ++i) filter += "|" + Masks.Strings(i).str() + "|" + Masks.Strings(i).str();
        dialog->Filter = AnsiString(filter);
    }
}

// Groups

void TfrmObjLib::miAddGroupClick(TObject*) {
    Lib.AddGroup(Lib.MakeGroupName("New "));
    FillGroupList();
    // Selects the last row, so it relies on AddGroup appending the group; GroupSelected then makes
    // that row's group the current one, which EnsureGroup counts on.
    sgGList->SetRow(sgGList->RowCount() - 1);
    GroupSelected();
    SetModified(true);
}

// Called before files are added, since AcceptFile stores entries in the current group only.
void TfrmObjLib::EnsureGroup() {
    if (!Lib.Current) miAddGroupClick(nullptr);
}

void TfrmObjLib::OpenCellEditor(TVStringGrid* grid) {
    grid->SetEditorMode(true);
}

void TfrmObjLib::BeginGroupNameEdit() {
    EnsureGroup();
    sgGList->SetCol(0);
    OpenCellEditor(sgGList);
    // The list counts as changed as soon as the editor opens, before a letter is typed.
    SetModified(true);
}

void TfrmObjLib::miEditnameClick(TObject*) { BeginGroupNameEdit(); }

void TfrmObjLib::miDelSelGrpsClick(TObject*) {
    if (!AskYesNoRed("Delete selected groups ?", "Stop")) return;
    const TGridRect selection = sgGList->Selection();
    // The names are collected first and each group is looked up again by name, so deleting one
    // group does not shift the rows of those still to go.
    std::vector<AnsiString> names;
    for (int row = selection.Top; row <= selection.Bottom; ++row)
        if (row >= 0 && row < sgGList->RowCount()) names.push_back(sgGList->GetCell(0, row));
    for (const AnsiString& groupName : names) {
        vObjGroup* group = Lib.FindGroup(groupName);
        if (!group) continue;
        // Cleared before the deletion, so that Lib.Current never points to a group that is gone.
        if (group == Lib.Current) Lib.Current = nullptr;
        Lib.Groups.SetCursor(nullptr);
        for (auto* node = Lib.Groups.head; node; node = node->next)
            if (node->item == group) {
                Lib.Groups.SetCursor(node);
                Lib.Groups.DeleteCurrent(true);
                // The loop must end here: its node was just deleted, and stepping on would read
                // node->next from it.
                break;
            }
    }
    UpdateTitle();
    FillGroupList();
    FillEntryList(false);
    SetModified(true);
}

// Moves the selected group one place, by being -1 or 1. The swap takes the upper of the two nodes
// and its direct neighbour: row 3 with by -1 gives other 2, and nodes 2 and 3 trade items. A
// larger step would swap the wrong pair.
void TfrmObjLib::MoveGroup(int by) {
    const int row = sgGList->Row();
    const int other = row + by;
    if (row < 0 || row >= Lib.Groups.count || other < 0 || other >= Lib.Groups.count) return;
    auto* a = Lib.Groups.head;
    for (int i = 0; i < std::min(row, other); ++i) a = a->next;
    std::swap(a->item, a->next->item);
    // The items were swapped behind the list's back, so its index cache must not be used further.
    Lib.Groups.ResetIndexCache();
    FillGroupList();
    sgGList->SetRow(other);
    SetModified(true);
}

void TfrmObjLib::miClearThisGroupClick(TObject*) {
    if (!Lib.Current) return;
    if (!AskYesNo("Clear object list in group '" + Lib.Current->name + "' ?", "Stop")) return;
    // Shown holds pointers to the entries of this group, so it is emptied before they are deleted.
    Shown.clear();
    Lib.Current->Items.DeleteAll();
    FillEntryList(false);
    SetModified(true);
}

// Adding files

void TfrmObjLib::DefaultFileInfo(TfrmObjLib*, const AnsiString&, AnsiString& name, AnsiString& info, bool& accept,
                                 const TSearchRec& found) {
    name = found.Name;
    // Whole kilobytes, rounded down: 1500 bytes give "1 Kb", and a file under 1024 bytes gives "0
    // Kb".
    info = AnsiString(std::to_string(found.Size / 1024) + " Kb");
    accept = true;
}

// Returns false only for a file whose name or texts cannot be kept in a list, which the callers
// collect for ReportRefused. A file that is not found or that the handler turns down returns true
// and is passed over silently.
bool TfrmObjLib::AcceptFile(const AnsiString& path, const TSearchRec* found) {
    TSearchRec own;
    if (!found) {
        if (FindFirst(path, faAnyFile, own) != 0) return true;
        FindClose(own);
        found = &own;
    }
    // A name the list's code page cannot spell ("?" stands for its other characters) names no
    // file once stored.
    if (!std::ifstream(winpath::ForOpening(path.str()), std::ios::binary)) return false;
    // A name holding a list separator would be read back as other entries.
    const auto unlistable = [](const AnsiString& text) { return !vObjLib::FitsEntryField(text); };
    if (unlistable(path)) return false;
    if (!OnAcceptFile || !Lib.Current) return true;
    AnsiString name, info;
    // Starts as false, so a handler that does not set it adds nothing.
    bool accept = false;
    OnAcceptFile(this, path, name, info, accept, *found);
    // The handler may have made up its own name and info, so these are checked for separators just
    // as the path was.
    if (accept && (unlistable(name) || unlistable(info))) return false;
    if (accept) Lib.Current->AddFile(name, path, info, "");
    return true;
}

void TfrmObjLib::ReportRefused(const std::vector<AnsiString>& refused) {
    if (refused.empty()) return;
    // Names the first path and counts the rest: three refused paths show one and "(and 2 more)".
    WarnMessage("Not added, the file name cannot be kept in a list: " + refused.front() +
                    (refused.size() > 1 ? AnsiString(" (and " + std::to_string(refused.size() - 1) + " more)") : ""),
                "Warning");
}

void TfrmObjLib::AddFiles(int position, const std::vector<AnsiString>& paths) {
    // Holds only while the files are taken in and goes back to -1 before the grid is refilled. The
    // caller needs a current group: without one AcceptFile stores nothing.
    InsertPos = position;
    std::vector<AnsiString> refused;
    for (const AnsiString& path : paths)
        if (!AcceptFile(path, nullptr)) refused.push_back(path);
    InsertPos = -1;
    FillEntryList(false);
    SetModified(true);
    ReportRefused(refused);
}

void TfrmObjLib::miAddFolderRecursiveClick(TObject*) {
    InsertPos = -1;
    BRSTRUCT args;
    args.Panel = pnlBr;
    args.StartDir = LastFolder;
    args.Title = WithoutAmpersands(miAddFolderRecursive->Caption);
    args.X = 20;
    args.Y = 20;
    const AnsiString folder = BrowseForDirectoryExt(&args);
    LastFolder = folder;
    cbRecurse->SetVisible(true);
    if (folder.IsEmpty() || !OnAcceptFile) return;
    EnsureGroup();
    BusyCursor busy;
    FOBJLIST<qx> everyFile;
    // The walk is asked for every file, and onFile does the choosing with MatchesAnyMask, so that
    // several masks and any letter case work in one pass.
    everyFile.AddCopy(qx("*"));
    std::vector<AnsiString> refused;
    const auto onFile = [&](const AnsiString& path, TSearchRec* found) {
        if (found && !MatchesAnyMask(found->Name, Masks)) return;
        if (!AcceptFile(path, found)) refused.push_back(path);
    };
    // The walk goes on past what it cannot read or name; the user hears of it at the end.
    std::vector<vListFailure> skipped;
    // The box is read only after the folder browser has returned, so a choice made while it was
    // open counts.
    if (cbRecurse->Checked())
        ListDirContent(folder, everyFile, onFile, [](const AnsiString&, bool&) {}, &skipped);
    else
        ListDirContentNoDirs(folder, everyFile, onFile, false, &skipped);
    FillEntryList(false);
    SetModified(true);
    ReportRefused(refused);
    ReportSkipped(folder, skipped);
}

void TfrmObjLib::miAddFileClick(TObject*) {
    InsertPos = -1;
    SetupOpenDialog(dlgOpenFile, 2);
    if (!dlgOpenFile->Execute()) return;
    // Only after the dialog was confirmed, so cancelling does not leave an empty new group behind.
    EnsureGroup();
    std::vector<AnsiString> refused;
    for (int i = 0; i < dlgOpenFile->Files()->Count(); ++i) {
        const AnsiString path = dlgOpenFile->Files()->Strings(i);
        if (!AcceptFile(path, nullptr)) refused.push_back(path);
    }
    FillEntryList(false);
    SetModified(true);
    if (CanFocus()) SetFocus();
    ReportRefused(refused);
}
