#pragma once
// vInplaceConfigurator: chooses, prepares and ends the in-place editors of a sheet. The
// sheet owns a default one; a cell object may lend another while it edits. The base makes,
// prepares, shows and deletes the single-line text editor (kind 0) and answers every other
// question with the text editor's defaults.
#include "foundation/named_object.h"
#include "foundation/qx.h"
#include "foundation/value_templates.h"

#include <cstdint>

class vCellEngine;
class vCustomInplaceEditEngine;
struct CELLDETECT;

using INPLACEEDITTYPE = uint8_t;
// The cursor kind of text under the pointer.
constexpr uint8_t kTextCursorKind = 4;

class vInplaceConfigurator : public vNamedObject {
public:
    vInplaceConfigurator() = default;
    ~vInplaceConfigurator() override = default;

    virtual INPLACEEDITTYPE GetInplaceType(int col, int row, const vRect<int>& rect, const qx& text);
    virtual uint8_t GetCursorType(vCellEngine* sheet, int col, int row);
    // Kind 0: a text editor over rect (its left grid line included) on a copy of the
    // sheet's driver; any other kind: null.
    virtual vCustomInplaceEditEngine* CreateInplaceEdit(INPLACEEDITTYPE kind, vCellEngine* sheet, vRect<int>& rect,
                                                        vPoint<int> cell, bool empty, bool caretToEnd);
    // Frees a kind-0 editor the default made; a borrowed one is only let go (its maker frees it).
    virtual void DeleteInplaceEdit(vCellEngine* sheet);
    virtual bool UpdateChanges(vCellEngine* sheet, qx& text, int col, int row);
    virtual bool ReloadEdit(vCellEngine* sheet, int col, int row);
    virtual void PrepareEdit(vCustomInplaceEditEngine* editor, vCellEngine* sheet, int col, int row,
                             const vRect<int>& rect, const qx& text);
    virtual void SetEditText(vCustomInplaceEditEngine* editor, vCellEngine* sheet, int col, int row,
                             const vRect<int>& rect, const qx& text);
    virtual void PosChanged(vCustomInplaceEditEngine* editor, vCellEngine* sheet, int col, int row, int oldCol,
                            int oldRow);
    virtual void CheckChanges(vCustomInplaceEditEngine* editor, vCellEngine* sheet, vPoint<int> cursor);
    virtual bool ShowFromEdit(vCustomInplaceEditEngine* editor, vCellEngine* sheet, int col, int row,
                              const vRect<int>& rect, const qx& text, uint16_t* state, CELLDETECT* detect);
    virtual bool RemoveLocalSelections();
    virtual bool IsLocalSelections();

    bool busy = false;
};
