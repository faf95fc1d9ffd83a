/*
 * Holds the process-wide error reporter and carries out the two-step end of a work object.
 * Destroyng unlinks the object while its derived part still exists; the base destructor merely
 * checks that this was done.
 */
#include "object_defaults.h"

#include "storage/system/message_boxes.h"

#include <atomic>

namespace {
std::atomic<vErrorReporter*> errorReporter{nullptr};
}

vErrorReporter* SetErrorReporter(vErrorReporter* reporter) { return errorReporter.exchange(reporter); }

void vSerializeObject::GetSerObjName(AnsiString& name) {
    StopMessage("vSerializeObject: GetSerObjName not implemented in ancestors", "Stop");
    name = AnsiString();
}

void ReportError(const AnsiString& text) {
    // Loaded once, so the test and the call use the same reporter even if another is installed
    // meanwhile.
    if (vErrorReporter* reporter = errorReporter.load()) reporter->Report(text);
}

void vWorkObject::NotificateDelete(vWorkObject* object) {
    if (object) ReportError(AnsiString("NotificateDelete not realized for") + object->name);
}

void vWorkObject::Destroyng() {
    if (destroyed) return;
    if (refCount != 0) ReportError(AnsiString("Try delete obj with refCount>0 : ") + name);
    for (vWorkObject*& other : linked) {
        if (!other) continue;
        other->NotificateDelete(this);
        for (vWorkObject*& back : other->linked)
            if (back == this) {
                // The entry is nulled, not erased, so the other object's list keeps its length and
                // positions.
                back = nullptr;
                break;
            }
        other = nullptr;
    }
    destroyed = true;
}

vWorkObject::~vWorkObject() {
    if (!destroyed) StopMessage("must be call Destroyng() in destructor in ancestor vWorkObject", "Stop");
}
