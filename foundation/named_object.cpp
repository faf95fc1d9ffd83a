/*
 * Both roots act alike: Clear resets id and name, the body reads as empty text, and setting it
 * does nothing unless a derived class overrides this.
 */
#include "named_object.h"

void vNamedObject::Clear() {
    id = 0;
    name = AnsiString();
}

AnsiString vNamedObject::GetBodyAsText(const AnsiString&) { return AnsiString(); }

void vNamedObject::SetBodyFromText(const AnsiString&, const AnsiString&) {}

void vNamedSoundObject::Clear() {
    id = 0;
    name = AnsiString();
}

AnsiString vNamedSoundObject::GetBodyAsText(const AnsiString&) { return AnsiString(); }

void vNamedSoundObject::SetBodyFromText(const AnsiString&, const AnsiString&) {}
