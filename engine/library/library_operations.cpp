// The editor's operations on the libraries: the walks over all instruments and emptying
// or closing a library.
#include "engine/host_interface/editor_link.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr_library.h"

bool vSampler::SaveChanges(AnsiString* failedFile) {
    AnsiString failed;
    ForAllInstr(kCountModified, true, &failed);
    if (failedFile) *failedFile = failed;
    return failed.IsEmpty();
}

bool vSampler::UnloadDiskSamples() {
    ForAllInstr(kUnloadDiskSamples, false);
    return true;
}

bool vSampler::RemoveUnusedInstr() {
    ForAllInstr(kRemoveUnusedInstr, false);
    return true;
}

bool vSampler::LoadAllDelayedSamples() {
    ForAllInstr(kLoadDelayedSamples, false);
    return true;
}

void vSampler::ClearLibrary(bool own, bool forgetPath) {
    vInstrLibrary* library = own ? ownLibrary.get() : activeLibrary.load();
    StopAllVoices();
    if (library) EmptyLibrary(*library);
    if (forgetPath) SetLibraryPath(AnsiString());
    editorRefresh = true;
    if (editorLink) editorLink->LibraryChanged();
}

void vSampler::CloseLibrary(bool own) { ClearLibrary(own, true); }
