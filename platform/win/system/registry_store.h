#pragma once
// The files behind the registry (see registry.h): where they live, how names become file
// names, and reading and writing one value file.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "win_types.h"

namespace registry_store {

// ${XDG_CONFIG_HOME:-$HOME/.config}/brovanta/registry, read from the environment on every
// call; empty when neither variable gives an absolute folder.
std::filesystem::path RegistryFolder();

// One key or value name as one file-system-safe path component (never "." or "..", never a
// separator). Names equal but for Windows-1251 letter case give the same component.
std::string EncodeName(std::string_view name);

// The components of a "\"-separated key path, encoded; empty levels are left out.
std::vector<std::string> EncodeKeyPath(const char* keyPath);

// File name of a value inside its key's folder.
std::string ValueFileName(const char* valueName);

// True when a folder entry is a value file or a temporary file of this store (not a key).
bool IsStoreFile(const std::string& fileName);

struct StoredValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

enum class ReadResult { ok, missing, unreadable };
ReadResult ReadValue(const std::filesystem::path& file, StoredValue& value);

// Writes through a temporary file in the same folder and a rename; false when any step fails,
// in which case the old value is untouched and no temporary file is left behind.
bool WriteValue(const std::filesystem::path& file, DWORD type, const BYTE* data, DWORD size);

}  // namespace registry_store
