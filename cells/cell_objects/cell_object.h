#pragma once
// vCellObject: an object laid over a rectangle of cells of a sheet. It can compute the
// value its cells show, draw them itself and react to the mouse and keys over them; the
// kinds in cell_object_kinds.h add their own members. Objects are created by type name
// from the registry (cell_object_registry.h), which is how a saved sheet re-creates them.
//
// Persistence: every key is the prefix handed in (the sheet's name), ".", the object's
// name and a suffix (stored under StoredKey, cells/sheet/sheet_names.h, when that is too
// long for a packed file); the switches and the rectangle travel as one configuration text.
// Values read back come from files: the rectangle is taken as stored, and every user of
// it clips it to the grid.
#include "foundation/named_object.h"
#include "foundation/qx.h"
#include "foundation/shift_members.h"
#include "foundation/value_templates.h"
#include "platform/win/gdi/gdi.h"
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

class vCellEngine;
class FPACK;
class OBJEQU_HOLDER;

class vCellObject : public vNamedObject {
public:
    // The longest configuration text (an object's or a sheet's) read from a file. Real ones
    // are a few hundred bytes (a sheet's about 640, at most about 1200, an object's about
    // 280); reading pairs costs far more than their bytes, and more than linearly.
    static constexpr int32_t kMaxConfigText = 4 * 1024;

    vCellObject();
    ~vCellObject() override = default;
    vCellObject(const vCellObject&) = delete;
    vCellObject& operator=(const vCellObject&) = delete;

    virtual bool SaveTo(FPACK& pack, const AnsiString& prefix, bool flag);
    // How many entries SaveTo writes into the pack (a file holds a bounded number of them).
    virtual int SavedEntryCount() const { return 8; }
    // False when the configuration text is longer than kMaxConfigText: it is not read.
    virtual bool LoadFrom(FPACK& pack, const AnsiString& prefix, bool flag);
    // A new object of the same kind with this one's settings; the caller owns it.
    virtual vCellObject* GetObjectA();
    virtual void OwnerDraw(int, int, vRect<int>&, qx&, uint16_t, bool) {}
    virtual bool MouseClick(int, int, int, int, vShiftSet&) { return false; }
    virtual void MouseDown(int, int, vShiftSet&) {}
    virtual void MouseUp(int, int, vShiftSet&) {}
    virtual void MouseMove(int, int, vShiftSet&) {}
    virtual void KeyDown(unsigned short&, vShiftSet&) {}
    virtual void KeyUp(unsigned short&, vShiftSet&) {}
    virtual void KeyPress(unsigned short&) {}
    virtual void OnParentCResize() {}
    virtual vRect<int> GetTextRect(const vRect<int>& cellRect, uint16_t) { return cellRect; }
    // The value shown in cell (x, y).
    virtual qx CalcValue(int x, int y);

    // Copies the settings and texts; not the name, the type name, mouseActive or the
    // measured size.
    void Assign(const vCellObject& other);
    // The rectangle clipped to the grid with exclusive right and bottom; empty when it
    // starts outside the grid.
    vRect<int> GetVisRectC() const;
    int Compare(const vCellObject& other) const;
    bool operator>(const vCellObject& other) const { return Compare(other) == 1; }
    bool operator<(const vCellObject& other) const { return other.Compare(*this) == 1; }
    bool IsPressed() const { return stateBits & 1; }
    void SetPressed(bool on) { SetBit(1, on); }
    bool IsHotSpot() const { return stateBits & 2; }
    void SetHotSpot(bool on) { SetBit(2, on); }
    void ConfigureFrom(OBJEQU_HOLDER& holder, bool useDefaults);
    // The configuration text as saving writes it.
    AnsiString GetConfigText();

    vRect<int> rect;
    vCellEngine* owner = nullptr;
    // The object of the owner's list that holds this one, -1 for none (the owner's TuneParents).
    int32_t parentIndex = -1;
    uint8_t sortStyle = 0;
    bool likeButton = false;
    bool ownerDraw = false;
    bool ownerCalc = false;
    bool preDraw = true;
    bool postDraw = true;
    bool mouseActive = false;
    bool allowDblClick = true;
    bool allowInplaceEdit = false;
    bool autoGrowSize = false;
    bool minimizeW = false;
    bool minimizeH = false;
    bool skipPopupMenu = true;
    int32_t measuredW = 0;
    int32_t measuredH = 0;
    uint8_t stateBits = 0;
    uint8_t formatStyle = 0;
    qx typeName;
    qx oFrmt;
    qx exprsn;
    qx hntTxt;
    qx vlsLst;
    qx vldLst;
    int32_t tag = -1;

protected:
    // A new object of this kind, before Assign.
    virtual vCellObject* NewOfKind() const { return new vCellObject(); }
    // What a kind copies beyond the base.
    virtual void AssignOwn(const vCellObject&) {}
    AnsiString Key(const AnsiString& prefix, const char* suffix) const;

private:
    void SetBit(uint8_t bit, bool on) { stateBits = on ? (stateBits | bit) : (stateBits & ~bit); }
};
