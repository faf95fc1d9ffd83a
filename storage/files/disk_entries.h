#pragma once
// The folder reads under the file-system helpers: the entries of one folder as the
// system's texts, and the conversions between UTF-16 and the Linux paths.
#include "platform/vcl/core/wide_string.h"

#include <cstdint>
#include <string>
#include <vector>

namespace disk_entries {

struct Entry {
    std::string name;       // UTF-8, as on disk
    bool isFolder = false;  // a folder, or a symbolic link to one
    bool isLink = false;
    int64_t size = 0;
    int64_t written = 0;  // seconds since 1970-01-01 UTC
};

// The entries of the folder at a Linux path, "." and ".." left out, in the system's
// order; empty when no folder is there. When the folder cannot be opened or a read of its
// entries fails, error (when given) gets the system's error number, and the entries are
// those read before; else it gets 0.
std::vector<Entry> Read(const std::string& linuxPath, int* error = nullptr);

std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);

// A wide path of the system ("\" or "/" separators) as a Linux path to open.
std::string WideForOpening(const WideString& path);
// A path of the system's bytes as a Linux path to open.
std::string ForOpening(const std::string& path);

// The separator to join a name to the folder with: "/" when the folder is written with
// "/" only, else "\".
char SeparatorOf(const std::u16string& folder);
char SeparatorOf(const std::string& folder);

}  // namespace disk_entries
