// The start-up path: the library path of the bank's path block, loaded after a bank chunk
// has been read and on the host's command 7. It names a library folder or a file to
// import; a path beginning with one "\" lies in the plug-in's folder.
#include "editor_link.h"
#include "plugin_path.h"
#include "tolvsampler.h"
#include "platform/text/paths.h"

#include <sys/stat.h>

namespace {

constexpr char kLoadProblem[] = "Problem loading file:";

bool IsFolder(const AnsiString& path) {
    struct stat info {};
    return stat(winpath::ForOpening(path.str()).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void vSampler::LoadStartupPath() {
    if (editorLink) editorLink->LibraryReloading();
    statusText = qx();
    const AnsiString stored = LibraryPath();
    if (stored.IsEmpty()) return;
    const AnsiString path = ExpandPluginPath(stored);
    bool loaded = false;
    if (IsFolder(path)) {
        diskLibrary = true;
        loaded = LoadLibraryFolder(path);
    } else {
        diskLibrary = false;
        loaded = ImportFile(path);
    }
    if (!loaded) statusText = AnsiString(kLoadProblem) + path;
}

void vSampler::ReloadStartupPath() {
    editorRefresh = true;
    LoadStartupPath();
}
