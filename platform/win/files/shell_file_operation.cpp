/*
 * Deletes a list of paths in two passes. The first resolves every name and checks that it exists,
 * so a missing one ends the call before anything is removed; the second trashes or removes them in
 * order and stops at the first failure.
 */
#include "shell_file_operation.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/text/paths.h"
#include "trash.h"

namespace {

std::vector<std::string> NamesOf(LPCSTR list) {
    std::vector<std::string> names;
    // Steps over each name and its zero: "a\0b\0\0" yields a and b, then stops at the empty name.
    for (const char* name = list; name && *name; name += names.back().size() + 1) names.emplace_back(name);
    return names;
}

// remove_all removes a symbolic link itself and never walks into what it points at.
bool RemoveForGood(const std::string& linuxPath) {
    // A path already gone is no error here.
    std::error_code error;
    std::filesystem::remove_all(linuxPath, error);
    return !error;
}

}  // namespace

int SHFileOperationA(SHFILEOPSTRUCTA* operation) {
    if (!operation || operation->wFunc != FO_DELETE) return DE_INVALID_PARAMETER;
    operation->fAnyOperationsAborted = FALSE;
    std::vector<std::string> paths;
    for (const std::string& name : NamesOf(operation->pFrom)) {
        paths.push_back(winpath::ForOpening(name));
        struct stat status {};
        if (::lstat(paths.back().c_str(), &status) != 0) return DE_FILE_NOT_FOUND;
    }
    const bool toTrash = (operation->fFlags & FOF_ALLOWUNDO) != 0;
    for (const std::string& path : paths) {
        if (!(toTrash ? trash::MoveToTrash(path) : RemoveForGood(path))) return DE_ERROR_ON_DEST;
    }
    return 0;
}
