#pragma once
// vBoxItemManager: what a TVItemBox asks of its items. The manager says how many items there are,
// hands out a reference per item and draws each item, possibly in several fields of which one
// carries the focus. The base class has no items.
//
// Threads: the UI thread only.
#include <cstdint>

#include "foundation/fobject.h"
#include "platform/vcl/controls/controls.h"
#include "platform/vcl/controls/list_box.h"

class TVItemBox;

class vBoxItemManager : public FOBJECT {
public:
    // Key hooks for managers that handle keys per field; the box does not call them.
    virtual void DoKeyDown(WORD& key, TShiftState shift, bool& handled) { (void)key, (void)shift, (void)handled; }
    virtual void DoKeyUp(WORD& key, TShiftState shift, bool& handled) { (void)key, (void)shift, (void)handled; }
    virtual int GetCountOfFields() { return 1; }
    virtual bool FocusField(int index) {
        (void)index;
        return true;
    }
    virtual int Count() { return 0; }
    virtual void DrawItem(TCanvas* canvas, int index, TRect rect, intptr_t itemRef, TOwnerDrawState state) {
        (void)canvas, (void)index, (void)rect, (void)itemRef, (void)state;
    }
    virtual intptr_t GetItemRef(int index) {
        (void)index;
        return 0;
    }

    // The box the manager is attached to.
    TVItemBox* Owner = nullptr;
};
