// Reading and writing the text of an instrument list, and its safe save.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "obj_lib.h"
#include "storage/files/dfile.h"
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

// The whole file; false when it cannot be opened or read (a disk that fails, a file too large).
bool ReadWholeFile(const AnsiString& fileName, std::string& bytes) {
    dFile file;
    if (file.Assign(fileName) != 0) return false;
    const int32_t size = file.GetSize();
    if (size < 0) return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    if (size > 0 && file.LongRead(bytes.data(), static_cast<uint32_t>(size)) != 1) return false;
    return file.ReadError() == 0;
}

// The size and the time of the last write of a file; a size of -1 when there is none.
struct FileStamp {
    int64_t size = -1;
    int64_t time = 0;
};

FileStamp StampOf(const AnsiString& fileName) {
    namespace fs = std::filesystem;
    const fs::path path = winpath::ForOpening(fileName.str());
    std::error_code sizeError, timeError;
    const uintmax_t size = fs::file_size(path, sizeError);
    const fs::file_time_type time = fs::last_write_time(path, timeError);
    if (sizeError || timeError) return {};
    return {static_cast<int64_t>(size), static_cast<int64_t>(time.time_since_epoch().count())};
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
    // Seen before it is read: a write in between shows as a change.
    const FileStamp stamp = StampOf(fileName);
    std::string bytes;
    const bool read = ReadWholeFile(fileName, bytes);
    if (!read) bytes.clear();
    LoadFrom(AnsiString(bytes), append);
    FileUnread = !read;
    backupHeld_ = false;
    NoteFile(std::move(bytes), stamp.size, stamp.time);
}

void vObjLib::NoteFile(std::string bytes, int64_t size, int64_t time) {
    fileText_ = std::move(bytes);
    fileSize_ = size;
    fileTime_ = time;
}

bool vObjLib::FileLooksChanged() const {
    if (FileName.IsEmpty()) return false;
    const FileStamp now = StampOf(FileName);
    return now.size != fileSize_ || now.time != fileTime_;
}

bool vObjLib::FileChanged() {
    if (FileName.IsEmpty() || !ListFileExists(FileName)) return false;
    const FileStamp stamp = StampOf(FileName);
    std::string bytes;
    if (!ReadWholeFile(FileName, bytes)) return false;
    if (FileUnread || bytes != fileText_) return true;
    // The same bytes written again: the next look compares with this time.
    NoteFile(std::move(bytes), stamp.size, stamp.time);
    return false;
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
    if (fileName.str() != FileName.str()) {
        // What is known of the list's file is not known of another.
        FileUnread = false;
        backupHeld_ = false;
    }
    SetFileName(fileName);
    std::string text;
    try {
        text = SaveToText().str();
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    const AnsiString backup = fileName + ".bak";
    // The backup a failed save left holds the last file that read back whole (or one never
    // read): it stays until a save succeeds.
    const bool backupStays = backupHeld_;
    if (!backupStays) DeleteFile(backup);
    const bool existed = ListFileExists(fileName);
    if (!existed && std::filesystem::exists(winpath::ForOpening(fileName.str()))) {
        errno = EEXIST;  // something that is no list file stands under the name
        return false;
    }
    if (existed && !backupStays) KeepBackup(fileName, backup);
    // Written beside the old file and renamed over it: a failed write leaves the old one whole.
    const bool written = SaveWholeFile(fileName, [&](xFile& to) {
        return text.empty() || to.Write(text.data(), static_cast<uint32_t>(text.size()), 1) == 1;
    });
    if (!written) {
        const int reason = errno;
        if (!backupStays) DeleteFile(backup);  // the old file is still in place
        errno = reason;
        return false;
    }
    const FileStamp stamp = StampOf(fileName);
    std::string back;
    const bool readBack = ReadWholeFile(fileName, back);
    if (!readBack || back != text) {
        // What the file holds now is this list's own write, not another editor's.
        NoteFile(readBack ? std::move(back) : std::move(text), stamp.size, stamp.time);
        backupHeld_ = true;
        errno = EIO;
        return false;
    }
    // An empty list keeps the file it replaced, and so does one that replaced a file it could
    // not read.
    if (!text.empty() && !FileUnread) DeleteFile(backup);
    FileUnread = false;
    backupHeld_ = false;
    NoteFile(std::move(text), stamp.size, stamp.time);
    Modified = false;
    return true;
}
