/*
 * Runs the life of the text editor laid over a sheet's cell. CreateInplaceEdit builds it from the
 * sheet's driver and the cell's rectangle, PrepareEdit gives it brush and font, SetEditText loads
 * the text, ShowFromEdit paints it and DeleteInplaceEdit ends it. PrepareEdit, SetEditText and
 * ShowFromEdit reach the editor through TextEditor and leave other kinds alone. Ownership is kept
 * in the sheet's editorBorrowed flag, which creation clears and deletion reads and sets again.
 */
#include "inplace_configurator.h"

#include "cell_engine.h"
#include "cells/text_editor/edit_engine.h"

namespace {

// The text editor the configurator made or is handed, or null for other kinds.
vEditEngine* TextEditor(vCustomInplaceEditEngine* editor) {
    return editor && editor->GetTypeNumber() == 0 ? dynamic_cast<vEditEngine*>(editor) : nullptr;
}

}  // namespace

INPLACEEDITTYPE vInplaceConfigurator::GetInplaceType(int, int, const vRect<int>&, const qx&) { return 0; }

uint8_t vInplaceConfigurator::GetCursorType(vCellEngine*, int, int) { return kTextCursorKind; }

vCustomInplaceEditEngine* vInplaceConfigurator::CreateInplaceEdit(INPLACEEDITTYPE kind, vCellEngine* sheet,
                                                                  vRect<int>& rect, vPoint<int>, bool, bool) {
    if (kind != 0 || !sheet) return nullptr;
    auto* editor = new vEditEngine();
    editor->typeNumber = 0;
    if (sheet->driver) editor->CopyCanvasFrom(*sheet->driver);
    // The editor starts one pixel left of rect and is one wider, so its right edge stays put: left
    // 10 and right 50 give offset 9 and width 41.
    editor->SetXYOffset(rect.left - 1, rect.top);
    editor->SetVisualSize(rect.right - rect.left + 1, rect.bottom - rect.top);
    editor->SetInformedObject(sheet->GetInformedObject());
    // Clearing the flag makes DeleteInplaceEdit free this editor. The pointer is only returned
    // here; storing it in the sheet is left to the caller.
    sheet->editorBorrowed = false;
    return editor;
}

void vInplaceConfigurator::DeleteInplaceEdit(vCellEngine* sheet) {
    if (!sheet || !sheet->inplaceEdit) return;
    vCustomInplaceEditEngine* editor = sheet->Editor();
    if (!editor || editor->GetTypeNumber() != 0) return;
    // The sheet lets go of the pointer before the delete, so it does not point at a dying editor.
    sheet->inplaceEdit = nullptr;
    if (!sheet->editorBorrowed) delete editor;
    sheet->editorBorrowed = true;
}

bool vInplaceConfigurator::UpdateChanges(vCellEngine*, qx&, int, int) { return true; }

bool vInplaceConfigurator::ReloadEdit(vCellEngine*, int, int) { return true; }

void vInplaceConfigurator::PrepareEdit(vCustomInplaceEditEngine* editor, vCellEngine* sheet, int, int,
                                       const vRect<int>&, const qx&) {
    vEditEngine* text = TextEditor(editor);
    if (!text) return;
    text->TuneFor(3);
    const vBrush* paper = text->driver ? text->driver->brushes[2] : nullptr;
    if (paper) text->brush = *paper;
    if (const vFont* font = sheet ? sheet->GetFontOf(1) : nullptr) {
        text->font = *font;
        // The font's background follows the brush, so text and the area around it share one
        // colour.
        if (paper) {
            text->font.paper = paper->color;
            text->font.ReassignLog();
        }
    }
}

void vInplaceConfigurator::SetEditText(vCustomInplaceEditEngine* editor, vCellEngine*, int, int,
                                       const vRect<int>&, const qx& text) {
    if (vEditEngine* engine = TextEditor(editor))
        engine->LoadText(text.IsEmpty() ? std::string() : std::string(text.c_str()), false, false, true);
}

void vInplaceConfigurator::PosChanged(vCustomInplaceEditEngine*, vCellEngine*, int, int, int, int) {}

void vInplaceConfigurator::CheckChanges(vCustomInplaceEditEngine*, vCellEngine*, vPoint<int>) {}

bool vInplaceConfigurator::ShowFromEdit(vCustomInplaceEditEngine* editor, vCellEngine* sheet, int col, int row,
                                        const vRect<int>& rect, const qx&, uint16_t* state, CELLDETECT*) {
    vEditEngine* text = TextEditor(editor);
    // Only the cell being edited is drawn from the editor; false tells the caller that nothing was
    // painted.
    if (!text || !sheet || col != sheet->editCell.X || row != sheet->editCell.Y) return false;
    sheet->PreDrawCell(col, row, rect, state ? *state : 0);
    text->PaintEdit();
    return true;
}

bool vInplaceConfigurator::RemoveLocalSelections() { return true; }

bool vInplaceConfigurator::IsLocalSelections() { return true; }
