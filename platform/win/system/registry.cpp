/*
 * Serves the registry calls from a folder tree on disk. A call turns its HKEY into an OpenKey,
 * checks that the key's folder is still there, and then works on files whose names, format and
 * location come from registry_store. Handles live in one mutex-guarded table, but the file work
 * uses a copy of the entry and runs outside that lock. Neither values nor the existence of keys
 * are cached, so a key deleted through one handle is noticed at the next read or write through
 * another.
 */
#include "registry.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "registry_store.h"

namespace fs = std::filesystem;

namespace {

// The predefined handles are constants, not table entries, so they work without being opened.
// Stored values lie under these folder names, so a changed name would lose sight of them.
struct RootKey {
    HKEY handle;
    const char* folder;
};
const RootKey kRoots[] = {
    {HKEY_CLASSES_ROOT, "hkey_classes_root"},
    {HKEY_CURRENT_USER, "hkey_current_user"},
    {HKEY_LOCAL_MACHINE, "hkey_local_machine"},
    {HKEY_USERS, "hkey_users"},
};

// An open key: its root folder, its encoded path below the root and the rights it was opened with.
struct OpenKey {
    const char* rootFolder = nullptr;
    // Already encoded, one folder name per level. Empty means the key is a root itself, which may
    // not have a folder yet.
    std::vector<std::string> path;
    REGSAM access = 0;
};

// Handles are plain numbers looked up in a map and never dereferenced, so a closed or made-up
// handle is simply not found.
class OpenKeys {
public:
    // Never destroyed: other threads may still read and write settings while the process ends.
    static OpenKeys& Instance() {
        static OpenKeys* const keys = new OpenKeys;
        return *keys;
    }

    // Returns a copy, so the caller can go on even if another thread closes the handle meanwhile.
    // Roots need no lock, as kRoots is constant, and carry full rights.
    std::optional<OpenKey> Resolve(HKEY key) {
        for (const RootKey& root : kRoots)
            if (root.handle == key) return OpenKey{root.folder, {}, KEY_ALL_ACCESS};
        std::lock_guard lock(mutex_);
        auto it = keys_.find(reinterpret_cast<uintptr_t>(key));
        if (it == keys_.end()) return std::nullopt;
        return it->second;
    }

    HKEY Add(OpenKey key) {
        std::lock_guard lock(mutex_);
        // Numbers count up instead of being reused: after 0x1000 is closed the next key still gets
        // 0x1001, so a stale handle does not reach a newer key.
        const uintptr_t handle = next_++;
        keys_.emplace(handle, std::move(key));
        return reinterpret_cast<HKEY>(handle);
    }

    bool Remove(HKEY key) {
        std::lock_guard lock(mutex_);
        return keys_.erase(reinterpret_cast<uintptr_t>(key)) > 0;
    }

private:
    std::mutex mutex_;
    std::unordered_map<uintptr_t, OpenKey> keys_;
    uintptr_t next_ = 0x1000;   // far below the predefined roots
};

// Folder of a key; empty when the registry has no location.
fs::path FolderOf(const OpenKey& key) {
    fs::path folder = registry_store::RegistryFolder();
    if (folder.empty()) return {};
    folder /= key.rootFolder;
    // "Software\App" under HKEY_CURRENT_USER ends in hkey_current_user/software/app. An encoded
    // level contains no '/', so appending it cannot replace the path with an absolute one.
    for (const std::string& level : key.path) folder /= level;
    return folder;
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    // The link itself is examined, not its target, so a symbolic link to a folder is no key. An
    // error counts as no folder.
    return fs::is_directory(fs::symlink_status(path, error));
}

// A key that was opened and has since been deleted has no folder any more; a root always exists.
LONG CheckKeyExists(const OpenKey& key, const fs::path& folder) {
    if (folder.empty()) return ERROR_CANTOPEN;
    if (!key.path.empty() && !IsFolder(folder)) return ERROR_KEY_DELETED;
    return ERROR_SUCCESS;
}

// A null or empty subKey yields the base key again, under the new rights; the rights of the base
// are not inherited.
OpenKey Below(const OpenKey& base, const char* subKey, REGSAM access) {
    OpenKey key{base.rootFolder, base.path, access};
    for (std::string& level : registry_store::EncodeKeyPath(subKey)) key.path.push_back(std::move(level));
    return key;
}

}  // namespace

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    const std::optional<OpenKey> base = OpenKeys::Instance().Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    // Must come before create_directories, which would otherwise bring a deleted parent key back
    // to life.
    if (LONG status = CheckKeyExists(*base, FolderOf(*base)); status != ERROR_SUCCESS) return status;
    OpenKey created = Below(*base, subKey, access);
    const fs::path folder = FolderOf(created);
    const bool existed = IsFolder(folder);
    if (!existed) {
        std::error_code error;
        fs::create_directories(folder, error);
        // The second IsFolder holds the new key to the test later calls apply, which a link to a
        // folder does not pass.
        if (error || !IsFolder(folder)) return ERROR_CANTWRITE;
    }
    *result = OpenKeys::Instance().Add(std::move(created));
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    const std::optional<OpenKey> base = OpenKeys::Instance().Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    if (LONG status = CheckKeyExists(*base, FolderOf(*base)); status != ERROR_SUCCESS) return status;
    OpenKey opened = Below(*base, subKey, access);
    // A root opens even before its folder exists; the first write creates it.
    if (!opened.path.empty() && !IsFolder(FolderOf(opened))) return ERROR_FILE_NOT_FOUND;
    *result = OpenKeys::Instance().Add(std::move(opened));
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    for (const RootKey& root : kRoots)
        if (root.handle == key) return ERROR_SUCCESS;
    return OpenKeys::Instance().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    const std::optional<OpenKey> open = OpenKeys::Instance().Resolve(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    const fs::path folder = FolderOf(*open);
    if (LONG status = CheckKeyExists(*open, folder); status != ERROR_SUCCESS) return status;

    registry_store::StoredValue value;
    switch (registry_store::ReadValue(folder / registry_store::ValueFileName(valueName), value)) {
        case registry_store::ReadResult::missing: return ERROR_FILE_NOT_FOUND;
        case registry_store::ReadResult::unreadable: return ERROR_CANTREAD;
        case registry_store::ReadResult::ok: break;
    }
    // The cast loses nothing, as ReadValue refuses data longer than UINT32_MAX.
    const auto size = static_cast<DWORD>(value.data.size());
    // Set before the size check, so the caller learns the type along with ERROR_MORE_DATA too.
    if (type) *type = value.type;
    // With room for 4 bytes and a value of 10, *dataSize becomes 10 and data stays as it was.
    if (data && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data && size > 0) std::memcpy(data, value.data.data(), size);
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    if (!data && dataSize > 0) return ERROR_INVALID_PARAMETER;
    const std::optional<OpenKey> open = OpenKeys::Instance().Resolve(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    const fs::path folder = FolderOf(*open);
    if (LONG status = CheckKeyExists(*open, folder); status != ERROR_SUCCESS) return status;
    // Only a root can lack its folder here. A failure to create it shows up below, when WriteValue
    // cannot make its temporary file.
    if (open->path.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
    }
    return registry_store::WriteValue(folder / registry_store::ValueFileName(valueName), type, data, dataSize)
               ? ERROR_SUCCESS
               : ERROR_CANTWRITE;
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) {
    const std::optional<OpenKey> open = OpenKeys::Instance().Resolve(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    const fs::path folder = FolderOf(*open);
    if (LONG status = CheckKeyExists(*open, folder); status != ERROR_SUCCESS) return status;
    const fs::path file = folder / registry_store::ValueFileName(valueName);
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error))) return ERROR_FILE_NOT_FOUND;
    return fs::remove(file, error) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    // An empty name or one of backslashes only has no levels and would mean the open key itself,
    // so it is refused before anything is removed.
    if (registry_store::EncodeKeyPath(subKey).empty()) return ERROR_INVALID_PARAMETER;
    const std::optional<OpenKey> base = OpenKeys::Instance().Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    if (LONG status = CheckKeyExists(*base, FolderOf(*base)); status != ERROR_SUCCESS) return status;
    // The rights can be 0 because this OpenKey only serves to build the path and never enters the
    // table.
    const fs::path folder = FolderOf(Below(*base, subKey, 0));
    if (!IsFolder(folder)) return ERROR_FILE_NOT_FOUND;

    std::error_code error;
    // Files are collected first, so no value is lost when a subkey turns up late in the listing.
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_directory(error) && !entry.is_symlink(error)) return ERROR_ACCESS_DENIED;   // has subkeys
        if (registry_store::IsStoreFile(entry.path().filename().string())) files.push_back(entry.path());
    }
    if (error) return ERROR_ACCESS_DENIED;
    for (const fs::path& file : files) fs::remove(file, error);   // removes a link, never its target
    // Removes the folder only if it is empty: a foreign file, or a value written meanwhile, makes
    // this fail and keeps the key.
    return fs::remove(folder, error) && !error ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
