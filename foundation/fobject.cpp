/*
 * Root defaults: Clear resets both fields, and the body holds no text.
 */
#include "fobject.h"

void FOBJECT::Clear() {
    id = 0;
    name = AnsiString();
}

AnsiString FOBJECT::GetBodyAsText(const AnsiString&) { return AnsiString(); }

void FOBJECT::SetBodyFromText(const AnsiString&, const AnsiString&) {}
