#pragma once
// The root of the list and storage classes: an id that owners search by and a name that
// list searches compare exactly.
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

class FOBJECT {
public:
    FOBJECT() { FOBJECT::Clear(); }
    virtual void Clear();
    virtual ~FOBJECT() = default;
    // The contents as one text, parts joined with separator; the root has none.
    virtual AnsiString GetBodyAsText(const AnsiString& separator);
    virtual void SetBodyFromText(const AnsiString& text, const AnsiString& separator);

    int32_t id = 0;
    AnsiString name;
};
