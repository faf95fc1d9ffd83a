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

void vWorkObject::NotificateDelete(vWorkObject* object) {
    vErrorReporter* reporter = errorReporter.load();
    if (reporter && object) reporter->Report(AnsiString("NotificateDelete not realized for") + object->name);
}
