// The editor's operations on the libraries: the walks over all instruments and emptying
// or closing a library.
#include "engine/host_interface/editor_link.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr_library.h"

bool vSampler::SaveChanges(vLibraryFailure* failure) {
    vLibraryFailure failed;
    // Collected in a local record, so the result is known even when the caller passes null; on
    // success the caller's record is overwritten with the empty one.
    ForAllInstr(kCountModified, true, &failed);
    if (failure) *failure = failed;
    return failed.file.IsEmpty();
}

bool vSampler::UnloadDiskSamples() {
    ForAllInstr(kUnloadDiskSamples, false);
    return true;
}

bool vSampler::RemoveUnusedInstr() {
    ForAllInstr(kRemoveUnusedInstr, false);
    return true;
}

bool vSampler::LoadAllDelayedSamples(vLibraryFailure* failure) {
    vLibraryFailure failed;
    ForAllInstr(kLoadDelayedSamples, false, &failed);
    if (failure) *failure = failed;
    return failed.file.IsEmpty();
}

void vSampler::ClearLibrary(bool own, bool forgetPath) {
    // Either the instance's own library or the one it plays from now, which may be null; the path
    // and the editor are still handled then.
    vInstrLibrary* library = own ? ownLibrary.get() : activeLibrary.load();
    // Voices end before EmptyLibrary deletes the instruments they play.
    StopAllVoices();
    if (library) EmptyLibrary(*library);
    if (forgetPath) SetLibraryPath(AnsiString());
    editorRefresh = true;
    if (editorLink) editorLink->LibraryChanged();
}

void vSampler::CloseLibrary(bool own) { ClearLibrary(own, true); }
