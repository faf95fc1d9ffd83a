#pragma once
// The string properties of an object through its published properties: listed, read and
// written by name; and vChangeProps, which rewrites one named property across a component tree.
//
// Threads: the UI thread only.
#include <functional>

#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "platform/vcl/core/classes.h"
#include "platform/vcl/core/type_info.h"

// Fills props with a new array of the object's published properties (the caller frees it with
// delete[]) and count with their number; true when there is at least one.
bool GetPropertyList(TObject* object, PPropInfo*& props, int& count);
// Empties both lists, then gives them the name and value of every string property, in order.
void GetObjTxtProps(TObject* object, FOBJLIST<qx>& names, FOBJLIST<qx>& values);
// Sets every string property named exactly names[i] (case counts) to values[i], each "~" a line feed.
void SetObjTxtProps(TObject* object, FOBJLIST<qx>& names, FOBJLIST<qx>& values);
// The published property of that name, of any kind, or null.
PPropInfo HasProperty(TObject* object, const AnsiString& name);

class vChangeProps {
public:
    // Every component owned by owner, depth first in ownership order (not owner itself), with a
    // published property PropName: its value as text goes to OnChangeProp, and when that
    // answers true the text, perhaps changed, is written back.
    void Process(TComponent* owner);

    std::function<bool(AnsiString& text)> OnChangeProp;
    AnsiString PropName;
};
