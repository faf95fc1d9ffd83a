#pragma once
// Default bodies of two operations that derived classes of the editor are meant to
// override: they tell the developer that one was forgotten.
#include "foundation/named_object.h"
#include "platform/vcl/core/ansi_string.h"

#include <vector>

// The process-wide receiver of the library's error texts; none is installed in the
// plug-in, and a text reported without one goes nowhere.
class vErrorReporter {
public:
    virtual ~vErrorReporter() = default;
    virtual void Report(const AnsiString& text) = 0;
};
// Installs the reporter (null: none); returns the one before.
vErrorReporter* SetErrorReporter(vErrorReporter* reporter);

// Sends text to the installed reporter; without one it goes nowhere.
void ReportError(const AnsiString& text);

// The object storage that a host framework hands to Serialize (declared by the editor).
class IProtoStorage;

// The serialisation interface of the editor's chart items.
class vSerializeObject {
public:
    virtual ~vSerializeObject() = default;
    virtual bool IsSerializable() { return true; }
    // direction 1 writes to storage, 0 reads from it; the default does nothing.
    virtual bool Serialize(int direction, IProtoStorage* storage, int mode) {
        (void)direction, (void)storage, (void)mode;
        return true;
    }
    // Brings the object in line with what Serialize read (flag 0).
    virtual void Apply(int flag) { (void)flag; }
    // Default: the stop box "vSerializeObject: GetSerObjName not implemented in
    // ancestors", then an empty name.
    virtual void GetSerObjName(AnsiString& name);
    virtual bool TestFlags(int flags) {
        (void)flags;
        return true;
    }
};

// The base of the editor's work objects: a reference count, links to other work objects
// and a two-step destruction. A derived destructor calls Destroyng first; without it this
// destructor shows a stop box and goes on.
class vWorkObject : public vNamedSoundObject {
public:
    vWorkObject() = default;
    ~vWorkObject() override;
    vWorkObject(const vWorkObject&) = delete;
    vWorkObject& operator=(const vWorkObject&) = delete;
    // Default: "NotificateDelete not realized for" and the object's name to the reporter.
    virtual void NotificateDelete(vWorkObject* object);
    // Once only: tells every linked object that this one goes away and drops the links
    // both ways.
    void Destroyng();
    bool Destroyed() const { return destroyed; }

    int refCount = 0;
    std::vector<vWorkObject*> linked;

private:
    bool destroyed = false;
};
