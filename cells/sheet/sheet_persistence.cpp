// Saving a sheet into a packed object file and loading it back. Every key begins with
// the sheet's name, so several sheets share one pack.
//
// A pack is outside input. An array is taken only when its element size, count, block
// and clearing value all fit; otherwise it stays as it was. The grid a file asks for is
// bounded by what it holds (see LoadFrom), the fixed counts by the configuration; object
// rectangles are clipped wherever used. Keys too long for a packed file are stored under
// StoredKey (sheet_names.h), and names are taken as the file gives them.
#include "cells/cell_objects/cell_object_kinds.h"
#include "cells/cell_objects/cell_object_registry.h"
#include "cell_engine.h"
#include "quoted_cells.h"
#include "sheet_names.h"
#include "storage/files/file_system.h"
#include "storage/files/replace_file.h"
#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"
#include "storage/values/vtypes.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kSheetPacker = "zlib_best";
constexpr int kInt32Type = 2;
constexpr int kStringType = 7;
// Present (as 1) when the cell text table quotes its cells (see TextTable).
constexpr const char* kQuotedSuffix = ".clipQt";

bool HasSeparator(const qx& text) { return !text.IsEmpty() && std::strpbrk(text.c_str(), "\t\r\n") != nullptr; }

// Elements as bytes: signed 16-bit little-endian sizes, one byte 0 or 1 per flag.
void PutElement(uint8_t* to, short value) {
    const auto bits = static_cast<uint16_t>(value);
    to[0] = static_cast<uint8_t>(bits & 0xFF);
    to[1] = static_cast<uint8_t>(bits >> 8);
}
void PutElement(uint8_t* to, bool value) { to[0] = value ? 1 : 0; }
void GetElement(const uint8_t* from, short& value) {
    value = static_cast<short>(static_cast<uint16_t>(from[0] | (from[1] << 8)));
}
void GetElement(const uint8_t* from, bool& value) { value = from[0] != 0; }

bool PutInt32(FPACK& pack, const AnsiString& key, int32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return pack.UpdateObject(key, bytes, 4, kInt32Type, "");
}

// The object's bytes when it holds exactly `size` of them.
bool GetExactly(FPACK& pack, const AnsiString& key, std::vector<uint8_t>& bytes, int64_t size) {
    const ONEOBJECTDESCRIPTOR* entry = pack.GetObjectRecByName(key);
    if (!entry || entry->size != size || size < 0) return false;
    bytes.assign(static_cast<size_t>(size) + 1, 0);
    return size == 0 || pack.GetObject(key, bytes.data(), static_cast<int32_t>(size), nullptr);
}

bool GetInt32(FPACK& pack, const AnsiString& key, int32_t& value) {
    std::vector<uint8_t> bytes;
    if (!GetExactly(pack, key, bytes, 4)) return false;
    value = static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24));
    return true;
}

// The key of one part of the array saved under key.
AnsiString Part(const AnsiString& key, const char* suffix) { return StoredKey(key + suffix); }

// Whether an array's clearing value is its own, and so saved with it.
template <class T>
bool OwnsClearingValue(ObjArray<T>& array) {
    return !array.IsClearingValueNotOwned() && array.GetClearingValue();
}

// The entries SaveArray writes: the element size, the count, the block and an own clearing value.
template <class T>
int SavedArrayEntries(ObjArray<T>& array) {
    return array.IsCopyByElement() ? 0 : OwnsClearingValue(array) ? 4 : 3;
}

template <class T>
void SaveArray(FPACK& pack, const AnsiString& key, ObjArray<T>& array, int elementSize) {
    if (array.IsCopyByElement()) return;
    if (!PutInt32(pack, Part(key, ".szf"), elementSize)) return;
    if (!PutInt32(pack, Part(key, ".cnt"), array.count)) return;
    // Visual order, so that sizes and flags stay with their rows and columns.
    std::vector<uint8_t> block(static_cast<size_t>(array.count) * elementSize + 1, 0);
    for (int32_t i = 0; i < array.count; ++i) PutElement(&block[static_cast<size_t>(i) * elementSize], array.Get(i));
    if (!pack.UpdateObject(Part(key, ""), block.data(), array.count * elementSize, kStringType, "")) return;
    if (!OwnsClearingValue(array)) {
        pack.DeleteObject(Part(key, ".cv"));
        return;
    }
    uint8_t clearing[2] = {0, 0};
    PutElement(clearing, *array.GetClearingValue());
    pack.UpdateObject(Part(key, ".cv"), clearing, elementSize, kStringType, "");
}

// Returns how many elements the file itself holds for the array: the count taken when its
// block is stored as it is (its bytes are in the file), else 0.
template <class T>
int32_t LoadArray(FPACK& pack, const AnsiString& key, ObjArray<T>& array, int elementSize) {
    int32_t size = 0, count = 0;
    if (!GetInt32(pack, Part(key, ".szf"), size) || size != elementSize) return 0;
    if (!GetInt32(pack, Part(key, ".cnt"), count) || count < 0 || count > vCellEngine::kMaxCells) return 0;
    std::vector<uint8_t> block, clearing;
    if (!GetExactly(pack, Part(key, ""), block, int64_t{count} * elementSize)) return 0;
    const bool plain = pack.GetObjectRecByName(Part(key, ""))->IsPlain();
    const bool hasClearing = pack.GetObjectRecByName(Part(key, ".cv")) != nullptr;
    if (hasClearing && !GetExactly(pack, Part(key, ".cv"), clearing, elementSize)) return 0;
    const int32_t old = array.count;
    array.Resize(count);
    if (count < old) array.TrimIndexes();
    if (array.activeIndex != -1 && count != 0) array.ExtendIndex(count - 1);
    for (int32_t i = 0; i < count; ++i) GetElement(&block[static_cast<size_t>(i) * elementSize], array.Get(i));
    if (hasClearing) {
        T value{};
        GetElement(clearing.data(), value);
        array.SetClearingValue(value);
    }
    return plain ? count : 0;
}

std::string Number(int64_t n) { return std::to_string(n); }

}  // namespace

// The cells row by row in visual order, joined by tabs, each row ended by CR LF. While no
// cell holds a tab or a line break the table is written as it always was; otherwise it is
// quoted: a cell holding one of them or beginning with '"' is written between quotes
// with each '"' doubled, and the key kQuotedSuffix says so to the reader.
bool vCellEngine::QuotesTextTable() {
    for (int row = 0; row < rowCount; ++row)
        for (int col = 0; col < colCount; ++col)
            if (HasSeparator(StoredText(col, row))) return true;
    return false;
}

qx vCellEngine::TextTable(bool& quoted) {
    quoted = QuotesTextTable();
    std::string table;
    for (int row = 0; row < rowCount; ++row) {
        for (int col = 0; col < colCount; ++col) {
            const qx cell = StoredText(col, row);
            const char* text = cell.IsEmpty() ? "" : cell.c_str();
            if (quoted && (text[0] == '"' || HasSeparator(cell))) {
                AppendQuotedCell(table, text);
            } else {
                table += text;
            }
            if (col + 1 < colCount) table += '\t';
        }
        table += "\r\n";
    }
    return qx(table.c_str());
}

std::vector<AnsiString> vCellEngine::ObjectNames() {
    std::vector<AnsiString> names;
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        if (const vCellObject* object = objects[i]) names.push_back(object->name);
    return names;
}

AnsiString vCellEngine::StorageFault() {
    const AnsiString fault = NameListFault(ObjectNames(), "object");
    return fault.IsEmpty() ? fault : AnsiString("Sheet \"") + name + "\": " + fault;
}

AnsiString vCellEngine::Key(const char* suffix) const { return StoredKey(name + suffix); }

bool vCellEngine::SaveTo(FPACK& pack, bool withData) {
    if (const AnsiString fault = StorageFault(); !fault.IsEmpty()) {
        lastFault = fault;
        return false;
    }
    const StoredKeyLedger keys;
    const StoredKeyOwner owner(this, AnsiString("the sheet \"") + name + "\"");
    FPACK::WriteBatch batch(pack);
    SaveArray(pack, name + ".rowH", rowHeights, 2);
    SaveArray(pack, name + ".colW", colWidths, 2);
    SaveArray(pack, name + ".rIsHd", rowHidden, 1);
    SaveArray(pack, name + ".cIsHd", colHidden, 1);
    // The text is read from the current values: saving re-applies no setting, so formula
    // variables and numerator shifts survive it.
    pack[Key(".setData")].UpdateCompressed(qx(GetConfigText()), kSheetPacker);
    if (withData) {
        bool quoted = false;
        pack[Key(".clipData")].UpdateCompressed(TextTable(quoted), kSheetPacker);
        if (quoted)
            pack[Key(kQuotedSuffix)] << AnsiString("1");
        else
            pack.DeleteObject(Key(kQuotedSuffix));
    }
    SaveObjectsTo(pack, !withData);
    if (!batch.End()) {
        lastFault = AnsiString("The sheet \"") + name + "\" is not saved: its file could not be written";
        return false;
    }
    if (const AnsiString fault = keys.Fault(); !fault.IsEmpty()) {
        lastFault = AnsiString("The sheet \"") + name + "\" is not saved: " + fault;
        return false;
    }
    // A pack that would be refused on opening is no save.
    if (const AnsiString fault = OpeningFault(pack); !fault.IsEmpty()) {
        lastFault = AnsiString("The sheet \"") + name + "\" is not saved, as it would not open again: " + fault;
        return false;
    }
    return true;
}

int vCellEngine::SavedEntryBound() {
    // What SaveTo writes: the four arrays, the settings, the cells' texts (and the mark that they
    // are quoted, counted here without looking), the objects and their list.
    int entries = SavedArrayEntries(rowHeights) + SavedArrayEntries(colWidths) + SavedArrayEntries(rowHidden) +
                  SavedArrayEntries(colHidden) + 3 + 1;
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        if (const vCellObject* object = objects[i]) entries += object->SavedEntryCount();
    return entries;
}

int vCellEngine::SavedEntryCount() { return SavedEntryBound() - (QuotesTextTable() ? 0 : 1); }

AnsiString vCellEngine::OpeningFault(FPACK& pack) {
    if (pack.ObjectCount() > FPACK::kDefaultMaxObjects)
        return AnsiString("its file would hold ") + Number(pack.ObjectCount()).c_str() + " entries, more than " +
               Number(FPACK::kDefaultMaxObjects).c_str();
    if (pack.UnpackedTotal() > kMaxUnpackedTotal) return "it holds more text than a file can (64 MiB)";
    return AnsiString();
}

bool vCellEngine::SaveObjectsTo(FPACK& pack, bool flag) {
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        if (vCellObject* object = objects[i]) {
            const StoredKeyOwner owner(object,
                                       AnsiString("the object \"") + object->name + "\" of sheet \"" + name + "\"");
            object->SaveTo(pack, name, flag);
        }
    WriteNameList(pack, name + ".ObjLst", ObjectNames());
    return true;
}

bool vCellEngine::LoadFrom(FPACK& pack, bool withData) {
    OBJEQU_HOLDER holder;
    if (!holder.AddBreakedFrom(pack, Key(".setData"), vCellObject::kMaxConfigText)) {
        lastFault = AnsiString("The settings of sheet \"") + name + "\" are longer than " +
                    Number(vCellObject::kMaxConfigText).c_str() + " bytes: the file is damaged";
        return false;
    }
    // A file may ask for more rows or columns than kMaxRows and kMaxCols where it holds their
    // sizes itself, two bytes each stored as they are: the grid's cost then grows with the file.
    vPoint<int> held;
    held.Y = LoadArray(pack, name + ".rowH", rowHeights, 2);
    held.X = LoadArray(pack, name + ".colW", colWidths, 2);
    LoadArray(pack, name + ".rIsHd", rowHidden, 1);
    LoadArray(pack, name + ".cIsHd", colHidden, 1);
    fileGrid = held;
    ConfigureFrom(holder, false);
    fileGrid = vPoint<int>(0, 0);
    // The arrays and the grid agree again whatever the pack held.
    SetGridSize(colCount, rowCount);
    const int askedColumns = holder.LoadAsInt("colCount", colCount);
    const int askedRows = holder.LoadAsInt("rowCount", rowCount);
    if (askedColumns != colCount || askedRows != rowCount) {
        lastFault = AnsiString("The sheet \"") + name + "\" asks for a grid of " + Number(askedColumns).c_str() +
                    " columns and " + Number(askedRows).c_str() + " rows: a sheet takes at most " +
                    Number(kMaxCells).c_str() + " cells, and more than " + Number(kMaxCols).c_str() +
                    " columns or " + Number(kMaxRows).c_str() + " rows only where its file holds their sizes (" +
                    Number(held.X).c_str() + " column widths, " + Number(held.Y).c_str() + " row heights)";
        return false;
    }
    if (withData) {
        qx table;
        pack[Key(".clipData")] >> table;
        AnsiString quoted;
        if (pack.GetObjectRecByName(Key(kQuotedSuffix))) pack[Key(kQuotedSuffix)] >> quoted;
        PutTextTableToData(0, 0, &table, nullptr, false, true, quoted == "1");
    }
    return LoadObjectsFrom(pack);
}

bool vCellEngine::LoadObjectsFrom(FPACK& pack) {
    // Names come as the file gives them: rules apply to names given, not to names kept.
    auto typeKey = [&](const AnsiString& objectName) { return StoredKey(name + "." + objectName + ".type"); };
    const NameHeld held = [&](const AnsiString& objectName) { return pack.GetObjectRecByName(typeKey(objectName)) != nullptr; };
    for (const AnsiString& objectName : ReadNameList(pack, name + ".ObjLst", held)) {
        AnsiString typeText;
        pack[typeKey(objectName)] >> typeText;
        vCellObject* object = CreateVCellObjectByType(typeText);
        if (!object) continue;
        object->name = objectName;
        object->owner = this;
        if (!object->LoadFrom(pack, name, true)) {
            lastFault = AnsiString("The settings of object \"") + objectName + "\" of sheet \"" + name +
                        "\" are longer than " + Number(vCellObject::kMaxConfigText).c_str() +
                        " bytes: the file is damaged";
            delete object;
            return false;
        }
        objects.ReplaceByName(object);
    }
    return true;
}

namespace {

// Opens a pack in memory over a file's bytes (the raw bytes, without a terminator); none
// give an empty pack.
bool OpenInMemory(FPACK& pack, const qx& image) {
    pack.memoryFile.Assign("sheet");
    if (image.count > 0) pack.memoryFile.Write(image.data, static_cast<uint32_t>(image.count), 1);
    return pack.Open("sheet", nullptr, FPACK::kDefaultMaxObjects, true);
}

}  // namespace

bool vCellEngine::SaveTo(const AnsiString& fileName, bool withData) {
    // Saved into the file's entries in memory; the file is replaced only by a whole save, so
    // a refused one leaves it as it was, other entries included.
    qx image;  // stays empty when there is no file yet
    if (!image.LoadFromFile(fileName, -1) && FileExistsW(WideString(fileName))) return false;
    FPACK pack(FPACK::kMemoryMode);
    if (!OpenInMemory(pack, image) || !SaveTo(pack, withData)) return false;
    const TMemoryStream* saved = pack.memoryFile.stream;
    if (!saved) return false;
    const auto size = static_cast<uint32_t>(saved->GetSize());
    return SaveWholeFile(fileName, [&](xFile& to) { return to.Write(saved->Memory(), size, 1) == 1; });
}

bool vCellEngine::LoadFrom(const AnsiString& fileName) {
    // Read into memory first: the file is neither created nor written.
    qx image;
    if (!image.LoadFromFile(fileName, -1) || image.count <= 0) return false;
    FPACK pack(FPACK::kMemoryMode);
    return OpenInMemory(pack, image) && LoadFrom(pack, true);
}
