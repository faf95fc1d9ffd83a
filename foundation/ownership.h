#pragma once
// Helpers for owners of heap objects. A null pointer is always accepted.
#include "platform/vcl/core/ansi_string.h"

// Deletes the object (through its virtual destructor where it has one) and leaves null.
template <class T>
void VDeleteAndNull(T*& p) {
    if (!p) return;
    T* doomed = p;
    p = nullptr;
    delete doomed;
}

// Same contract as VDeleteAndNull; owners use it in their destructors.
template <class T>
void VSafeDelete(T*& p) {
    VDeleteAndNull(p);
}

// Stores a new default-constructed T in p; whatever p held is not looked at, so use it
// on an empty pointer.
template <class T>
void VSafeCreate(T*& p) {
    p = new T();
}

// A zero-terminated text as an AnsiString; null gives the empty text.
inline AnsiString CharsToAnsi(const char* text) { return AnsiString(text); }
