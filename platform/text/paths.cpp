/*
 * Turns path texts in Windows-1251 into UTF-8 Linux paths and finds the spelling the disk really
 * uses. ForOpening chains the two steps: ToLinux changes separators and encoding without touching
 * the disk, then ResolveCase rebuilds the path from left to right, trying the exact name first and
 * scanning the folder when that fails. IsPlainComponent stands apart and judges a name by its
 * characters alone.
 */
#include "paths.h"

#include "codepage.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <vector>

namespace winpath {
namespace {

// lstat does not follow links, so a dangling link counts as present and keeps its spelling.
bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The entry of folder that equals name ignoring case, if any.
std::optional<std::string> FindNoCase(const std::string& folder, const std::string& name) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
    if (!dir) return std::nullopt;
    const std::string wanted = cp1251::FromUtf8(name);
    std::optional<std::string> best;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string candidate = entry->d_name;
        const std::string candidateBytes = cp1251::FromUtf8(candidate);
        // A name the code page cannot spell cannot be what the system asked for.
        if (cp1251::ToUtf8(candidateBytes) != candidate) continue;
        if (!cp1251::EqualNoCase(candidateBytes, wanted)) continue;
        // readdir gives entries in no fixed order; taking the smallest name makes the result
        // repeatable.
        if (!best || candidate < *best) best = candidate;
    }
    return best;
}

// Empty parts are kept so that joining with "/" gives the path back: "/a//b" splits into "", "a",
// "" and "b".
std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

}  // namespace

std::string ToLinux(std::string_view systemPath) {
    std::string slashed(systemPath);
    for (char& c : slashed)
        if (c == '\\') c = '/';
    return cp1251::ToUtf8(slashed);
}

std::string ResolveCase(const std::string& linuxPath) {
    const std::vector<std::string> parts = SplitComponents(linuxPath);
    std::string resolved;
    bool searching = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) resolved += '/';
        const std::string& part = parts[i];
        if (!searching || part.empty() || part == "." || part == "..") {
            resolved += part;
            continue;
        }
        // Ends in "/" except for the first component, where it is empty and means the current
        // directory.
        const std::string folder = resolved;
        if (Exists(folder + part)) {
            resolved += part;
        } else if (auto match = FindNoCase(folder.empty() ? "." : folder, part)) {
            resolved += *match;
        } else {
            resolved += part;
            searching = false;
        }
    }
    return resolved;
}

std::string ForOpening(std::string_view systemPath) { return ResolveCase(ToLinux(systemPath)); }

bool IsPlainComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 4 is spelled out because the literal holds a zero byte, at which a plain C string
    // would end.
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace winpath
