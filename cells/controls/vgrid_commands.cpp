// The grid's popup menu commands and its sheet lister.
#include "vgrid.h"

#include "platform/vcl/forms/menus.h"

#include <algorithm>

namespace {

// The commands a menu item can be bound to.
constexpr int kBoundCommands[] = {TVGrid::cmdCopy,       TVGrid::cmdCut,        TVGrid::cmdPaste,
                                  TVGrid::cmdMultiPaste,  TVGrid::cmdClear,      TVGrid::cmdCreatePage,
                                  TVGrid::cmdDeletePage,  TVGrid::cmdCopyStored, TVGrid::cmdCreatePageCopy,
                                  TVGrid::cmdCopyAll};

bool IsBoundCommand(int tag) { return std::find(std::begin(kBoundCommands), std::end(kBoundCommands), tag) != std::end(kBoundCommands); }

// A menu item's OnClick bound to a command of a grid; it does nothing once the grid is gone.
struct CommandBinding {
    std::weak_ptr<TVGrid*> grid;
    int tag;
    void operator()(TObject*) const {
        if (auto alive = grid.lock()) (*alive)->RunCommand(tag);
    }
};

bool IsBoundTo(const TMenuItem& item, const std::shared_ptr<TVGrid*>& token) {
    const auto* binding = item.OnClick.target<CommandBinding>();
    return binding && binding->grid.lock() == token;
}

}  // namespace

void TVGrid::SetPopupedMenu(TPopupMenu* menu) {
    if (!menu) return;
    if (menu != PopupMenu) {
        UnbindMenu();
        if (PopupMenu) PopupMenu->RemoveFreeNotification(this);
        PopupMenu = menu;
        menu->FreeNotification(this);
    }
    TMenuItem* items = menu->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        if (IsBoundCommand(item->Tag)) item->OnClick = CommandBinding{FBindingToken, item->Tag};
    }
}

void TVGrid::UnbindMenu() {
    if (!PopupMenu) return;
    TMenuItem* items = PopupMenu->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (IsBoundTo(*items->Items(i), FBindingToken)) items->Items(i)->OnClick = nullptr;
}

void TVGrid::RunCommand(int tag) {
    if (!FBook || !IsBoundCommand(tag)) return;
    // Every command takes the write level (a lister's takes the listed book's first): even
    // the copies write the sheet's copy frames.
    WriteLevel level(*FBook);
    if (tag == cmdCreatePage || tag == cmdDeletePage || tag == cmdCreatePageCopy) {
        vBookEngine* listed = FListedGrid ? FListedGrid->Book() : nullptr;
        if (!listed) return;
        // The tabs are laid out anew: a name typed on one goes to its sheet first.
        StoreTabEdit();
        listed->lastFault = AnsiString();
        vCellEngine* made = nullptr;
        if (tag == cmdCreatePage) made = listed->CreateSheet(listed->GetUniqueSheetName(), true, false, true, false);
        else if (tag == cmdDeletePage) listed->DeleteSheet(AnsiString());
        else made = listed->CreateSheetCopy(listed->GetUniqueSheetName(), true, false, true, false);
        FListedGrid->Invalidate();
        // A sheet the book has no room for is refused with its reason.
        if (tag != cmdDeletePage && !made && !listed->lastFault.IsEmpty() && OnCommandRefused)
            OnCommandRefused(this, listed->lastFault);
        return;
    }
    vCellEngine* sheet = GetActiveSheet();
    if (!sheet) return;
    // The commands read and write the cells: an edit still open there (the menu may open over
    // it) goes to its cell first, and is not written back over what the command did.
    StoreOpenEdit();
    switch (tag) {
        case cmdCopy: sheet->CopyDataToClipboard(false, false); return;
        case cmdCut: sheet->CopyDataToClipboard(true, false); return;
        case cmdCopyAll: sheet->CopyDataToClipboard(false, true); return;
        case cmdCopyStored:
            // The stored texts (formulas as written) instead of the values.
            sheet->savingMode = true;
            sheet->CopyDataToClipboard(false, false);
            sheet->savingMode = false;
            return;
        case cmdPaste: sheet->PasteDataFromClipboard(); break;
        case cmdMultiPaste: sheet->PasteMultiSelectionText(sheet->xPos, sheet->yPos); break;
        case cmdClear: sheet->ClearAtSelection(qx("")); break;
        default: return;
    }
    Refresh();
}

bool TVGrid::IsSheetListerNowLoading() const {
    return FSheetLister && (FSheetLister->ComponentState() & csLoading);
}

void TVGrid::SetSheetLister(TVGrid* lister) {
    if (!lister) {
        DetachSheetLister();
        return;
    }
    if (lister == this || lister == FSheetLister || lister->FSheetLister == this || !lister->GetActiveSheet() || !FBook)
        return;
    // Neither this grid's former lister nor the lister's former grid keeps a link to the other.
    DetachSheetLister();
    if (lister->FListedGrid) lister->FListedGrid->DetachSheetLister();
    FSheetLister = lister;
    {
        WriteLevel own(*FBook);
        WriteLevel level(*lister->FBook);
        FBook->SetSheetLister(lister->FBook.get());
        FBook->CheckBookProp(IsSheetListerNowLoading());
    }
    lister->Invalidate();
    lister->FListedGrid = this;
    lister->FreeNotification(this);
}

void TVGrid::StoreOpenEdit() {
    if (!FBook) return;
    WriteLevel level(*FBook);
    vCellEngine* sheet = GetActiveSheet();
    if (!sheet || !sheet->inplaceEdit) return;
    BeforeChanges();
    sheet->EndEdit(false, true);
    CheckChanges();
}

void TVGrid::StoreTabEdit() {
    if (FListedGrid) StoreOpenEdit();
}

void TVGrid::DetachSheetLister() {
    if (!FSheetLister) return;
    // A name still open on a tab goes to its sheet while the strip still lists this book.
    FSheetLister->StoreTabEdit();
    if (FBook && FSheetLister->FBook) {
        WriteLevel own(*FBook);
        WriteLevel level(*FSheetLister->FBook);
        FBook->SetSheetLister(nullptr);
        FBook->CheckBookProp(IsSheetListerNowLoading());
    }
    FSheetLister->FListedGrid = nullptr;
    FSheetLister->RemoveFreeNotification(this);
    FSheetLister = nullptr;
}
