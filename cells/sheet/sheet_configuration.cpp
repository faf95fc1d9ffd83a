// The sheet's configuration keys, read and written in one table order.
#include "cell_engine.h"
#include "storage/packed/objequ_holder.h"

#include <string>

namespace {

// One setting: its key, whether it is written as true/false or as a number, its default (0 or 1
// for a switch) and a function that reads its present value from a sheet.
struct ConfigKey {
    const char* key;
    bool isSwitch;
    int defaultValue;
    int (*current)(const vCellEngine&);
};

#define SWITCH(k, member, def) {k, true, def, [](const vCellEngine& s) { return s.member ? 1 : 0; }}
#define NUMBER(k, member, def) {k, false, def, [](const vCellEngine& s) { return static_cast<int>(s.member); }}

// The order of this table is a contract: ConfigureFrom takes the entries by position, not by key.
// An entry added, removed or moved here needs the same change in the sequence of next() calls
// there, or every later setting receives its neighbour's value.
const ConfigKey kKeys[] = {
    NUMBER("fixXCount", fixXCount, 0),
    NUMBER("fixYCount", fixYCount, 0),
    NUMBER("firstCellX", firstCellX, 0),
    NUMBER("firstCellY", firstCellY, 0),
    SWITCH("leftNumerate", leftNumerate, 0),
    SWITCH("topNumerate", topNumerate, 0),
    SWITCH("needHGrid", needHGrid, 1),
    SWITCH("needVGrid", needVGrid, 1),
    SWITCH("allowVertMoving", allowVertMoving, 0),
    SWITCH("allowHorzMoving", allowHorzMoving, 0),
    SWITCH("allowFixedSelect", allowFixedSelect, 1),
    SWITCH("allowFixedLProect", allowFixedLProect, 1),
    SWITCH("allowFixedTProect", allowFixedTProect, 1),
    SWITCH("allowFixedCLProect", allowFixedCLProect, 1),
    SWITCH("allowFixedCTProect", allowFixedCTProect, 1),
    SWITCH("allowColSizing", allowColSizing, 1),
    SWITCH("allowRowSizing", allowRowSizing, 1),
    SWITCH("allowVSort", allowVSort, 0),
    {"allowParser", true, 1, [](const vCellEngine& s) { return s.GetAllowParser() ? 1 : 0; }},
    SWITCH("allowSelect", allowSelect, 1),
    SWITCH("autoResizeLastColumn", autoResizeLastColumn, 0),
    SWITCH("allowMultiSelect", allowMultiSelect, 1),
    SWITCH("allowMoveSelectionWithMouseDown", allowMoveSelectionWithMouseDown, 1),
    SWITCH("notifyClpPasteCell", notifyClpPasteCell, 1),
    SWITCH("allowTabGoing", allowTabGoing, 1),
    SWITCH("allowEdit", allowEdit, 1),
    SWITCH("allowF2Edit", allowF2Edit, 1),
    SWITCH("allowKeybClipboard", allowKeybClipboard, 1),
    SWITCH("lineSelect", lineSelect, 0),
    NUMBER("rowCount", rowCount, 10),
    NUMBER("colCount", colCount, 10),
    {"defaultCellH", false, 16, [](const vCellEngine& s) { return s.GetDefaultCellH(); }},
    {"defaultCellW", false, 20, [](const vCellEngine& s) { return s.GetDefaultCellW(); }},
    NUMBER("xPos", xPos, 1),
    NUMBER("yPos", yPos, 1),
};

#undef SWITCH
#undef NUMBER

// Reads every key in table order: with defaults each key carries its default.
class KeyReader {
public:
    KeyReader(OBJEQU_HOLDER& h, bool d, const vCellEngine& s) : holder(h), useDefaults(d), sheet(s) {}

    // The live value is read at the moment of the call, so it reflects settings that earlier keys
    // have already changed. With defaults the key text carries the default after a comma, as in
    // "rowCount,10" or "needHGrid,true".
    int Read(const ConfigKey& k) {
        const int current = k.current(sheet);
        AnsiString key(k.key);
        if (useDefaults) {
            key += ",";
            key += DefaultText(k).c_str();
        }
        return k.isSwitch ? (holder.LoadAsBool(key, current != 0) ? 1 : 0) : holder.LoadAsInt(key, current);
    }

private:
    static std::string DefaultText(const ConfigKey& k) {
        if (k.isSwitch) return k.defaultValue ? "true" : "false";
        return std::to_string(k.defaultValue);
    }

    OBJEQU_HOLDER& holder;
    bool useDefaults;
    const vCellEngine& sheet;
};

// The count itself is allowed: with 10 columns, 10 fixed ones fit, while 11 or -1 do not.
bool FitsGrid(int64_t n, int64_t count) { return n >= 0 && n <= count; }

}  // namespace

// Walks kKeys once from top to bottom, assigning plain fields directly and passing the others
// through their setters. The checks on fixed counts and cursor wait until the end, because the
// grid's size is read late in the table.
void vCellEngine::ConfigureFrom(OBJEQU_HOLDER& holder, bool useDefaults) {
    KeyReader reader(holder, useDefaults, *this);
    // The old fixed counts are saved before they are overwritten, as a fallback should the new
    // ones not fit the grid.
    const int keptFixX = fixXCount;
    const int keptFixY = fixYCount;
    int i = 0;
    // Each call moves on one entry, so every next() below must run exactly once and in this order.
    auto next = [&] { return reader.Read(kKeys[i++]); };
    fixXCount = next();
    fixYCount = next();
    firstCellX = next();
    firstCellY = next();
    SetLeftNumerate(next() != 0, 0);
    SetTopNumerate(next() != 0, 0);
    needHGrid = next() != 0;
    needVGrid = next() != 0;
    SetAllowVertMoving(next() != 0);
    SetAllowHorzMoving(next() != 0);
    SetAllowFixedSelect(next() != 0);
    SetAllowFixedLProect(next() != 0);
    SetAllowFixedTProect(next() != 0);
    SetAllowFixedCLProect(next() != 0);
    SetAllowFixedCTProect(next() != 0);
    allowColSizing = next() != 0;
    allowRowSizing = next() != 0;
    SetAllowVSort(next() != 0);
    SetAllowParser(next() != 0);
    allowSelect = next() != 0;
    autoResizeLastColumn = next() != 0;
    allowMultiSelect = next() != 0;
    allowMoveSelectionWithMouseDown = next() != 0;
    notifyClpPasteCell = next() != 0;
    allowTabGoing = next() != 0;
    allowEdit = next() != 0;
    allowF2Edit = next() != 0;
    allowKeybClipboard = next() != 0;
    lineSelect = next() != 0;
    // The table has rows before columns and height before width, while the setters take them the
    // other way round. Locals fix the reading order, which C++ would leave open between two next()
    // calls written as arguments of one call.
    const int rows = next();
    const int columns = next();
    SetGridSize(columns, rows);
    const int height = next();
    const int width = next();
    SetDefaultCellSize(width, height);
    xPos = next();
    yPos = next();

    // Values from files: fixed counts as SetFixedCols checks them, the cursor inside the grid.
    if (!FitsGrid(fixXCount, colCount)) fixXCount = FitsGrid(keptFixX, colCount) ? keptFixX : 0;
    // With 5 rows and a loaded count of 8, an earlier count of 2 is restored; an earlier count of
    // 7 does not fit either, so the result is 0.
    if (!FitsGrid(fixYCount, rowCount)) fixYCount = FitsGrid(keptFixY, rowCount) ? keptFixY : 0;
    // With 10 columns, 25 becomes 9 and -3 becomes 0. An empty grid is handled apart, since its
    // last index would be -1.
    xPos = colCount > 0 ? MinValue(MaxRef(xPos, 0), colCount - 1) : 0;
    yPos = rowCount > 0 ? MinValue(MaxRef(yPos, 0), rowCount - 1) : 0;
}

// Writes the present values in table order as key=value pairs, each closed by a semicolon, the
// last one too: "fixXCount=0;fixYCount=0;" and so on.
AnsiString vCellEngine::GetConfigText() const {
    AnsiString text;
    for (const ConfigKey& k : kKeys) {
        const int value = k.current(*this);
        text += k.key;
        text += "=";
        // The temporary string behind c_str() lives until the end of this statement, long enough
        // for the append.
        text += k.isSwitch ? (value ? "true" : "false") : std::to_string(value).c_str();
        text += ";";
    }
    return text;
}
