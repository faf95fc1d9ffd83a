// The instrument library panel's controls and disk menu, and the list browser's events that
// reach the main form.
#include "editor/main_form/main_form.h"
#include "editor/object_library/object_library_form.h"

namespace {

// The owner frees the control when it is itself destroyed, while the parent is the window it is
// drawn in and its bounds are relative to. Callers may therefore drop the returned pointer.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left, int top,
                  int width) {
    auto* label = Make<TLabel>(owner, parent, name, left, top, width, 16);
    label->SetCaption(caption);
    return label;
}

}  // namespace

// Needs pnlLibProp, sbCloseLibProp and ObjLib to exist already. The rows share one grid: they
// start at x 8 and the full ones end at 292, which leaves the same margin of 8 in the panel's
// width of 300.
void TfrmMain::BuildLibraryPanel() {
    pnlLibProp->SetBounds(pnlLibProp->Left(), pnlLibProp->Top(), 300, 146);
    // Placed from the panel's new width, so it has to follow the resize above: 300 - 22 = 278.
    sbCloseLibProp->SetBounds(pnlLibProp->Width() - 22, 2, 18, sbCloseLibProp->Height());
    MakeLabel(this, pnlLibProp, "lbLibPropTitle", "Instrument library", 8, 4, 200);
    MakeLabel(this, pnlLibProp, "lbDiskBankCaption", "Disk bank:", 8, 24, 60);
    // Kept in a member, unlike the fixed captions, because its text stands for the current bank
    // and changes later.
    lbCurrentBankName = MakeLabel(this, pnlLibProp, "lbCurrentBankName", "Not loaded", 70, 24, 222);
    lbCurrentBankName->ShowHint = true;
    miOpenExtBank = Make<TSpeedButton>(this, pnlLibProp, "miOpenExtBank", 8, 44, 140, 22);
    // Its click only pops up miDiskMenu at the mouse position; the commands themselves hang on the
    // menu items built below.
    miOpenExtBank->SetCaption("Bank...(sf2,it,xm...)");
    miOpenExtBank->OnClick = [this](TObject* s) { miOpenExtBankClick(s); };
    sbClearLoadings = Make<TSpeedButton>(this, pnlLibProp, "sbClearLoadings", 152, 44, 140, 22);
    sbClearLoadings->SetCaption("Clear instruments");
    sbClearLoadings->OnClick = [this](TObject* s) { sbClearLoadingsClick(s); };
    cbPublicLibrary = Make<TCheckBox>(this, pnlLibProp, "cbPublicLibrary", 8, 72, 284, 18);
    cbPublicLibrary->SetCaption("Share instruments to other instances");
    MakeLabel(this, pnlLibProp, "lbLibNameCaption", "Name:", 8, 96, 50);
    edLibName = Make<TEdit>(this, pnlLibProp, "edLibName", 60, 94, 160, 20);
    edLibName->MaxLength = 63;
    edLibName->SetText("Library1");
    cbUseSharedLib = Make<TCheckBox>(this, pnlLibProp, "cbUseSharedLib", 8, 120, 130, 18);
    cbUseSharedLib->SetCaption("Use shared library:");
    cbSharedLibList = Make<TComboBox>(this, pnlLibProp, "cbSharedLibList", 140, 118, 152, 22);
    // This style allows a choice from the list but no typed text.
    cbSharedLibList->SetStyle(csDropDownList);
    // Handlers after the initial values, so that building the panel changes nothing.
    cbPublicLibrary->OnClick = [this](TObject* s) { cbPublicLibraryClick(s); };
    // The handlers capture the form itself, which owns these controls, so they cannot outlive it.
    cbUseSharedLib->OnClick = [this](TObject* s) { cbUseSharedLibClick(s); };
    edLibName->OnChange = [this](TObject* s) { edLibNameChange(s); };
    cbSharedLibList->OnDropDown = [this](TObject* s) { cbSharedLibListDropDown(s); };
    cbSharedLibList->OnChange = [this](TObject* s) { cbSharedLibListChange(s); };

    // The menu is tied to no control. It must exist before the bank button can be clicked, as that
    // handler uses it without a check.
    miDiskMenu = new TPopupMenu(this);
    miDiskMenu->SetName("miDiskMenu");
    AddMenuItem(miDiskMenu, "Loaddiskbank1", "Load disk bank...", [this](TObject* s) { Loaddiskbank1Click(s); });
    // A caption of a single dash makes a separator line, which needs no handler.
    AddMenuItem(miDiskMenu, "N2", "-", nullptr);
    AddMenuItem(miDiskMenu, "Opendiskbasedlibrary1", "Open disk based library...",
                [this](TObject* s) { Opendiskbasedlibrary1Click(s); });
    AddMenuItem(miDiskMenu, "Optimizememory1", "Optimize memory (unload disk based samples)",
                [this](TObject* s) { miOptimizememoryClick(s); });
    AddMenuItem(miDiskMenu, "N3", "-", nullptr);
    AddMenuItem(miDiskMenu, "ConvertalldiskbasedinstrumentsMemorybased1",
                "Convert all disk based instruments to memory based",
                [this](TObject* s) { ConvertalldiskbasedinstrumentsMemorybased1Click(s); });

    // The browser is a form of its own and knows nothing of this one; these three callbacks are
    // how its selection, keys and bank command get here.
    ObjLib->OnItemSelect = [this](TfrmObjLib* s, vObjGroup* group, vLibObjRec* entered, vLibObjRec* left) {
        ObjLibItemSelected(s, group, entered, left);
    };
    // The key goes by reference, so that the command can set it to 0 once it has used the pad's
    // plus or minus.
    ObjLib->OnItemKey = [this](TfrmObjLib* s, vObjGroup* group, vLibObjRec* entry, int shift, WORD& key, int down) {
        ObjLibKeyCommand(s, group, entry, shift, key, down);
    };
    // The text is an output as well: ObjLibOpenBank empties it first, so a cancelled dialog hands
    // back an empty list.
    ObjLib->OnOpenBank = [this](TfrmObjLib* s, AnsiString& text) { ObjLibOpenBank(s, text); };
    // The browser hides its add/replace commands until someone handles them: this form does,
    // as commands of its own menus.
    for (TMenuItem* item : {ObjLib->miAddAsInstrument, ObjLib->miAddAsAample, ObjLib->miReplaceCurrentSample}) {
        item->Visible = true;
        // The item's present handler is moved out, wrapped and put back, so the browser must have
        // set it before this runs. A second run would wrap the wrapper.
        item->OnClick = MenuCommand(std::move(item->OnClick));
    }
}
