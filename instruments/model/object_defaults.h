#pragma once
// Default bodies of two operations that derived classes of the editor are meant to
// override: they tell the developer that one was forgotten.
#include "foundation/named_object.h"
#include "platform/vcl/core/ansi_string.h"

// The process-wide receiver of the library's error texts; none is installed in the
// plug-in, and a text reported without one goes nowhere.
class vErrorReporter {
public:
    virtual ~vErrorReporter() = default;
    virtual void Report(const AnsiString& text) = 0;
};
// Installs the reporter (null: none); returns the one before.
vErrorReporter* SetErrorReporter(vErrorReporter* reporter);

// The serialisation interface of the editor's chart items.
class vSerializeObject {
public:
    virtual ~vSerializeObject() = default;
    // Default: the stop box "vSerializeObject: GetSerObjName not implemented in
    // ancestors", then an empty name.
    virtual void GetSerObjName(AnsiString& name);
};

// The base of the editor's work objects.
class vWorkObject : public vNamedSoundObject {
public:
    // Default: "NotificateDelete not realized for" and the object's name to the reporter.
    virtual void NotificateDelete(vWorkObject* object);
};
