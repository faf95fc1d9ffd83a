/*
 * Keeps named objects in a fixed array of slots and finds them by scanning it, comparing the hash
 * before the name. A stored object belongs to its container, which deletes it on removal, clearing
 * or destruction. The function container wraps such a table and keeps names unique by removing
 * before adding.
 */
#include "expression/math_containers.h"

#include "foundation/optimum.h"

#include <cstring>

MathObjectContainer::MathObjectContainer(int32_t slotCount)
    : capacity(slotCount > 0 ? slotCount : 0), slots(static_cast<size_t>(capacity), nullptr) {}

MathObjectContainer::~MathObjectContainer() { Clear(); }

int MathObjectContainer::FindFreeSlot() const {
    for (int i = 0; i < capacity; ++i)
        if (!slots[static_cast<size_t>(i)]) return i;
    return -1;
}

int MathObjectContainer::Add(SMathObject* object) {
    const int i = FindFreeSlot();
    if (i < 0) return -1;
    slots[static_cast<size_t>(i)] = object;
    // No occupied slot may lie above highest, because Find and Clear scan no further.
    if (i > highest) highest = i;
    return i;
}

int MathObjectContainer::Find(const char* name) const {
    if (!name) return -1;
    const uint16_t h = static_cast<uint16_t>(StrHash16(name));
    for (int i = 0; i <= highest && i < capacity; ++i) {
        const SMathObject* o = slots[static_cast<size_t>(i)];
        if (o && o->hash == h && std::strcmp(o->name.c_str(), name) == 0) return i;
    }
    return -1;
}

SMathObject* MathObjectContainer::FindByName(const char* name) const { return Get(Find(name)); }

SMathObject* MathObjectContainer::Get(int i) const {
    return i >= 0 && i < capacity ? slots[static_cast<size_t>(i)] : nullptr;
}

int MathObjectContainer::Remove(const char* name) {
    const int i = Find(name);
    if (i < 0) return -1;
    SMathObject* object = slots[static_cast<size_t>(i)];
    slots[static_cast<size_t>(i)] = nullptr;
    // Steps down by one slot at most, so highest can rest on an empty slot: with 0, 1 and 2
    // filled, removing 1 and then 2 leaves it at 1. The scans skip empty slots.
    if (i == highest && highest > 0) --highest;
    delete object;
    return i;
}

void MathObjectContainer::Clear() {
    for (int i = 0; i <= highest && i < capacity; ++i) {
        SMathObject* object = slots[static_cast<size_t>(i)];
        slots[static_cast<size_t>(i)] = nullptr;
        delete object;
    }
    highest = 0;
}

UserFuncContainer::UserFuncContainer() : container(new MathObjectContainer(kSlots)) {}

UserFuncContainer::~UserFuncContainer() { delete container; }

int UserFuncContainer::AddFunction(SMathFunction* function) {
    // Deletes the old function of that name, so the one passed in must not be stored here already.
    container->Remove(function->name.c_str());
    return container->Add(function);
}

int UserFuncContainer::RemoveFunction(const char* name) {
    const int i = container->Remove(name);
    // Throws a plain character pointer, which a handler for Exception does not catch.
    if (i < 0) throw "This function absent";
    return i;
}

SMathFunction* UserFuncContainer::FindByName(const char* name) const {
    return static_cast<SMathFunction*>(container->FindByName(name));
}

// Created in this order when the module starts and destroyed in reverse at its end.
UserFuncContainer GlobalFunctionLibrary;
UserFuncContainer GlobalTextFunctionLibrary;
MathObjectContainer globalVarsLibrary(500);
AnsiString GlobalParseCurrentError;
