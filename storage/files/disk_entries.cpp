/*
 * Lists a folder's entries with their kind, size and time, and converts names between UTF-8,
 * UTF-16 and paths that can be opened. The folder walks pass Read a path from ForOpening or
 * WideForOpening, convert each name it returns, and join it to the folder with the character
 * SeparatorOf picks. The functions share no state.
 */
#include "disk_entries.h"

#include "platform/text/paths.h"
#include "platform/vcl/files_and_dates/folder_reads.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace disk_entries {

std::vector<Entry> Read(const std::string& linuxPath, int* error) {
    std::vector<Entry> entries;
    vFolderReads folder(linuxPath);
    const int fd = folder.IsOpen() ? folder.Fd() : -1;
    while (const char* name = folder.Next()) {
        Entry e;
        e.name = name;
        struct stat info;
        // An entry that vanished since it was listed is dropped without setting the error.
        if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        e.isLink = S_ISLNK(info.st_mode);
        // The target's data replaces the link's, so a link to a folder has both isLink and
        // isFolder set; the walks use this to avoid descending into it.
        if (e.isLink) fstatat(fd, name, &info, 0);  // a dangling link stays a file
        e.isFolder = S_ISDIR(info.st_mode);
        e.size = info.st_size;
        e.written = info.st_mtime;
        entries.push_back(std::move(e));
    }
    // A missing folder gives 0 and an empty list, just like an empty one.
    if (error) *error = folder.Missing() ? 0 : folder.Error();
    return entries;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A surrogate pair becomes one code point: D83D DE00 gives 1F600, written as F0 9F 98 80.
        // An unpaired half becomes FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
        bool bad = b >= 0x80 && b < 0xC0;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= text.size() || (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0xC0) != 0x80) {
                bad = true;
                // Only the bytes that fitted are consumed, and the offending one is read afresh:
                // E2 82 41 gives FFFD and then "A".
                extra = k - 1;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        }
        i += static_cast<size_t>(extra) + 1;
        if (bad || cp > 0x10FFFF) cp = 0xFFFD;
        if (cp >= 0x10000) {
            // The reverse split: 1F600 less 10000 is F600, giving D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string WideForOpening(const WideString& path) {
    std::string text = Utf16ToUtf8(path.str());
    std::replace(text.begin(), text.end(), '\\', '/');
    return winpath::ResolveCase(text);
}

std::string ForOpening(const std::string& path) { return winpath::ForOpening(path); }

char SeparatorOf(const std::u16string& folder) {
    // A slash is chosen only when the folder has slashes and no backslash; a mixed path or one
    // without separators gets a backslash.
    return folder.find(u'/') != std::u16string::npos && folder.find(u'\\') == std::u16string::npos ? '/' : '\\';
}

char SeparatorOf(const std::string& folder) {
    return folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos ? '/' : '\\';
}

}  // namespace disk_entries
