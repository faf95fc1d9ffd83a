// What the editor would finish at a later idle pass, done as it closes: the open name and mark
// edits end as a click elsewhere ends them, the list browser writes its changed list, and the
// shared-library choice not yet applied is.
#include "editor/object_library/object_library_form.h"
#include "main_form.h"

void TfrmMain::FinishPendingEdits() {
    EndListEdits();
    if (ObjLib) ObjLib->FinishEdits();
    if (NeedLinkLibrary) {
        NeedLinkLibrary = false;
        ApplySharedLibChoice();
    }
}
