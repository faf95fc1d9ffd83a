/*
 * Keeps the groups and entries of a list in memory: adds, finds, filters and names them. The
 * Folder that SetFileName derives ties the path methods together: AddFile takes it off a path and
 * ResolvePath puts it back, so the file name has to be set before files are added if their paths
 * are to become relative. Searches by name walk the linked list from its head, so the first of
 * several groups with one name is found.
 */
#include "obj_lib.h"

#include <new>
#include <string>

#include "platform/text/printf_format.h"
#include "platform/vcl/core/sys_utils.h"
#include "storage/files/wildcards.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool Contains(const AnsiString& text, const AnsiString& part) {
    return text.str().find(part.str()) != std::string::npos;
}

}  // namespace

// Groups

vLibObjRec* vObjGroup::AddFile(const AnsiString& name, const AnsiString& path, const AnsiString& info,
                               const AnsiString& mark) {
    auto* entry = new vLibObjRec;
    entry->name = name;
    entry->Info = info;
    entry->Mark = mark;
    const std::string& folder = Owner->Folder.str();
    const std::string& full = path.str();
    // Folder ends with its separator, so "C:\Lists2\a.wav" is not taken as lying under
    // "C:\Lists\", while "C:\Lists\Piano/a.wav" is stored as "\Piano\a.wav".
    if (!folder.empty() && full.starts_with(folder)) {
        std::string relative(1, '\\');
        relative.append(full, folder.size(), std::string::npos);
        for (char& c : relative)
            if (c == '/') c = '\\';
        entry->Path = AnsiString(relative);
    } else {
        entry->Path = path;
    }
    const int p = Owner->InsertPos;
    // InsertPos 3 among five entries inserts after index 2, so the new entry gets index 3. An
    // empty group has no entry to insert after and takes Append. InsertPos is not advanced here: a
    // caller that adds several files must move it, or they end up in reverse order.
    if (p >= 0 && p <= Items.count && Items.count > 0)
        Items.AddAfterIndex(entry, p >= 1 ? p - 1 : 0);
    else
        Items.Append(entry);
    return entry;
}

AnsiString vObjGroup::ResolvePath(const AnsiString& path) const {
    // AnsiString counts characters from 1, so the test for an empty path has to come before
    // path[1].
    if (path.IsEmpty() || path[1] != '\\') return path;
    std::string folder = Owner->Folder.str();
    // The entry path brings its own separator: "C:\Lists\" and "\a.wav" give "C:\Lists\a.wav".
    if (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    return AnsiString(folder + path.str());
}

// Compares addresses, so two entries with the same texts are told apart.
int vObjGroup::IndexOf(const vLibObjRec* entry) const {
    int index = 0;
    for (auto* node = Items.head; node; node = node->next, ++index)
        if (node->item == entry) return index;
    return -1;
}

// The list

void vObjLib::Clear() {
    NameMask = MarkMask = InfoMask = SearchText = AnsiString();
    // Reset along with the groups, or it would point to a deleted one.
    Current = nullptr;
    Groups.DeleteAll();
    Modified = true;
}

void vObjLib::SetFileName(const AnsiString& fileName) {
    FileName = fileName;
    const std::string& full = fileName.str();
    // A colon ends the folder only as a drive ("C:songs.QDiList"); elsewhere it belongs to a name.
    size_t cut = full.find_last_of("\\/");
    if (cut == std::string::npos && full.size() >= 2 && full[1] == ':') cut = 1;
    // "C:\Lists\a.txt" is cut after index 8 and leaves "C:\Lists\"; a bare "a.txt" leaves an empty
    // folder, and AddFile then stores paths as given.
    Folder = AnsiString(cut == std::string::npos ? std::string() : full.substr(0, cut + 1));
}

vObjGroup* vObjLib::AddGroup(const AnsiString& groupName) {
    auto* group = new vObjGroup(this);
    group->name = groupName;
    Groups.Append(group);
    return group;
}

int vObjLib::GroupIndex(const vObjGroup* group) const {
    int index = 0;
    for (auto* node = Groups.head; node; node = node->next, ++index)
        if (node->item == group) return index;
    return -1;
}

// Only the entry's side is lowered here, so whoever sets SearchText, NameMask or InfoMask must
// lower it first: "Pia" would never match a name.
bool vObjLib::Matches(const vLibObjRec& entry) const {
    if (!SearchText.IsEmpty())
        return Contains(AnsiLowerCase(entry.name), SearchText) || Contains(entry.Mark, SearchText);
    if (!NameMask.IsEmpty() && !WildcardMatchText(AnsiLowerCase(entry.name), NameMask, '*', '?')) return false;
    if (!MarkMask.IsEmpty() && !WildcardMatchText(entry.Mark, MarkMask, '*', '?')) return false;
    if (!InfoMask.IsEmpty() && !WildcardMatchText(AnsiLowerCase(entry.Info), InfoMask, '*', '?')) return false;
    return true;
}

vObjGroup* vObjLib::FindGroup(const AnsiString& groupName) {
    for (auto* node = Groups.head; node; node = node->next)
        if (node->item->name == groupName) return node->item;
    return nullptr;
}

bool vObjLib::SelectGroupByName(const AnsiString& groupName) {
    vObjGroup* group = FindGroup(groupName);
    if (group) Current = group;
    return group != nullptr;
}

bool vObjLib::SelectGroup(int index) {
    if (index < 0 || index >= Groups.count) return false;
    return SelectGroupByName(Groups[index]->name);
}

AnsiString vObjLib::UniqueGroupName(const AnsiString& pattern) const {
    // The formatter gets exactly one integer argument, so a pattern that asks for more, or for
    // another type, is turned away first.
    if (!HasExactlyOneConversion(pattern.c_str(), kIntegerConversions)) return AnsiString();
    for (int32_t n = 1; n < INT32_MAX; ++n) {
        std::string text;
        const PrintfArg argument(n);
        if (!FormatPrintf(text, pattern.c_str(), &argument, 1)) return AnsiString();
        bool taken = false;
        // With "Group 1" and "Group 3" present, "Group %d" gives "Group 2": gaps are filled before
        // the numbering goes on.
        for (auto* node = Groups.head; node && !taken; node = node->next) taken = node->item->name.str() == text;
        if (!taken) return AnsiString(text);
    }
    return AnsiString();
}

AnsiString vObjLib::MakeGroupName(const AnsiString& base) const {
    std::string pattern;
    for (char c : base.str()) {
        pattern += c;
        // A base of "50%" becomes the pattern "50%%%d", whose first result is "50%1".
        if (c == '%') pattern += '%';  // the base is text, not a pattern
    }
    return UniqueGroupName(AnsiString(pattern + "%d"));
}
