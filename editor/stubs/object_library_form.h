#pragma once
// TfrmObjLib: the list browser docked (hidden) in the main form. For now it carries what
// the main form's life cycle and settings use: the list it shows, as a file name or a
// text, and the rows of its group and entry grids.
//
// Threads: the UI thread only.
#include "controls/grids/v_string_grid.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/controls/stdctrls.h"
#include "platform/vcl/core/string_list.h"

class TfrmObjLib : public TForm {
public:
    explicit TfrmObjLib(TComponent* AOwner);
    AnsiString ClassName() const override { return "TfrmObjLib"; }

    // Shows a list: the file of that name, or (asFileName false) the list text itself,
    // which leaves the list unnamed.
    void OpenList(const AnsiString& source, bool asFileName);
    // Makes the rows current, each kept within its grid.
    void SelectRows(int groupRow, int entryRow);
    // The idle pass's save of a changed list.
    void ProcessPendingSave() {}
    // Whether the browser takes the keys itself, and whether its group grid has the focus.
    bool WantsKeys() const { return false; }
    bool GroupListFocused() const { return false; }

    struct vListState {
        AnsiString FileName;  // empty for an unnamed list
        AnsiString Text;
    } Lib;
    TLabel* lbTitle;
    TVStringGrid* sgGList;
    TVStringGrid* sgOList;
    AnsiString ListExt;
    AnsiString FilesTitle;
    TStringList Masks;
};
