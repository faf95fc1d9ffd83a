/*
 * Defines the concrete kinds of cell object: buttons, sheet selectors, numbering cells, image
 * cells and a view of cells as a binary array. Each constructor changes the base defaults, and the
 * kinds with stored members extend saving, loading and copying by calling the base first and then
 * handling their own entries. The numbering kind computes its text from the cell position. The
 * array view converts between cell texts and a memory block, with Layout deciding the block's
 * shape for both directions. Button clicks are turned into key events or a sort on the owner
 * sheet.
 */
#include "cell_object_kinds.h"

#include "cells/sheet/cell_engine.h"
#include "cells/sheet/sheet_names.h"
#include "storage/packed/fpack.h"
#include "storage/texts/struct_txt_reader.h"
#include "storage/texts/vformat.h"
#include "storage/values/vtypes.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kParamsPacker = "zlib_best";
// "АЦП" in code page 1251.
constexpr const char* kAdcUnit = "\xC0\xD6\xCF";

// The zero start is what the caller gets if reading the entry leaves the variable alone.
int ReadInt(FPACK& pack, const AnsiString& key) {
    int value = 0;
    pack[key] >> value;
    return value;
}

bool ReadBool(FPACK& pack, const AnsiString& key) {
    bool value = false;
    pack[key] >> value;
    return value;
}

}  // namespace

// The base constructor has already applied the common defaults, so these assignments override them
// and hold until a stored configuration is loaded.
vCellButtonObject::vCellButtonObject() {
    typeName = "vCellButtonObject";
    ownerDraw = true;
    ownerCalc = false;
    preDraw = false;
    mouseActive = true;
    allowDblClick = false;
}

// Adds three entries to the eight of the base; the count reported for this kind has to include
// them.
bool vCellButtonObject::SaveTo(FPACK& pack, const AnsiString& prefix, bool flag) {
    vCellObject::SaveTo(pack, prefix, flag);
    pack[Key(prefix, ".srtOrdr")] << static_cast<long double>(sortOrder);
    pack[Key(prefix, ".kind")] << static_cast<long double>(kind);
    pack[Key(prefix, ".imgName")] << imgName;
    return true;
}

// When the base refuses the configuration text, the button's own members are not read and keep
// their values.
bool vCellButtonObject::LoadFrom(FPACK& pack, const AnsiString& prefix, bool flag) {
    if (!vCellObject::LoadFrom(pack, prefix, flag)) return false;
    pack[Key(prefix, ".srtOrdr")].GetIntTo(sortOrder);
    pack[Key(prefix, ".kind")].GetIntTo(kind);
    pack[Key(prefix, ".imgName")] >> imgName;
    return true;
}

// Assign accepts any cell object, so a source of another kind fails the cast and these members
// stay as they were.
void vCellButtonObject::AssignOwn(const vCellObject& other) {
    if (const auto* button = dynamic_cast<const vCellButtonObject*>(&other)) {
        sortOrder = button->sortOrder;
        kind = button->kind;
        imgName = button->imgName;
    }
}

vCellSheetSelectObject::vCellSheetSelectObject() {
    typeName = "vCellSheetSelectObject";
    ownerDraw = true;
    ownerCalc = false;
    preDraw = false;
    mouseActive = true;
    allowDblClick = true;
    allowInplaceEdit = true;
    autoGrowSize = true;
    skipPopupMenu = false;
}

bool vCellSheetSelectObject::SaveTo(FPACK& pack, const AnsiString& prefix, bool flag) {
    vCellObject::SaveTo(pack, prefix, flag);
    pack[Key(prefix, ".kind")] << static_cast<long double>(kind);
    return true;
}

bool vCellSheetSelectObject::LoadFrom(FPACK& pack, const AnsiString& prefix, bool flag) {
    if (!vCellObject::LoadFrom(pack, prefix, flag)) return false;
    pack[Key(prefix, ".kind")].GetIntTo(kind);
    return true;
}

// Bit 2 of the state moves the text area up by one. A cell of (10, 20, 50, 40) gives (11, 21, 49,
// 39) without the bit, and the top becomes 20 with it.
vRect<int> vCellSheetSelectObject::GetTextRect(const vRect<int>& cellRect, uint16_t state) {
    const int d = (state & 2) ? 0 : 1;
    return vRect<int>(cellRect.left + 1, cellRect.top + d, cellRect.right - 1, cellRect.bottom - 1);
}

void vCellSheetSelectObject::AssignOwn(const vCellObject& other) {
    if (const auto* selector = dynamic_cast<const vCellSheetSelectObject*>(&other)) kind = selector->kind;
}

vCellNumeratorObject::vCellNumeratorObject() {
    typeName = "vCellNumeratorObject";
    ownerCalc = true;
}

bool vCellNumeratorObject::SaveTo(FPACK& pack, const AnsiString& prefix, bool flag) {
    vCellObject::SaveTo(pack, prefix, flag);
    pack[Key(prefix, ".frmGBgn")] << static_cast<long double>(fromGridBegin ? 1 : 0);
    pack[Key(prefix, ".isVrtcl")] << static_cast<long double>(isVertical ? 1 : 0);
    pack[Key(prefix, ".nmbShft")] << static_cast<long double>(shift);
    pack[Key(prefix, ".stp")] << static_cast<long double>(step);
    return true;
}

bool vCellNumeratorObject::LoadFrom(FPACK& pack, const AnsiString& prefix, bool flag) {
    if (!vCellObject::LoadFrom(pack, prefix, flag)) return false;
    fromGridBegin = ReadBool(pack, Key(prefix, ".frmGBgn"));
    isVertical = ReadBool(pack, Key(prefix, ".isVrtcl"));
    shift = ReadInt(pack, Key(prefix, ".nmbShft"));
    step = static_cast<uint32_t>(ReadInt(pack, Key(prefix, ".stp")));
    return true;
}

void vCellNumeratorObject::AssignOwn(const vCellObject& other) {
    if (const auto* numerator = dynamic_cast<const vCellNumeratorObject*>(&other)) {
        fromGridBegin = numerator->fromGridBegin;
        isVertical = numerator->isVertical;
        shift = numerator->shift;
        step = numerator->step;
    }
}

// Takes the coordinate along the chosen axis, optionally counts it from the start of the
// rectangle, and adds the shift. A vertical numerator with rect.top 2 and shift 10 gives 5 - 2 +
// 10 = 13 for row 5. The sum is formed in 64 bits because signed int overflow is undefined in C++.
int vCellNumeratorObject::CalcNumber(int x, int y) const {
    int64_t n = isVertical ? y : x;
    if (fromGridBegin) n -= isVertical ? rect.top : rect.left;
    n += shift;
    return static_cast<int>(static_cast<uint32_t>(n));  // wraps as 32-bit arithmetic does
}

qx vCellNumeratorObject::CalcValue(int x, int y) {
    if (owner) {
        // Resets the rectangle to begin after the fixed rows or columns, so it must run before
        // CalcNumber, which subtracts that start. With one fixed row, fromGridBegin and shift 1,
        // row 1 gets 1 - 1 + 1 = 1. Without an owner the rectangle stays as configured.
        if (isVertical)
            rect.Set(0, owner->GetFixedRows(), 0, owner->RowCount());
        else
            rect.Set(owner->GetFixedCols(), 0, owner->ColCount(), 0);
    }
    const int number = CalcNumber(x, y);
    // The formats come from files: one integer conversion, else the plain decimal.
    const qx& format = !oFrmt.IsEmpty() ? oFrmt : (owner ? owner->defaultFormat : oFrmt);
    qx value;
    // An empty format, or one that Printf turns down, falls through to the plain decimal, so the
    // cell still shows its number.
    if (!format.IsEmpty() && value.Printf(format.c_str(), number)) return value;
    return qx(std::to_string(number).c_str());
}

vCellImgDrawerObject::vCellImgDrawerObject() {
    typeName = "vCellImgDrawerObject";
    ownerDraw = true;
    ownerCalc = false;
    preDraw = true;
    mouseActive = false;
    allowDblClick = true;
    allowInplaceEdit = true;
    autoGrowSize = true;
}

vCellCrArrayObject::vCellCrArrayObject() {
    typeName = "vCellCrArrayObject";
    ownerDraw = true;
    preDraw = true;
    mouseActive = false;
    allowDblClick = true;
    allowInplaceEdit = true;
    Set("noname", "UINT16", kAdcUnit);
}

// The first argument is ignored. The size follows from the type, so the type has to be set first.
void vCellCrArrayObject::Set(const AnsiString&, const AnsiString& typeText, const AnsiString& unitText) {
    param.type = static_cast<QX::vTYPES>(QX::GetTypeNum(typeText));
    param.size = QX::FixSizeOf(param.type);
    param.unit = unitText;
}

bool vCellCrArrayObject::SaveTo(FPACK& pack, const AnsiString& prefix, bool flag) {
    vCellObject::SaveTo(pack, prefix, flag);
    pack[Key(prefix, ".aParams")].UpdateCompressed(qx(param.GetBodyDef(";;")), kParamsPacker);
    pack[Key(prefix, ".color")] << static_cast<long double>(color);
    pack[Key(prefix, ".path")] << path;
    // The block goes under the view's name alone (files of earlier versions hold it under
    // the sheet's name and the view's; it is never read back either way).
    TMEM block;
    // If Layout refuses the rectangle the block stays empty, yet its entry is still written, so
    // the number of entries doesn't depend on the grid.
    CreateArrayTo(block);
    pack[ArrayBlockKey(prefix, name)] << block;
    return true;
}

bool vCellCrArrayObject::LoadFrom(FPACK& pack, const AnsiString& prefix, bool flag) {
    if (!vCellObject::LoadFrom(pack, prefix, flag)) return false;
    AnsiString definition;
    pack[Key(prefix, ".aParams")] >> definition;
    StructTXTReader reader;
    reader.name = name;
    reader.ParseText(definition, true, false, true);
    // The definition text may bring a size that doesn't suit its type; it is taken here as it
    // comes, and Layout checks it whenever an array is built or read.
    param.Define(reader);
    pack[Key(prefix, ".path")] >> path;
    int colorValue = 0;
    pack[Key(prefix, ".color")] >> colorValue;
    color = colorValue;
    return true;
}

void vCellCrArrayObject::AssignOwn(const vCellObject& other) {
    if (const auto* view = dynamic_cast<const vCellCrArrayObject*>(&other)) param.Assign(view->param);
}

// Gives the shape of the array: the rectangle clipped to the grid, with inclusive right and
// bottom, and the bytes per element. Columns 1 to 3 and rows 1 to 2 with 2-byte elements make
// width 3, height 2 and 12 bytes. On false the outputs may be partly set and must not be used.
bool vCellCrArrayObject::Layout(int& width, int& height, int& elementSize) const {
    if (!owner || rect.left < 0 || rect.top < 0) return false;
    if (rect.left >= owner->ColCount() || rect.top >= owner->RowCount()) return false;
    const int right = MinValue(rect.right, owner->ColCount() - 1);
    const int bottom = MinValue(rect.bottom, owner->RowCount() - 1);
    if (right < rect.left || bottom < rect.top) return false;
    // A stored definition may name any size: the element must hold its type.
    elementSize = param.size;
    const int typeSize = QX::FixSizeOf(param.type);
    if (typeSize <= 0 || elementSize < typeSize || elementSize > kMaxElementSize) return false;
    width = right - rect.left + 1;
    height = bottom - rect.top + 1;
    // The product is formed in 64 bits so that a total beyond the 32-bit range is seen here;
    // CreateArrayTo then multiplies the same values as plain ints.
    return int64_t{width} * height * elementSize <= INT32_MAX;
}

// Writes the cells row by row, although the loops run column by column. On false the memory is
// left untouched.
bool vCellCrArrayObject::CreateArrayTo(TMEM& mem) {
    int width = 0, height = 0, elementSize = 0;
    if (!Layout(width, height, elementSize)) return false;
    // The zero fill gives a defined value to the spare bytes of an element that is wider than its
    // type.
    mem.Set(width * height * elementSize, 0);
    auto* bytes = reinterpret_cast<uint8_t*>(mem.GetSignedCharPtr());
    for (int x = rect.left; x < rect.left + width; ++x)
        for (int y = rect.top; y < rect.top + height; ++y) {
            const long double value = atoN(owner->GetValue(x, y, nullptr).ToAnsiString());
            // At width 3, the cell two columns right and one row down from the corner is element 2
            // + 1 * 3 = 5, which starts at byte 10 for 2-byte elements.
            const int64_t element = int64_t{x - rect.left} + int64_t{y - rect.top} * width;
            param.SetAsFloat(bytes + element * elementSize, value);
        }
    return true;
}

// The reverse of CreateArrayTo, using the same element order. Cells whose stored text begins with
// "=" keep their formula, and the others receive the number from the block.
bool vCellCrArrayObject::ReloadArrayFrom(const TMEM& mem) {
    int width = 0, height = 0, elementSize = 0;
    if (!Layout(width, height, elementSize)) return false;
    const int64_t available = mem.size > 0 ? mem.size : 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(mem.GetConstSignedCharPtr());
    for (int x = rect.left; x < rect.left + width; ++x)
        for (int y = rect.top; y < rect.top + height; ++y) {
            const int64_t offset = (int64_t{x - rect.left} + int64_t{y - rect.top} * width) * elementSize;
            // A block may be shorter than the layout asks for. With 5 bytes and 2-byte elements,
            // offsets 0 and 2 fit, but offset 4 would need 6 bytes, so that cell is blanked. This
            // test comes before the formula test, so it applies whatever the cell holds.
            if (offset + elementSize > available) {
                owner->SetValue(x, y, qx(""));
                continue;
            }
            const qx stored = owner->StoredText(x, y);
            if (!stored.IsEmpty() && stored.c_str()[0] == '=') continue;
            const long double value = param.GetAsFloat(bytes + offset);
            owner->SetValue(x, y, qx(DoubleToStrAsIs(static_cast<double>(value), 15)));
        }
    return true;
}

// Kinds 1 to 4 act as the left, right, up and down arrow keys, and kSortKind sorts the sheet. The
// result is true in every case, even without an owner.
bool vCellButtonObject::MouseClick(int, int, int column, int row, vShiftSet& shift) {
    if (!owner) return true;
    // Marks the sheet as being inside an object's event while the calls below run. A new early
    // return would have to clear the flag as well.
    owner->inObjectEvent = true;
    static constexpr unsigned short kArrowKeys[] = {0, 37, 39, 38, 40};
    if (kind >= 1 && kind <= 4) {
        unsigned short key = kArrowKeys[kind];
        vBorderSetOf none;
        owner->KeyDown(key, shift, &none);
        // Set again in case KeyDown changed the variable, so that the release names the same key
        // as the press.
        key = kArrowKeys[kind];
        owner->KeyUp(key, shift, &none);
    } else if (kind == kSortKind) {
        // Order 1 turns into 2 and any other value into 1, so repeated clicks alternate between
        // the two.
        sortOrder = sortOrder == 1 ? 2 : 1;
        owner->VSort(rect.left, sortOrder);
        owner->hotPoints[1] = vPoint<int>(column, row);
        owner->CheckInvalidating(true, false);
    }
    owner->inObjectEvent = false;
    return true;
}
