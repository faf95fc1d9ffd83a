/*
 * Keeps the settings, texts and ordering of an object laid over sheet cells, and moves them to and
 * from a packed file. ConfigureFrom is the one list of configuration keys: the constructor runs it
 * for defaults, loading runs it to read, and GetConfigText runs it to write. Copying goes through
 * GetObjectA, which creates the right kind and then lets Assign and the AssignOwn hook fill it.
 * Values and the visible rectangle depend on the owner sheet, and both have a plain result when
 * there is none.
 */
#include "cell_object.h"

#include "cells/sheet/cell_engine.h"
#include "cells/sheet/sheet_names.h"
#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"

#include <string>

namespace {

constexpr const char* kPacker = "zlib_best";

// Reads one key: with defaults the key carries its default after a comma.
int LoadInt(OBJEQU_HOLDER& holder, bool useDefaults, const char* key, int defaultValue, int current) {
    if (!useDefaults) return holder.LoadAsInt(key, current);
    // For sortStyle with default 0 the holder is asked for "sortStyle,0".
    return holder.LoadAsInt(AnsiString(key) + "," + AnsiString(std::to_string(defaultValue)), current);
}

bool LoadBool(OBJEQU_HOLDER& holder, bool useDefaults, const char* key, bool defaultValue, bool current) {
    if (!useDefaults) return holder.LoadAsBool(key, current);
    return holder.LoadAsBool(AnsiString(key) + (defaultValue ? ",true" : ",false"), current);
}

}  // namespace

// The empty holder has no stored values, so the defaults written into the keys become the initial
// settings. Derived constructors run after this and override what their kind needs.
vCellObject::vCellObject() {
    OBJEQU_HOLDER empty;
    ConfigureFrom(empty, true);
    typeName = "vCellObject";
}

// Without defaults the current member value is the fallback, so a key absent from the holder
// leaves its member unchanged. A new switch needs a line here to be initialised, saved and loaded
// alike.
void vCellObject::ConfigureFrom(OBJEQU_HOLDER& holder, bool useDefaults) {
    sortStyle = static_cast<uint8_t>(LoadInt(holder, useDefaults, "sortStyle", 0, sortStyle));
    rect.left = LoadInt(holder, useDefaults, "rect.left", 0, rect.left);
    rect.top = LoadInt(holder, useDefaults, "rect.top", 0, rect.top);
    rect.right = LoadInt(holder, useDefaults, "rect.right", 0, rect.right);
    rect.bottom = LoadInt(holder, useDefaults, "rect.bottom", 0, rect.bottom);
    likeButton = LoadBool(holder, useDefaults, "likeButton", false, likeButton);
    ownerDraw = LoadBool(holder, useDefaults, "ownerDraw", false, ownerDraw);
    ownerCalc = LoadBool(holder, useDefaults, "ownerCalc", false, ownerCalc);
    preDraw = LoadBool(holder, useDefaults, "preDraw", true, preDraw);
    postDraw = LoadBool(holder, useDefaults, "postDraw", true, postDraw);
    mouseActive = LoadBool(holder, useDefaults, "mouseActive", false, mouseActive);
    allowDblClick = LoadBool(holder, useDefaults, "allowDblClick", true, allowDblClick);
    allowInplaceEdit = LoadBool(holder, useDefaults, "allowInplaceEdit", false, allowInplaceEdit);
    autoGrowSize = LoadBool(holder, useDefaults, "autoGrowSize", false, autoGrowSize);
    skipPopupMenu = LoadBool(holder, useDefaults, "skipPopupMenu", true, skipPopupMenu);
    minimizeW = LoadBool(holder, useDefaults, "minimizeW", false, minimizeW);
    minimizeH = LoadBool(holder, useDefaults, "minimizeH", false, minimizeH);
    formatStyle = static_cast<uint8_t>(LoadInt(holder, useDefaults, "formatStyle", 0, formatStyle));
}

// The recorder starts empty and stores what it is asked for and lacks, so a pass of ConfigureFrom
// fills it with the current values. That pass also assigns the members, which is why this method
// is not const.
AnsiString vCellObject::GetConfigText() {
    OBJEQU_HOLDER recorder;
    recorder.storeMissing = true;
    ConfigureFrom(recorder, false);
    return recorder.GetAllAsText("=", ";");
}

AnsiString vCellObject::Key(const AnsiString& prefix, const char* suffix) const {
    return StoredKey(prefix + "." + name + suffix);
}

// The eight entries written here are the number SavedEntryCount reports, so the two have to change
// together.
bool vCellObject::SaveTo(FPACK& pack, const AnsiString& prefix, bool) {
    pack[Key(prefix, ".name")] << name;
    pack[Key(prefix, ".type")] << typeName.ToAnsiString();
    pack[Key(prefix, ".oFrmt")] << oFrmt.ToAnsiString();
    pack[Key(prefix, ".exprsn")] << exprsn.ToAnsiString();
    pack[Key(prefix, ".hntTxt")] << hntTxt.ToAnsiString();
    pack[Key(prefix, ".vlsLst")] << vlsLst.ToAnsiString();
    pack[Key(prefix, ".vldLst")] << vldLst.ToAnsiString();
    pack[Key(prefix, ".cfgSet")].UpdateCompressed(qx(GetConfigText()), kPacker);
    return true;
}

bool vCellObject::LoadFrom(FPACK& pack, const AnsiString& prefix, bool) {
    // The keys belong to the name the object was listed under; a missing or empty stored
    // name keeps it.
    const AnsiString listed = name;
    AnsiString stored;
    pack[Key(prefix, ".name")] >> stored;
    if (!stored.IsEmpty()) name = stored;
    const AnsiString keyName = listed.IsEmpty() ? name : listed;
    // Key builds from name, which may just have been replaced by the stored one; this lambda stays
    // with the name the entries were listed under.
    auto keyOf = [&](const char* suffix) { return StoredKey(prefix + "." + keyName + suffix); };
    OBJEQU_HOLDER holder;
    // The configuration is read before the texts, so a refusal leaves texts and settings
    // untouched, though name may already have changed.
    if (!holder.AddBreakedFrom(pack, keyOf(".cfgSet"), kMaxConfigText)) return false;
    pack[keyOf(".oFrmt")] >> oFrmt;
    pack[keyOf(".exprsn")] >> exprsn;
    pack[keyOf(".hntTxt")] >> hntTxt;
    pack[keyOf(".vlsLst")] >> vlsLst;
    pack[keyOf(".vldLst")] >> vldLst;
    ConfigureFrom(holder, false);
    return true;
}

// NewOfKind is virtual, so a derived object yields its own kind. The copy points to the same
// owner, but nothing here enters it in the owner's list.
vCellObject* vCellObject::GetObjectA() {
    vCellObject* copy = NewOfKind();
    copy->Assign(*this);
    return copy;
}

void vCellObject::Assign(const vCellObject& other) {
    if (&other == this) return;
    rect = other.rect;
    owner = other.owner;
    sortStyle = other.sortStyle;
    likeButton = other.likeButton;
    ownerDraw = other.ownerDraw;
    ownerCalc = other.ownerCalc;
    preDraw = other.preDraw;
    postDraw = other.postDraw;
    formatStyle = other.formatStyle;
    oFrmt = other.oFrmt;
    exprsn = other.exprsn;
    hntTxt = other.hntTxt;
    vlsLst = other.vlsLst;
    vldLst = other.vldLst;
    tag = other.tag;
    stateBits = other.stateBits;
    allowDblClick = other.allowDblClick;
    allowInplaceEdit = other.allowInplaceEdit;
    autoGrowSize = other.autoGrowSize;
    skipPopupMenu = other.skipPopupMenu;
    minimizeW = other.minimizeW;
    minimizeH = other.minimizeH;
    // Runs last, so a kind's own copying finds the base members already set.
    AssignOwn(other);
}

// An expression goes to the parser first. Without one, a format on the object or the sheet selects
// the stored text, and with neither the parser is asked after all.
qx vCellObject::CalcValue(int x, int y) {
    if (!owner) return qx("");
    if (!exprsn.IsEmpty()) return owner->GetValueThruParser(x, y);
    if (!oFrmt.IsEmpty() || !owner->defaultFormat.IsEmpty()) return owner->StoredText(x, y);
    return owner->GetValueThruParser(x, y);
}

vRect<int> vCellObject::GetVisRectC() const {
    if (!owner || rect.left >= owner->ColCount() || rect.top >= owner->RowCount()) return vRect<int>(0, 0, 0, 0);
    // The stored right and bottom are inclusive, hence the added one. In a grid of 4 columns, a
    // right of 5 becomes min(5, 3) + 1 = 4.
    const int right = MinValue(rect.right, owner->ColCount() - 1) + 1;
    const int bottom = MinValue(rect.bottom, owner->RowCount() - 1) + 1;
    return vRect<int>(rect.left, rect.top, right, bottom);
}

// Returns 1 when this object orders after the other. Style 0 orders by containment: a rectangle
// holding all four corners of a different one gives 1, and two disjoint rectangles give -1 both
// ways round. A -1 therefore doesn't promise 1 with the operands swapped, which is why operator<
// asks the other object, under that object's own sortStyle. Style 3 gives only 1 or 0.
int vCellObject::Compare(const vCellObject& other) const {
    auto order = [](int a, int b) { return a > b ? 1 : (a == b ? 0 : -1); };
    switch (sortStyle) {
        case 0:
            if (rect == other.rect) return 0;
            return rect.ContainsXY(other.rect.left, other.rect.top) &&
                           rect.ContainsXY(other.rect.right, other.rect.bottom) &&
                           rect.ContainsXY(other.rect.left, other.rect.bottom) &&
                           rect.ContainsXY(other.rect.right, other.rect.top)
                       ? 1
                       : -1;
        case 1:
            return order(rect.top, other.rect.top);
        case 2:
            return order(rect.left, other.rect.left);
        case 3:
            // Bytes compared as unsigned values, whatever the locale.
            return name.str().compare(other.name.str()) > 0 ? 1 : 0;
        default:
            return 0;
    }
}
