#pragma once
// The standard kinds of cell objects beside the plain vCellObject: buttons, sheet
// selectors, row or column numerators, mark-up drawers and typed-array views. Their own
// drawing (cell_object_drawing.cpp) goes through the owner sheet's display driver; the
// buttons' clicks belong to the sheet's interaction.
#include "cell_object.h"
#include "platform/vcl/graphics/font.h"
#include "storage/values/dparameter.h"
#include "storage/memory/tmem.h"

#include <cstdint>

// 0 none, 1 left, 2 right, 3 up, 4 down, 5 sort.
using CELLBUTTONKIND = uint8_t;
// The two sort directions, 1 and 2.
using VSORTORDER = uint8_t;
// Stored and copied only.
using CELLSHEETKIND = uint8_t;

class vCellButtonObject : public vCellObject {
public:
    vCellButtonObject();
    void OwnerDraw(int x, int y, vRect<int>& rect, qx& text, uint16_t state, bool measureOnly) override;
    bool SaveTo(FPACK& pack, const AnsiString& prefix, bool flag) override;
    int SavedEntryCount() const override { return vCellObject::SavedEntryCount() + 3; }
    bool LoadFrom(FPACK& pack, const AnsiString& prefix, bool flag) override;
    static constexpr CELLBUTTONKIND kSortKind = 5;
    // An arrow button presses its arrow key on the owner sheet; a sort button turns its
    // order (1, then 2, then 1 ...), sorts the sheet by its column and marks the clicked
    // cell as the sort head. True: the click is taken.
    bool MouseClick(int x, int y, int column, int row, vShiftSet& shift) override;

    VSORTORDER sortOrder = 0;
    AnsiString imgName;
    CELLBUTTONKIND kind = 0;

protected:
    vCellObject* NewOfKind() const override { return new vCellButtonObject(); }
    void AssignOwn(const vCellObject& other) override;
};

class vCellSheetSelectObject : public vCellObject {
public:
    vCellSheetSelectObject();
    void OwnerDraw(int x, int y, vRect<int>& rect, qx& text, uint16_t state, bool measureOnly) override;
    bool SaveTo(FPACK& pack, const AnsiString& prefix, bool flag) override;
    int SavedEntryCount() const override { return vCellObject::SavedEntryCount() + 1; }
    bool LoadFrom(FPACK& pack, const AnsiString& prefix, bool flag) override;
    // Selectors answer clicks with false.
    bool MouseClick(int, int, int, int, vShiftSet&) override { return false; }
    vRect<int> GetTextRect(const vRect<int>& cellRect, uint16_t state) override;

    CELLSHEETKIND kind = 1;

protected:
    vCellObject* NewOfKind() const override { return new vCellSheetSelectObject(); }
    void AssignOwn(const vCellObject& other) override;
};

// Shows the row (vertical) or column number of a cell, spanning the grid's header.
class vCellNumeratorObject : public vCellObject {
public:
    vCellNumeratorObject();
    bool SaveTo(FPACK& pack, const AnsiString& prefix, bool flag) override;
    int SavedEntryCount() const override { return vCellObject::SavedEntryCount() + 4; }
    bool LoadFrom(FPACK& pack, const AnsiString& prefix, bool flag) override;
    qx CalcValue(int x, int y) override;
    int CalcNumber(int x, int y) const;

    bool fromGridBegin = false;
    bool isVertical = true;
    int32_t shift = 0;
    uint32_t step = 1;

protected:
    vCellObject* NewOfKind() const override { return new vCellNumeratorObject(); }
    void AssignOwn(const vCellObject& other) override;
};

class vCellImgDrawerObject : public vCellObject {
public:
    vCellImgDrawerObject();
    // The text as cell mark-up, clipped to the cell.
    void OwnerDraw(int x, int y, vRect<int>& rect, qx& text, uint16_t state, bool measureOnly) override;

protected:
    vCellObject* NewOfKind() const override { return new vCellImgDrawerObject(); }
};

// Views the covered cells as one array of typed elements, row by row.
class vCellCrArrayObject : public vCellObject {
public:
    // The largest element an array view accepts, in bytes.
    static constexpr int kMaxElementSize = 16;

    vCellCrArrayObject();
    // The text on the view's colour, two thirds as bright on a selected or cursor cell.
    void OwnerDraw(int x, int y, vRect<int>& rect, qx& text, uint16_t state, bool measureOnly) override;
    bool SaveTo(FPACK& pack, const AnsiString& prefix, bool flag) override;
    int SavedEntryCount() const override { return vCellObject::SavedEntryCount() + 4; }
    bool LoadFrom(FPACK& pack, const AnsiString& prefix, bool flag) override;
    void Set(const AnsiString& unusedName, const AnsiString& typeText, const AnsiString& unitText);
    // False when the rectangle starts outside the grid or the element type has no usable
    // size; mem is then left alone.
    bool CreateArrayTo(TMEM& mem);
    bool ReloadArrayFrom(const TMEM& mem);

    DParameter param;
    AnsiString path;
    TColor color = 0xFFFF;

protected:
    vCellObject* NewOfKind() const override { return new vCellCrArrayObject(); }
    void AssignOwn(const vCellObject& other) override;

private:
    // The covered part of the grid and the element size; false when there is none.
    bool Layout(int& width, int& height, int& elementSize) const;
};
