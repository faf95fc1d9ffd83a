/*
 * Sets up and tears down a sheet's grid and gives guarded access to its cell texts, row names,
 * default sizes and objects. The constructor and RenewGrid bring the engine to a starting state;
 * Loaded then corrects the first cell and rebuilds the numerators. Cell texts are reached through
 * CellAt, whose null answer makes SetValue do nothing and StoredText return an empty text. The
 * methods that create buttons, selectors and numerators end in AddObject, which checks the name
 * and makes the engine the owner.
 */
#include "cell_engine.h"
#include "sheet_names.h"

#include "cells/cell_objects/cell_object_kinds.h"
#include "cells/cell_objects/cell_object_registry.h"
#include "expression/resource_manager.h"
#include "storage/packed/objequ_holder.h"

#include <cctype>
#include <string>

namespace {

constexpr int kDefaultCellW = 20;
constexpr int kDefaultCellH = 16;
constexpr const char* kLeftNumerator = "LeftNumerator";
constexpr const char* kTopNumerator = "TopNumerator";

}  // namespace

vCellEngine::vCellEngine() : defaultConfigurator(std::make_unique<vInplaceConfigurator>()) {
    editConfigurator = defaultConfigurator.get();
    // Sized before RenewGrid, which writes to all three points.
    hotPoints.Resize(3);
    for (int i = 0; i < 3; ++i) hotPoints[i] = vPoint<int>(-1, -1);
    RenewGrid();
}

vCellEngine::~vCellEngine() {
    // Closes the editor and the parser while the objects still exist.
    DestroyGrid();
    objects.DeleteAll();
    markings.DeleteAll();
}

void vCellEngine::DeleteInplaceEdit() {
    if (editConfigurator) editConfigurator->DeleteInplaceEdit(this);
}

void vCellEngine::DestroyGrid() {
    DeleteInplaceEdit();
    DeleteParser();
    cells.SetSize(0, 0);
}

void vCellEngine::RenewGrid() {
    inObjectEvent = ownerActive = movingCol = movingRow = savingMode = false;
    fixYCount = fixXCount = firstCellY = firstCellX = 0;
    rowHeights.SetCopyByElement(false);
    colWidths.SetCopyByElement(false);
    rowHidden.SetCopyByElement(false);
    colHidden.SetCopyByElement(false);
    const bool visible = false;
    rowHidden.SetClearingValue(visible);
    colHidden.SetClearingValue(visible);
    vNames.SetCopyByElement(true);
    const AnsiString noName;
    vNames.SetClearingValue(noName);
    for (int i = 0; i < 3; ++i) hotPoints[i].X = -1;
    // Called before editConfigurator is replaced below, so that the request goes to the
    // configurator in use until now, not to the default one.
    DeleteInplaceEdit();
    informed = nullptr;
    book = nullptr;
    DeleteParser();
    editConfigurator = defaultConfigurator.get();
    pressInFixedCol = pressInFixedRow = resizing = fullRepaint = false;
    EnsureStandardVCellObjects();
    sortState = 0;
    ownerSkipPopup = false;
    updTop = updLeft = updWidth = updHeight = 0;
    lastCursor = TPoint{-1, -1};
    ownerIndex = -1;
    ownMousePoint.X = -1;
    cursorShift[0] = cursorShift[1] = 0;
    SetDefaultCellSize(kDefaultCellW, kDefaultCellH);
    OBJEQU_HOLDER empty;
    ConfigureFrom(empty, true);
}

// Passes the numbering flags back to their own setters, so the numerators are built anew from the
// present fixed counts, or removed.
void vCellEngine::Loaded() {
    CheckFirstCell(true);
    SetLeftNumerate(leftNumerate, 0);
    SetTopNumerate(topNumerate, 0);
}

qx* vCellEngine::CellAt(int x, int y) {
    if (x < 0 || y < 0 || x >= cells.GetColumnCount()) return nullptr;
    auto& column = cells.columns.Get(x);
    // Checked per column, since each column keeps its own count.
    if (y >= column.count) return nullptr;
    return &column.Get(y);
}

void vCellEngine::SetValue(int x, int y, const qx& text) {
    // Positions outside the sheet are ignored without a report, as are those for which CellAt
    // finds no storage.
    if (x < 0 || y < 0 || x > colCount - 1 || y > rowCount - 1) return;
    if (qx* cell = CellAt(x, y)) *cell = text;
}

qx vCellEngine::StoredText(int x, int y) {
    const qx* cell = CellAt(x, y);
    return cell ? *cell : qx("");
}

int vCellEngine::SetFixedCols(int n) {
    // A count out of range keeps the old one; the return value tells the caller which holds.
    if (IsInRange(n, 0, colCount)) fixXCount = n;
    CheckFirstCell(true);
    return fixXCount;
}

int vCellEngine::SetFixedRows(int n) {
    if (IsInRange(n, 0, rowCount)) fixYCount = n;
    CheckFirstCell(true);
    return fixYCount;
}

qx vCellEngine::GetVName(int row) {
    if (row == -1) row = yPos;
    if (row < 0 || row >= vNames.count) return qx("");
    return qx(vNames.Get(row));
}

// Changes only the first row with a given name, because of the break; further rows of that name
// keep their state. Names not found are passed over.
void vCellEngine::HideByVNames(ObjArray<qx>& names, bool hide) {
    for (int32_t i = 0; i < names.count; ++i) {
        const AnsiString wanted = names[i].ToAnsiString();
        for (int32_t row = 0; row < vNames.count; ++row)
            if (vNames.Get(row) == wanted) {
                if (row < rowHidden.count) rowHidden.Get(row) = hide;
                break;
            }
    }
}

void vCellEngine::UnlinkEditConfigurator() {
    if (editConfigurator) editConfigurator->DeleteInplaceEdit(this);
    editConfigurator = defaultConfigurator.get();
}

int vCellEngine::GetDefaultCellW() const {
    const short* value = colWidths.GetClearingValue();
    return value ? *value : 0;
}

int vCellEngine::GetDefaultCellH() const {
    const short* value = rowHeights.GetClearingValue();
    return value ? *value : 0;
}

void vCellEngine::SetAllowVertMoving(bool on) {
    allowVertMoving = on;
    InitVertMovingSystem(on);
}

void vCellEngine::SetAllowHorzMoving(bool on) {
    allowHorzMoving = on;
    InitHorzMovingSystem(on);
}

void vCellEngine::SetAutoResizeLastColumn(bool on) {
    autoResizeLastColumn = on;
    if (on) ResizeLastColumn();
}

void vCellEngine::SetAllowParser(bool on) {
    if (on)
        CreateParser();
    else
        DeleteParser();
}

// Takes the object over in either case: a refused name puts the reason in lastFault and deletes
// the object, so callers must not use the pointer after a refusal.
void vCellEngine::AddObject(vCellObject* object) {
    if (!object) return;
    const AnsiString fault = ObjectNameFault(object->name, dynamic_cast<vCellCrArrayObject*>(object) != nullptr);
    if (!fault.IsEmpty()) {
        lastFault = fault;
        delete object;
        return;
    }
    object->owner = this;
    objects.ReplaceByName(object);
}

void vCellEngine::CreateButtonCell(int x, int y, const AnsiString& objectName, const qx& text, uint8_t kind,
                                   const AnsiString& imgName) {
    auto* button = new vCellButtonObject();
    button->name = objectName;
    button->rect.Set(x, y, x, y);
    button->kind = kind;
    button->imgName = imgName;
    if (!text.IsEmpty()) SetValue(x, y, text);
    AddObject(button);
}

void vCellEngine::CreateSheetSelectCell(int x, int y, const AnsiString& objectName, const qx& text, uint8_t kind) {
    auto* selector = new vCellSheetSelectObject();
    selector->name = objectName;
    selector->rect.Set(x, y, x, y);
    selector->kind = kind;
    if (!text.IsEmpty()) SetValue(x, y, text);
    AddObject(selector);
}

void vCellEngine::SetLeftNumerate(bool on, int shift) {
    leftNumerate = on;
    if (!on) {
        objects.DeleteByName(kLeftNumerator);
        return;
    }
    // Turning the numbering on again does not pile up objects, as AddObject replaces by this fixed
    // name.
    auto* numerator = new vCellNumeratorObject();
    numerator->name = kLeftNumerator;
    numerator->isVertical = true;
    numerator->shift = shift;
    numerator->rect.Set(0, fixYCount, 0, RowCount());
    AddObject(numerator);
}

void vCellEngine::SetTopNumerate(bool on, int shift) {
    topNumerate = on;
    if (!on) {
        objects.DeleteByName(kTopNumerator);
        return;
    }
    auto* numerator = new vCellNumeratorObject();
    numerator->name = kTopNumerator;
    numerator->isVertical = false;
    numerator->shift = shift;
    numerator->rect.Set(fixXCount, 0, ColCount(), 0);
    AddObject(numerator);
}

// Tries each start in turn and returns a pointer into text at the first match: "sum" in "Total
// SUM" is found 6 characters in. An empty text gives null even for an empty pattern, which
// otherwise matches at the start.
const char* strstrIC(const char* text, const qx& pattern) {
    if (!text || !*text) return nullptr;
    const char* wanted = pattern.IsEmpty() ? "" : pattern.c_str();
    auto fold = [](char c) {
        // std::tolower is undefined for negative values other than EOF, hence the unsigned byte.
        // Bytes from 128 up are compared unchanged, so case is ignored for ASCII letters only.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 128 ? static_cast<char>(std::tolower(byte)) : c;
    };
    for (const char* start = text; *start; ++start) {
        const char* a = start;
        const char* b = wanted;
        while (*b && *a && fold(*a) == fold(*b)) {
            ++a;
            ++b;
        }
        // The whole pattern was used up, so it matched; had text run out first, *b would not be
        // zero.
        if (!*b) return start;
    }
    return nullptr;
}
