#pragma once
// The registry of cell-object kinds: one prototype per kind, named by its type name. A
// saved sheet re-creates its objects through it. It is filled once, at library start or by
// the first sheet made, and only read afterwards, so sheets on several threads may create
// objects at the same time.
#include "cell_object.h"
#include "foundation/obj_list.h"

extern FOBJLIST<vCellObject> vCellObjectTypesArray;

// Adds one prototype of each standard kind, replacing prototypes of the same names. Not
// for use while sheets run on other threads; sheets call EnsureStandardVCellObjects.
void RegisterVCellStandardObjects();
// Registers the standard kinds the first time it is called, when the registry is empty;
// safe from any thread.
void EnsureStandardVCellObjects();
// A new object cloned from the first prototype whose type name equals typeText exactly;
// null when there is none. The caller owns it.
vCellObject* CreateVCellObjectByType(const AnsiString& typeText);
