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

// The folder that could not be listed, named from the root, and the system's reason: the
// reason first, so that a host's short text keeps it.
AnsiString ListingProblem(const AnsiString& root, const vListFailure& listing) {
    AnsiString folder = listing.folder;
    if (folder.Length() > root.Length() && folder.SubString(1, root.Length()) == root)
        folder = folder.SubString(root.Length() + 2, folder.Length() - root.Length() - 1);
    else if (folder == root)
        folder = AnsiString();
    const AnsiString problem = AnsiString(": ") + std::strerror(listing.error) + ", listing the folder";
    return folder.IsEmpty() ? problem : problem + " " + folder;
}

}  // namespace

bool vSampler::LoadStartupPath() {
    if (editorLink) editorLink->LibraryReloading();
    statusText = qx();
    const AnsiString stored = LibraryPath();
    if (stored.IsEmpty()) return true;
    const AnsiString path = ExpandPluginPath(stored);
    bool loaded = false;
    vListFailure listing;
    std::string refused;
    if (IsFolder(path, listing.error)) {
        diskLibrary = true;
        loaded = LoadLibraryFolder(path, &listing);
        // What it could not list is not this library's: no save or delete reaches that folder.
        if (!loaded) diskLibrary = false;
    } else {
        diskLibrary = false;
        // A path that could not be examined is neither listed nor imported.
        if (listing.error == 0) loaded = ImportFile(path, 0, nullptr, &refused);
        else listing.folder = path;
    }
    // What an import refused is said also when the rest of the file loaded.
    AnsiString problem = AnsiString(kLoadProblem) + path;
    if (listing.error != 0) problem += ListingProblem(path, listing);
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
