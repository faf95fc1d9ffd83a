/*
 * The control owns the book and ties it to the window, the fonts, the scroll bars and the saved
 * state. Operations on the sheet take the write level, then run between BeforeChanges, which
 * records the cursor and first shown cell, and CheckChanges, which repaints, updates cursor and
 * bars and reports what moved. Loaded supplies the window handle and links the fonts to the
 * sheet's presets, so the book exists earlier but without a window. Pointers to sheets are
 * borrowed from the book and must be dropped when it is deleted or reloaded.
 */
#include "vgrid.h"

#include "controls/forms/form_utilities_vcl.h"
#include "storage/drawing/font_bridges.h"
#include "storage/texts/vformat.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"

namespace {

// The sheet font preset behind each of the control's fonts, in field order.
constexpr int kPresetOfFont[TVGrid::kFontCount] = {4, 5, 6, 1, 2, 3};

}  // namespace

TVGrid::TVGrid(TComponent* owner) : TCustomPanel(owner), FInformator(this) {
    ControlStyle |= csOpaque;
    // The qualified call bypasses this class's SetParent and so Loaded, which must not run yet:
    // the fonts it fills are created only at the end of the constructor.
    if (auto* parent = dynamic_cast<TWinControl*>(owner)) TCustomPanel::SetParent(parent);
    CreateBookEngine();
    FBook->images->SetImgSource(nullptr, GetFilePathPart(Application->ExeName(), 0));
    FCrossCursor = VLoadCursor("EXCELCROSS");
    for (auto& font : fonts_) font = std::make_unique<TFont>();
}

TVGrid::~TVGrid() {
    UnbindMenu();
    DetachSheetLister();
    // The listed grid may have taken another lister by now; only a link that still points here is
    // cut.
    if (FListedGrid && FListedGrid->FSheetLister == this) FListedGrid->DetachSheetLister();
    // Asking for Handle would create a window just to destroy it, hence the test.
    KillTimer(HandleAllocated() ? Handle() : nullptr, kAutoScrollTimer);
    DetachBar(scrollBarHorz_);
    DetachBar(scrollBarVert_);
    if (PopupMenu) PopupMenu->RemoveFreeNotification(this);
    DeleteBookEngine();
    for (auto& font : fonts_) font.reset();
}

void TVGrid::CreateBookEngine() {
    DeleteBookEngine();
    FBook = std::make_unique<vBookEngine>();
    FBook->CheckProperty(Width(), Height(), nullptr, false);
    FBook->SetObjectToInform(&FInformator);
    CreateSheet("...", true);
}

void TVGrid::DeleteBookEngine() {
    // FLastSheet points into the book and would dangle once the book is gone.
    FLastSheet = nullptr;
    FBook.reset();
}

vCellEngine* TVGrid::CreateSheet(const AnsiString& name, bool activate) {
    return FBook ? FBook->CreateSheet(name, activate, IsSheetListerNowLoading(), false, true) : nullptr;
}

TFont* TVGrid::FontOfPreset(int preset) const {
    // Searches the table backwards, from preset to field: preset 1 is found at index 3, so
    // fonts_[3] is returned.
    for (int i = 0; i < kFontCount; ++i)
        if (kPresetOfFont[i] == preset) return fonts_[i].get();
    return nullptr;
}

void TVGrid::SetParent(TWinControl* parent) {
    TCustomPanel::SetParent(parent);
    if (parent) Loaded();
}

void TVGrid::Loaded() {
    if (Cursor == crDefault) Cursor = FCrossCursor;
    // CheckCursor returns to this cursor whenever the sheet asks for nothing special. A cursor
    // chosen by the user is kept; only the default gives way to the cross.
    FNormalCursor = Cursor;
    if (FBook) {
        FBook->CheckProperty(Width(), Height(), Handle(), true);
        FBook->CheckActiveSheetProp();
        // No form gives these fonts: they start as the sheet's presets, and a change of one
        // goes to its preset.
        if (vCellEngine* sheet = GetActiveSheet())
            for (int i = 0; i < kFontCount; ++i)
                if (vFont* preset = sheet->GetFontOf(kPresetOfFont[i])) {
                    // Loaded runs again with each new parent, when the handlers are already set.
                    // Without clearing them, copying a preset into its font would send it straight
                    // back to the sheet.
                    fonts_[i]->OnChange = nullptr;
                    AssignTFont(fonts_[i].get(), *preset);
                }
        FBook->name = Name();
    }
    for (int i = 0; i < kFontCount; ++i) {
        const int preset = kPresetOfFont[i];
        fonts_[i]->OnChange = [this, preset](TObject*) { FontChanged(preset); };
    }
    TCustomPanel::Loaded();
}

void TVGrid::FontChanged(int preset) {
    vCellEngine* sheet = GetActiveSheet();
    TFont* font = FontOfPreset(preset);
    if (!sheet || !font) return;
    vFont converted;
    AssignVFont(converted, font);
    sheet->SetFontOf(preset, converted);
    Invalidate();
}

void TVGrid::AttachBar(TScrollBar*& field, TScrollBar* bar, bool vertical) {
    // Returning early for the same bar keeps its position, which SetParams below would reset to 0.
    if (field == bar) return;
    DetachBar(field);
    field = bar;
    if (!bar) return;
    bar->SetParams(0, 0, vCellEngine::kScrollRange);
    bar->OnScroll = [this, vertical](TObject*, TScrollCode code, int& position) {
        ScrollBarScroll(code, position, vertical);
    };
    bar->FreeNotification(this);
}

// The field is taken by reference so that the member itself becomes null, ready for a new bar.
void TVGrid::DetachBar(TScrollBar*& field) {
    if (!field) return;
    field->OnScroll = nullptr;
    field->RemoveFreeNotification(this);
    field = nullptr;
}

void TVGrid::Notification(TComponent* component, TOperation operation) {
    // The base forgets the leaving component's link, so that nothing here points at it.
    TCustomPanel::Notification(component, operation);
    if (operation != opRemove) return;
    // Separate tests rather than an else chain, because one component can hold two roles, such as
    // one bar set for both directions.
    if (component == PopupMenu) PopupMenu = nullptr;
    if (component == scrollBarHorz_) scrollBarHorz_ = nullptr;
    if (component == scrollBarVert_) scrollBarVert_ = nullptr;
    if (component == FSheetLister) FSheetLister = nullptr;
    if (component == FListedGrid) FListedGrid = nullptr;
}

void TVGrid::SynchronizeScrollBars(bool keepPositions) {
    vCellEngine* sheet = GetActiveSheet();
    if (!sheet) return;
    for (bool vertical : {false, true}) {
        TScrollBar* bar = vertical ? scrollBarVert_ : scrollBarHorz_;
        if (!bar) continue;
        if (!keepPositions) bar->SetPosition(sheet->CalcSBPosition(vertical));
        // A bar that was clicked holds the keyboard; it is handed back to the grid here.
        if (bar->Focused()) SetFocus();
        const int page = sheet->CalcSBPageSize(vertical, bar->Max(), bar->Min());
        // The page size is compared first, so a bar is redrawn only when its thumb really changes.
        if (page != bar->PageSize()) {
            bar->SetPageSize(page);
            bar->Invalidate();
        }
    }
}

void TVGrid::BeforeChanges() {
    FLastSheet = GetActiveSheet();
    if (!FLastSheet) return;
    FLastFirstCellX = FLastSheet->firstCellX;
    FLastFirstCellY = FLastSheet->firstCellY;
    FLastXPos = FLastSheet->xPos;
    FLastYPos = FLastSheet->yPos;
}

void TVGrid::CheckChanges() {
    vCellEngine* sheet = GetActiveSheet();
    if (!sheet) return;
    if (sheet->IsInvalidRegions()) sheet->NotifyInvalidateRegions();
    else sheet->FreeUpdateMatrix();
    CheckCursor();
    SynchronizeScrollBars(false);
    FBook->CheckBookProp(IsSheetListerNowLoading());
    // The active sheet is read again after the book's check. If it is not the sheet recorded by
    // BeforeChanges, the saved positions belong to another sheet and comparing them would report
    // moves that never happened.
    sheet = GetActiveSheet();
    if (!sheet || sheet != FLastSheet) return;
    vCellEngineChangeItem item;
    if (sheet->firstCellX != FLastFirstCellX) item << ciFirstCol;
    if (sheet->firstCellY != FLastFirstCellY) item << ciFirstRow;
    if (sheet->xPos != FLastXPos) item << ciXPos;
    if (sheet->yPos != FLastYPos) item << ciYPos;
    // The members 1 to 4 fit in the first byte, so zero means nothing moved. A cursor going from
    // column 2 to 3 without scrolling reports ciXPos alone.
    if (OnMiscItemChanged && item.bytes[0] != 0) OnMiscItemChanged(this, sheet, item);
}

void TVGrid::CheckCursor() {
    vCellEngine* sheet = GetActiveSheet();
    if (!sheet) return;
    TCursor wanted;
    switch (sheet->cursorKind) {
        case 0: wanted = FNormalCursor; break;
        case 1: wanted = crHSplit; break;
        case 2: wanted = crVSplit; break;
        case 3: wanted = crDrag; break;
        case 4: wanted = crIBeam; break;
        // An unknown kind leaves the current cursor as it is.
        default: return;
    }
    if (Cursor != wanted) Cursor = wanted;
}

void TVGrid::DoFocus() {
    if (Focused() || !CanFocus()) return;
    if (vCellEngine* sheet = GetActiveSheet()) sheet->focused = true;
    SetFocus();
}

void TVGrid::DoMouseClick(int x, int y, vShiftSet& shift, bool doubleClick) {
    if (!FBook) return;
    WriteLevel level(*FBook);
    if (!GetActiveSheet()) return;
    BeforeChanges();
    vCellEngine* sheet = GetActiveSheet();
    if (doubleClick) {
        sheet->MouseDblClick(x, y, shift);
    } else {
        // A press is paired with its release, so a click made by program leaves no drag open.
        sheet->MouseDown(x, y, shift);
        sheet->MouseUp(x, y, shift);
    }
    CheckChanges();
}

void TVGrid::Paint() {
    if (!FBook) return;
    // A batch limit of 1 makes GDI carry out each drawing call at once instead of queueing it.
    GdiSetBatchLimit(1);
    WriteLevel level(*FBook);
    FBook->Paint();
}

bool TVGrid::SaveStateTo(FPACK& pack) {
    if (!FBook) return false;
    WriteLevel level(*FBook);
    return FBook->SaveTo(pack, true);
}

bool TVGrid::LoadStateFrom(FPACK& pack) {
    if (!FBook) return false;
    WriteLevel level(*FBook);
    if (!FBook->LoadFrom(pack, true)) return false;
    // Loading may replace the sheets, so the recorded pointer is dropped. The book then gets the
    // control's size and window again, with null when no window has been created.
    FLastSheet = nullptr;
    FBook->CheckProperty(Width(), Height(), HandleAllocated() ? Handle() : nullptr, true);
    SynchronizeScrollBars(false);
    Invalidate();
    return true;
}
