// The grid's informed object: each numbered event of a sheet or of the book raises the
// control's events; the answers a handler gives go back through the informed object's
// fields and the returned flag (false vetoes what the event announces).
#include "vgrid.h"

#include "controls/forms/shift_set.h"

bool TVGrid::EventInformator::SendCommandArg(int code, void* sender) {
    TVGrid& g = *grid;
    // The book names itself as the sender of a sheet deletion: the handlers get its active sheet.
    auto* sheet = static_cast<vCellEngine*>(sender);
    if (sender && sender == g.FBook.get()) sheet = g.GetActiveSheet();
    TMouseButton button = mbLeft;
    TShiftState shift = 0;
    const auto convertShift = [&] {
        if (sheet) vShiftStateToVCL(sheet->lastShift, button, shift);
    };
    const int x = static_cast<int>(argX);
    bool flag = true;
    switch (code) {
        case kEventCellClick:
            if (g.OnClick) g.OnClick(&g);
            if (g.OnClickCell) g.OnClickCell(&g, sheet, x, argY);
            break;
        case kEventCellDblClick:
            if (g.OnDblClickCell) g.OnDblClickCell(&g, sheet, x, argY);
            break;
        case kEventMouseUp:
        case kEventMouseDown: {
            const bool up = code == kEventMouseUp;
            const TCellMouseEvent& cellEvent = up ? g.OnMouseUpCell : g.OnMouseDownCell;
            const TMouseEvent& event = up ? g.OnMouseUp : g.OnMouseDown;
            if (!cellEvent && !event) break;
            convertShift();
            if (cellEvent) cellEvent(&g, sheet, button, shift, mouseX, mouseY, x, argY);
            if (event) event(&g, button, shift, mouseX, mouseY);
            break;
        }
        case kEventMouseMove:
            if (!g.OnMouseMoveCell && !g.OnMouseMove) break;
            convertShift();
            if (g.OnMouseMoveCell) g.OnMouseMoveCell(&g, sheet, button, shift, mouseX, mouseY, x, argY);
            if (g.OnMouseMove) g.OnMouseMove(&g, shift, mouseX, mouseY);
            break;
        case kEventKeyUp:
        case kEventEditorKey: {
            const TCellKeyEvent& event = code == kEventKeyUp ? g.OnKeyUpCell : g.OnKeyDownCell;
            if (!event) break;
            convertShift();
            WORD key = static_cast<WORD>(argX & 0xFFFF);
            event(&g, sheet, key, shift);
            argX = key;
            break;
        }
        case kEventColSizingStarts:
        case kEventRowSizingStarts:
            if (!g.OnSizingBegin) break;
            convertShift();
            g.OnSizingBegin(&g, sheet, button, shift, code == kEventColSizingStarts, flag, mouseX, mouseY, x, argY);
            break;
        case kEventSizingEnded:
            if (!g.OnSizingEnd) break;
            convertShift();
            g.OnSizingEnd(&g, sheet, button, shift, mouseX, mouseY, x, argY);
            break;
        case kEventRowMovingStarts:
        case kEventColMovingStarts:
            if (!g.OnMovingBegin) break;
            convertShift();
            g.OnMovingBegin(&g, sheet, button, shift, code == kEventColMovingStarts, flag, mouseX, mouseY, x, argY);
            break;
        case kEventMovingEnded:
            if (!g.OnMovingEnd) break;
            convertShift();
            g.OnMovingEnd(&g, sheet, button, shift, mouseX, mouseY, x, argY);
            break;
        case kEventChanged:
            if (g.OnChange) g.OnChange(&g, sheet);
            g.SynchronizeScrollBars(false);
            break;
        case kEventStoreCellText:
            if (g.OnApplyEditText) g.OnApplyEditText(&g, sheet, text, flag, x, argY);
            // A tab of a sheet lister shows its sheet's name, which the book writes there: the
            // text of an edit opened on the tab renames that sheet (a name the book refuses is
            // reported), any other text (a paste) renames nothing.
            if (g.IsTab(sheet, x, argY)) {
                if (flag && sheet->inplaceEdit) g.RenameTabSheet(text);
                g.FTabSheet = nullptr;
                flag = false;
            }
            break;
        case kEventPasteStarts:
            // The clipboard is not read yet: the handler sees an empty text, and what it
            // writes there is dropped.
            if (g.OnApplyClpText) {
                AnsiString empty;
                g.OnApplyClpText(&g, sheet, empty, flag, x, argY);
            }
            break;
        case kEventActiveSheetChanged:
            if (g.OnPageChange) g.OnPageChange(&g, sheet);
            g.SynchronizeScrollBars(false);
            break;
        case kEventActiveSheetChanging:
            if (g.OnPageChanging) g.OnPageChanging(&g, sheet, flag);
            break;
        case kEventEditStarts:
            if (g.OnAllowChangeCell) g.OnAllowChangeCell(&g, sheet, flag, x, argY);
            if (g.IsTab(sheet, x, argY)) g.FTabSheet = flag ? g.ListedSheetOfTab(x) : nullptr;
            g.SynchronizeScrollBars(false);
            break;
        case kEventSheetDeleted:
            // A tab's edit open on the sheet that goes names no other sheet.
            if (g.FSheetLister && x >= 0 && x < g.FBook->SheetCount() &&
                g.FSheetLister->FTabSheet == g.FBook->SheetAt(x))
                g.FSheetLister->FTabSheet = nullptr;
            break;
        case kEventMouseWheel:
            if (g.OnMouseWheelCell) {
                convertShift();
                bool handled = false;
                g.OnMouseWheelCell(&g, sheet, shift, wheelDelta, TPoint{x, argY}, handled);
                argX = handled ? 1 : 0;
            }
            g.SynchronizeScrollBars(false);
            break;
        case kEventHostWindow: argX = reinterpret_cast<intptr_t>(g.Handle()); break;
        case kEventHostControl: argX = reinterpret_cast<intptr_t>(&g); break;
        default: break;
    }
    return flag;
}

bool TVGrid::IsTab(const vCellEngine* sheet, int col, int row) {
    return FListedGrid && sheet && sheet == GetActiveSheet() && row == 0 && col >= sheet->GetFixedCols();
}

vCellEngine* TVGrid::ListedSheetOfTab(int col) {
    vBookEngine* listed = FListedGrid ? FListedGrid->Book() : nullptr;
    const vCellEngine* strip = GetActiveSheet();
    if (!listed || !strip) return nullptr;
    const int index = col - strip->GetFixedCols();
    return index >= 0 && index < listed->SheetCount() ? listed->SheetAt(index) : nullptr;
}

void TVGrid::RenameTabSheet(const AnsiString& name) {
    vBookEngine* listed = FListedGrid ? FListedGrid->Book() : nullptr;
    if (!listed) return;
    int index = listed->SheetCount() - 1;
    while (index >= 0 && listed->SheetAt(index) != FTabSheet) --index;
    AnsiString fault = "The sheet of this tab is no longer in the book";
    if (index >= 0 && listed->RenameSheet(index, name)) {
        FListedGrid->Invalidate();
        return;
    }
    if (index >= 0) fault = listed->lastFault;
    if (OnRenameRefused) OnRenameRefused(this, name, fault);
}
