// The editor's one closing sequence: what the user left unfinished, finished while the model it
// belongs to stands, whichever road closes the editor.
#include "editor/keyboard/keyboard_form.h"
#include "editor/object_library/object_library_form.h"
#include "main_form.h"

void TfrmMain::FinishForClose() {
    // One step a line; each finishes only what is still open or waiting, and touches no window.
    if (Keyb) Keyb->ReleaseHeldNotes();  // the notes the computer keyboard and the piano hold
    StopBaseTone();                      // the base tone doubled on every note, and its test note
    FinishListEdits();                  // the names typed into the lists' cells
    if (ObjLib) ObjLib->FinishEdits();  // the browser's mark and group name, and its changed list written
    WriteHeldZoneLines();               // the zone lines' moves the sample reads' gate held back
    if (NeedLinkLibrary) {              // the shared library chosen, played from now on
        NeedLinkLibrary = false;
        LinkChosenLibrary();
    }
}
