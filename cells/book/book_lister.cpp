// Keeping a book's sheet lister, its child container and named rows in step with it.
#include "book_engine.h"

#include "cells/sheet/sheet_names.h"

#include <string>

// Brings three things in line with the active sheet: its own back links, the child container and
// the lister. With no active sheet the first two are skipped, yet the lister is still filled.
void vBookEngine::CheckBookProp(bool noRefresh) {
    if (activeSheet) {
        activeSheet->SetInformedObject(objectToInform);
        activeSheet->book = this;
        if (childSheetContainer) {
            const AnsiString item = activeSheet->GetActiveItemText().ToAnsiString();
            // The comparison keeps a child that already shows this sheet from being switched and
            // repainted again. SetSheet runs the child's own CheckBookProp, so the change travels
            // on down a chain of containers.
            if (item != childSheetContainer->activeName) childSheetContainer->SetSheet(item);
        }
    }
    if (!sheetLister) return;
    vCellEngine* lister = sheetLister->GetActiveSheet();
    if (!lister) lister = sheetLister->CreateSheet("SheetList1", false, false, false, false);
    bool changed = false;
    // Tabs start after the fixed columns: with 1 fixed column and 3 sheets the grid needs 4
    // columns, and sheet index 2 sits in column 3.
    const int first = lister->GetFixedCols();
    if (lister->ColCount() - first != SheetCount()) {
        lister->SetGridSize(first + SheetCount(), lister->RowCount());
        lister->ForceSheetSelLine();
        changed = true;
    }
    for (int k = 0; k < SheetCount() && first + k < lister->ColCount(); ++k) {
        const qx name(sheets[static_cast<size_t>(k)]->name);
        // Writing only texts that differ leaves changed false when nothing moved, which spares the
        // resize and repaint below.
        if (lister->StoredText(first + k, 0) != name) {
            lister->SetValue(first + k, 0, name);
            changed = true;
        }
        if (sheets[static_cast<size_t>(k)]->name == activeName && (lister->xPos != first + k || lister->yPos != 0)) {
            lister->xPos = first + k;
            lister->yPos = 0;
            changed = true;
        }
    }
    // With noRefresh the texts and selection are already updated, so a later call finds no
    // difference and does not repaint for them either.
    if (changed && !noRefresh) {
        lister->DoAutocorrectCellsSize();
        sheetLister->Invalidate();
    }
}

bool vBookEngine::SetSheet(const AnsiString& name) {
    if (!ActivateSheet(name)) return false;
    CheckActiveSheetProp();
    CheckBookProp(false);
    Invalidate();
    return true;
}

// Moves the selection only; tab texts and column count stay as they are, and a name found in no
// tab changes nothing.
void vBookEngine::ForceSelectedInSheetLister(const AnsiString& name) {
    if (!sheetLister) return;
    vCellEngine* lister = sheetLister->GetActiveSheet();
    if (!lister) return;
    const int first = lister->GetFixedCols();
    for (int c = first; c < first + SheetCount() && c < lister->ColCount(); ++c) {
        if (lister->StoredText(c, 0) != qx(name)) continue;
        if (lister->xPos == c && lister->yPos == 0) return;
        lister->xPos = c;
        lister->yPos = 0;
        lister->DoAutocorrectCellsSize();
        sheetLister->Invalidate();
        return;
    }
}

bool vBookEngine::RenameSheet(int index, const AnsiString& name) {
    if (index < 0 || index >= SheetCount()) {
        lastFault = "The book has no such sheet";
        return false;
    }
    // Tested before the duplicate check, since IndexOf would find the sheet itself and refuse its
    // own name.
    if (SheetAt(index)->name == name) return true;
    if (IndexOf(name) >= 0) {
        lastFault = AnsiString("The book already holds a sheet named \"") + name + "\"";
        return false;
    }
    if (const AnsiString fault = SheetNameFault(name); !fault.IsEmpty()) {
        lastFault = fault;
        return false;
    }
    if (const AnsiString fault = KeysMeetFault(*SheetAt(index), name); !fault.IsEmpty()) {
        lastFault = AnsiString("The sheet cannot be named \"") + name + "\": " + fault;
        return false;
    }
    vCellEngine* sheet = SheetAt(index);
    sheet->name = name;
    const bool active = sheet == activeSheet;
    // The active name must follow before CheckBookProp, which finds the tab to select by comparing
    // each sheet's name with activeName.
    if (active) SetActiveSheetName(name);
    CheckBookProp(false);
    Send(objectToInform, kEventChanged, sheet);
    return true;
}

// Reaches rows of the active sheet only. Without firstOnly, every row carrying the name receives
// the same values.
void vBookEngine::RefreshRowByVName(const qx& vName, const qx& values, bool firstOnly) {
    if (!activeSheet) return;
    for (int row = 0; row < activeSheet->RowCount(); ++row) {
        if (activeSheet->GetVName(row) != vName) continue;
        activeSheet->SetRowValues(row, 0, values, true, ';');
        activeSheet->RepaintRow(row);
        if (firstOnly) return;
    }
}
