/*
 * Creates a registry path one level at a time, each below the handle of the level before, and
 * stores a value under the last key.
 */
#include "registry_helpers.h"

#include <vector>

#include "foundation/obj_list.h"
#include "message_boxes.h"

HKEY ForceRegPath(qx& path, HKEY root) {
    if (path.IsEmpty()) return nullptr;
    FOBJLIST<qx> levels;
    path.SplitByString(levels, "\\", true, true);
    // Checked before the first key is created, so a path with too many levels leaves the registry
    // untouched.
    if (levels.GetCount() > kMaxRegPathLevels) return nullptr;

    std::vector<HKEY> opened;
    HKEY key = root;
    for (qx* level = levels.First(); level; level = levels.Next()) {
        HKEY next = nullptr;
        if (RegCreateKeyExA(key, level->IsEmpty() ? "" : level->c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE, nullptr, &next, nullptr) != ERROR_SUCCESS) {
            for (HKEY open : opened) RegCloseKey(open);
            return nullptr;
        }
        opened.push_back(next);
        key = next;
    }
    // The last handle belongs to the caller and stays open. Writing i + 1 < size() also works for
    // an empty list, where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < opened.size(); ++i) RegCloseKey(opened[i]);
    return opened.empty() ? nullptr : opened.back();
}

bool ForceRegistryValue(const AnsiString& path, const AnsiString& valueName, const AnsiString& data,
                        unsigned long valueType) {
    qx keyPath(path);
    HKEY key = ForceRegPath(keyPath, HKEY_LOCAL_MACHINE);
    // Length() + 1 counts the terminating zero: "abc" is stored as 4 bytes.
    const LONG status = key ? RegSetValueExA(key, valueName.c_str(), 0, static_cast<DWORD>(valueType),
                                             reinterpret_cast<const BYTE*>(data.c_str()),
                                             static_cast<DWORD>(data.Length() + 1))
                            : ERROR_INVALID_HANDLE;
    if (status != ERROR_SUCCESS) StopMessage("Inst error", "Stop");
    if (key) RegCloseKey(key);
    return true;
}
