// Reading and writing the text of an instrument list, and its safe save.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "obj_lib.h"
#include "storage/files/replace_file.h"
#include "platform/text/paths.h"
#include "platform/vcl/files_and_dates/file_utils.h"

namespace {

constexpr std::string_view kGroupStart = "<GRP ";
constexpr std::string_view kGroupEnd = "</GRP>";
constexpr std::string_view kNameKey = "name=\"";

bool IsGroupLine(std::string_view line) {
    return line.size() >= 6 && line.substr(0, kGroupStart.size()) == kGroupStart &&
           line.find(kNameKey) != std::string_view::npos;
}

// The name of a group line: up to the next quote at least one character on; false without one.
bool ReadGroupName(std::string_view line, std::string& name) {
    const size_t start = line.find(kNameKey) + kNameKey.size();
    const size_t end = line.find('"', start + 1);
    if (end == std::string_view::npos) return false;
    name.assign(line.substr(start, end - start));
    return true;
}

bool IsGroupEnd(std::string_view line) { return line.size() >= 6 && line.substr(0, 6) == kGroupEnd; }

// The decimal integer at the start of text, read as atoi does: leading blanks, a sign, digits up
// to the first other character; 0 without digits. Out of range it is held at the nearest end.
int32_t LeadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

void ReadEntryLine(std::string_view line, vObjGroup& group) {
    std::vector<std::string_view> fields;
    size_t from = 0;
    while (fields.size() < 6) {
        const size_t star = line.find('*', from);
        fields.push_back(line.substr(from, star == std::string_view::npos ? std::string_view::npos : star - from));
        if (star == std::string_view::npos) break;
        from = star + 1;
    }
    if (fields.size() < 6) return;
    auto* entry = new vLibObjRec;
    entry->name = AnsiString(std::string(fields[0]));
    entry->Info = AnsiString(std::string(fields[1]));
    entry->Path = AnsiString(std::string(fields[2]));
    entry->Mark = AnsiString(std::string(fields[3]));
    entry->Extra = AnsiString(std::string(fields[4]));
    entry->Number = fields[5].empty() ? 1 : LeadingInteger(fields[5]);
    group.Items.Append(entry);
}

bool ReadWholeFile(const AnsiString& fileName, std::string& bytes) {
    std::ifstream in(winpath::ForOpening(fileName.str()), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Keeps what fileName holds as backup while the new list is written beside it: a second name of
// the same file where the file system allows it, else a copy. Nothing when it cannot be made.
void KeepBackup(const AnsiString& fileName, const AnsiString& backup) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path backupPath = winpath::ForOpening(backup.str());
    if (fs::exists(fs::symlink_status(backupPath, error))) return;  // something that is not ours to replace
    const fs::path old = fs::canonical(winpath::ForOpening(fileName.str()), error);
    if (error) return;
    fs::create_hard_link(old, backupPath, error);
    if (!error) return;
    if (!fs::copy_file(old, backupPath, error) || error) fs::remove(backupPath, error);
}

// A regular file (or a link to one) is at the name: a folder is never read as a list, nor moved
// aside or replaced by a save.
bool ListFileExists(const AnsiString& fileName) {
    std::error_code error;
    return std::filesystem::is_regular_file(winpath::ForOpening(fileName.str()), error);
}

}  // namespace

bool vObjLib::FitsEntryField(const AnsiString& text) { return text.str().find_first_of("*\n") == std::string::npos; }

std::string vObjLib::FittedEntryField(std::string text, bool startsLine) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '*' || c == '\n' || c == '\r'; }, '_');
    if (startsLine && IsGroupEnd(text)) text[0] = '_';
    return text;
}

bool vObjLib::FitsGroupName(const AnsiString& name) {
    return !name.IsEmpty() && name.str().find_first_of("\"\n") == std::string::npos;
}

bool vObjLib::LoadFrom(const AnsiString& text, bool append) {
    if (!append) Clear();
    try {
        const std::string_view all(text.str());
        vObjGroup* group = nullptr;  // the group being read; none after a group line without a name
        bool inGroup = false;
        size_t from = 0;
        while (from < all.size()) {
            size_t end = all.find('\n', from);
            if (end == std::string_view::npos) end = all.size();
            const std::string_view line = all.substr(from, end - from);
            from = end + 1;
            if (line.empty()) continue;
            if (!inGroup) {
                std::string groupName;
                if (!IsGroupLine(line)) continue;
                inGroup = true;
                group = ReadGroupName(line, groupName) ? AddGroup(AnsiString(groupName)) : nullptr;
            } else if (IsGroupEnd(line)) {
                inGroup = false;
                group = nullptr;
            } else if (group) {
                ReadEntryLine(line, *group);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    Modified = false;
    return true;
}

void vObjLib::LoadFromFile(const AnsiString& fileName, bool append) {
    if (!ListFileExists(fileName)) return;
    SetFileName(fileName);
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes)) bytes.clear();
    LoadFrom(AnsiString(bytes), append);
}

AnsiString vObjLib::SaveToText() const {
    std::string text;
    for (auto* g = Groups.head; g; g = g->next) {
        text += "<GRP name=\"" + g->item->name.str() + "\">\n";
        for (auto* e = g->item->Items.head; e; e = e->next) {
            const vLibObjRec& entry = *e->item;
            text += entry.name.str() + "*" + entry.Info.str() + "*" + entry.Path.str() + "*" + entry.Mark.str() + "*" +
                    entry.Extra.str() + "*" + std::to_string(entry.Number) + "\n";
        }
        text += std::string(kGroupEnd) + "\n";
    }
    return AnsiString(text);
}

bool vObjLib::SaveTo(const AnsiString& fileName) {
    SetFileName(fileName);
    std::string text;
    try {
        text = SaveToText().str();
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    const AnsiString backup = fileName + ".bak";
    DeleteFile(backup);
    const bool existed = ListFileExists(fileName);
    if (!existed && std::filesystem::exists(winpath::ForOpening(fileName.str()))) {
        errno = EEXIST;  // something that is no list file stands under the name
        return false;
    }
    if (existed) KeepBackup(fileName, backup);
    // Written beside the old file and renamed over it: a failed write leaves the old one whole.
    const bool written = SaveWholeFile(fileName, [&](xFile& to) {
        return text.empty() || to.Write(text.data(), static_cast<uint32_t>(text.size()), 1) == 1;
    });
    if (!written) {
        const int reason = errno;
        DeleteFile(backup);  // the old file is still in place
        errno = reason;
        return false;
    }
    std::string back;
    if (!ReadWholeFile(fileName, back) || back != text) {
        errno = EIO;
        return false;  // the backup stays
    }
    if (!text.empty()) DeleteFile(backup);  // an empty list keeps the file it replaced
    Modified = false;
    return true;
}
