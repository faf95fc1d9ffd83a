#pragma once
// Roots of the named records (vNamedObject) and of the sound work objects
// (vNamedSoundObject). Each has the layout and the four operations of FOBJECT but is a
// class of its own: none derives from another.
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

class vNamedObject {
public:
    vNamedObject() = default;
    virtual void Clear();
    virtual ~vNamedObject() = default;
    virtual AnsiString GetBodyAsText(const AnsiString& separator);
    virtual void SetBodyFromText(const AnsiString& text, const AnsiString& separator);

    int32_t id = 0;
    AnsiString name;
};

class vNamedSoundObject {
public:
    vNamedSoundObject() = default;
    virtual void Clear();
    virtual ~vNamedSoundObject() = default;
    virtual AnsiString GetBodyAsText(const AnsiString& separator);
    virtual void SetBodyFromText(const AnsiString& text, const AnsiString& separator);

    int32_t id = 0;
    AnsiString name;
};
