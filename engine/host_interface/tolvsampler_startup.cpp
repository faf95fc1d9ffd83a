// The start-up path: the library path of the bank's path block, loaded after a bank chunk
// has been read and on the host's command 7. It names a library folder or a file to
// import; a path beginning with one "\" lies in the plug-in's folder.
#include "editor_link.h"
#include "plugin_path.h"
#include "tolvsampler.h"
#include "platform/text/paths.h"
#include "storage/files/file_system.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr char kLoadProblem[] = "Problem loading file:";

// Whether a folder is at the path; error: the system's reason when the path could not be
// examined (0 also when nothing is there or not a folder: a file to import, or none).
bool IsFolder(const AnsiString& path, int& error) {
    struct stat info {};
    error = 0;
    if (stat(winpath::ForOpening(path.str()).c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (errno != ENOENT && errno != ENOTDIR) error = errno;
    return false;
}

// The folder that could not be listed or the instrument file that could not be read, named
// from the root, and the system's reason: the reason first, so that a host's short text keeps
// it.
AnsiString LoadProblem(const AnsiString& root, const vSampler::vFolderLoadFailure& failure) {
    AnsiString where = failure.path;
    if (where.Length() > root.Length() && where.SubString(1, root.Length()) == root)
        where = where.SubString(root.Length() + 2, where.Length() - root.Length() - 1);
    else if (where == root)
        where = AnsiString();
    const AnsiString reason = failure.error != 0 ? AnsiString(std::strerror(failure.error)) : "cut short or damaged";
    const AnsiString problem = ": " + reason + (failure.instrFile ? ", reading the file" : ", listing the folder");
    return where.IsEmpty() ? problem : problem + " " + where;
}

}  // namespace

bool vSampler::LoadStartupPath() {
    if (editorLink) editorLink->LibraryReloading();
    statusText = qx();
    const AnsiString stored = LibraryPath();
    if (stored.IsEmpty()) return true;
    const AnsiString path = ExpandPluginPath(stored);
    bool loaded = false;
    vFolderLoadFailure failure;
    std::string refused;
    if (IsFolder(path, failure.error)) {
        diskLibrary = true;
        loaded = LoadLibraryFolder(path, &failure);
        // What it could not read is not this library's: no save or delete reaches that folder.
        if (!loaded) diskLibrary = false;
    } else {
        diskLibrary = false;
        // A path that could not be examined is neither listed nor imported.
        if (failure.error == 0) loaded = ImportFile(path, 0, nullptr, &refused);
        else failure.path = path;
    }
    // What an import refused is said also when the rest of the file loaded.
    AnsiString problem = AnsiString(kLoadProblem) + path;
    if (failure.Failed()) problem += LoadProblem(path, failure);
    else if (!refused.empty()) problem += AnsiString(": ") + refused.c_str();
    if (!loaded || !refused.empty()) statusText = problem;
    return loaded;
}

void vSampler::ReloadStartupPath() {
    editorRefresh = true;
    LoadStartupPath();
}

bool vSampler::OpenStartupPath(const AnsiString& path) {
    const AnsiString former = LibraryPath();
    const bool formerOnDisk = diskLibrary;
    SetLibraryPath(path);
    if (LoadStartupPath()) return true;
    // The instruments held are the former library's: they go on reading their waves from its
    // folder, and a save or a delete reaches only that one.
    SetLibraryPath(former);
    diskLibrary = formerOnDisk;
    return false;
}
