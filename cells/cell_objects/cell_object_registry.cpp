/*
 * Each kind is kept as one prototype stored under its type name. Registering fills the shared
 * list, and creating an object compares type names and asks the matching prototype for a new
 * object, so no switch over kinds is needed.
 */
#include "cell_object_registry.h"

#include "cell_object_kinds.h"

#include <mutex>

FOBJLIST<vCellObject> vCellObjectTypesArray;

namespace {

void Register(vCellObject* prototype) {
    // The name is set before the list is touched, because the list replaces by it.
    prototype->name = prototype->typeName.ToAnsiString();
    vCellObjectTypesArray.ReplaceByName(prototype);
}

}  // namespace

void RegisterVCellStandardObjects() {
    Register(new vCellObject());
    Register(new vCellButtonObject());
    Register(new vCellSheetSelectObject());
    Register(new vCellNumeratorObject());
    Register(new vCellImgDrawerObject());
    Register(new vCellCrArrayObject());
}

void EnsureStandardVCellObjects() {
    static std::once_flag filled;
    // Threads that arrive during the first call wait until the list is filled. The count test
    // keeps prototypes registered earlier by a direct call.
    std::call_once(filled, [] {
        if (vCellObjectTypesArray.GetCount() == 0) RegisterVCellStandardObjects();
    });
}

vCellObject* CreateVCellObjectByType(const AnsiString& typeText) {
    // Walks the nodes without the list's cursor, which readers on other threads share.
    for (auto* node = vCellObjectTypesArray.head; node; node = node->next)
        if (node->item && node->item->typeName == typeText.c_str()) return node->item->GetObjectA();
    return nullptr;
}
