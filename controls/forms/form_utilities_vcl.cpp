/*
 * Fills string lists from a folder, loads pictures into image lists, opens popup menus at the
 * pointer and places cursors in the screen's table. The file functions work with Windows-1251
 * names and convert them to Linux paths just before touching the disk. Folder entries are given
 * Windows-style attributes, so that a caller can filter them as a Windows search would. The cursor
 * function keeps no table of its own: Screen's slots are the only record of what is loaded.
 */
#include "form_utilities_vcl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/text/codepage.h"
#include "platform/vcl/core/exception.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/vcl/graphics/icon.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/files_and_dates/search_rec.h"
#include "platform/vcl/core/string_list.h"
#include "platform/win/input/cursor_resources.h"
#include "platform/win/input/user_input.h"
#include "storage/files/disk_entries.h"
#include "storage/system/message_boxes.h"
#include "storage/texts/vformat.h"
#include "storage/files/wildcards.h"

namespace {

// "Не найдено ни одного файла..." and "Ошибка загрузки:" in Windows-1251.
constexpr const char* kNoFilesFound =
    "\xcd\xe5 \xed\xe0\xe9\xe4\xe5\xed\xee \xed\xe8 \xee\xe4\xed\xee\xe3\xee \xf4\xe0\xe9\xeb\xe0...";
constexpr const char* kLoadError = "\xce\xf8\xe8\xe1\xea\xe0 \xe7\xe0\xe3\xf0\xf3\xe7\xea\xe8:";

// Slots 1 to 254 are the only ones VLoadCursor searches or fills.
constexpr int kFirstCursorSlot = 1;
constexpr int kLastCursorSlot = 254;

// The attributes a Windows search would report for an entry.
int32_t AttributesOf(const std::string& linuxPath, const disk_entries::Entry& entry) {
    int32_t attributes = entry.isFolder ? faDirectory : faArchive;
    // Hidden and read-only are added as separate bits, so an unwritable file named ".x" gets
    // faArchive, faReadOnly and faHidden together.
    if (::access(linuxPath.c_str(), W_OK) != 0) attributes |= faReadOnly;
    if (!entry.name.empty() && entry.name[0] == '.') attributes |= faHidden;
    return attributes;
}

// Read-only and archive are the only extra bits tolerated. With faArchive wanted, a read-only file
// counts, but a hidden one does not, since faHidden appears in none of the four sums unless the
// caller asked for it.
bool Counts(int32_t found, int32_t wanted) {
    return found == wanted || found == (wanted | faReadOnly) || found == (wanted | faArchive) ||
           found == (wanted | faReadOnly | faArchive);
}

bool IsFile(const std::string& path) {
    struct stat status {};
    return ::stat(disk_entries::ForOpening(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string LowerExtension(const std::string& fileName) {
    const size_t slash = fileName.find_last_of("\\/");
    const size_t dot = fileName.rfind('.');
    // A dot before the last separator belongs to a folder: "dir.v2\pic" has no extension, while
    // "dir\A.BMP" gives ".bmp".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return AnsiString(fileName.substr(dot)).LowerCase().str();
}

}  // namespace

void FillStringsByFileNames(const AnsiString& mask, TStrings* strings, bool keepExtension, bool warnWhenNone,
                            int attributes) {
    if (!strings) return;
    strings->Clear();
    const int32_t wanted = attributes == 0 ? faArchive : attributes;
    const std::string& whole = mask.str();
    const size_t slash = whole.find_last_of("\\/");
    // The separator stays on the folder, so a mask such as "\*.txt" means the root and not an
    // empty path. A mask without a separator searches the current folder.
    const std::string folder = slash == std::string::npos ? "." : whole.substr(0, slash + 1);
    std::string nameMask = AnsiString(slash == std::string::npos ? whole : whole.substr(slash + 1)).LowerCase().str();
    // As a plain wildcard "*.*" would demand a dot; turned into "*" it also finds names without an
    // extension.
    if (nameMask == "*.*") nameMask = "*";
    const std::string linuxFolder = disk_entries::ForOpening(folder);
    for (const disk_entries::Entry& entry : disk_entries::Read(linuxFolder)) {
        const std::string name = cp1251::FromUtf8(entry.name);
        if (name == "." || name == "..") continue;
        // Both sides are lowered beforehand, which is what makes the match ignore case.
        if (!WildcardMatch(AnsiString(name).LowerCase().c_str(), nameMask.c_str(), '*', '?')) continue;
        // The path for the attribute check is built from the raw UTF-8 entry name, not from the
        // converted one.
        if (!Counts(AttributesOf(linuxFolder + "/" + entry.name, entry), wanted)) continue;
        strings->Add(keepExtension ? AnsiString(name) : RemoveExtension(AnsiString(name)));
    }
    if (strings->Count() == 0 && warnWhenNone) StopMessage(kNoFilesFound, "Stop");
}

int LoadIconToImageList(TCustomImageList* imageList, const AnsiString& fileName) {
    std::string path = fileName.str();
    const std::string extension = LowerExtension(path);
    bool bitmap = extension == ".bmp";
    // Without an extension the path is completed by looking at the disk, and the bitmap wins when
    // both files exist. For "pic", "pic.bmp" is tried, then "pic.ico"; if neither is a regular
    // file the answer is -1.
    if (extension.empty()) {
        if (IsFile(path + ".bmp")) {
            path += ".bmp";
            bitmap = true;
        } else if (IsFile(path + ".ico")) {
            path += ".ico";
        } else {
            return -1;
        }
    }
    // A path that came with its own extension is checked for existence here for the first time.
    if (!imageList || !IsFile(path)) return -1;
    try {
        if (bitmap) {
            TBitmap image;
            image.LoadFromFile(AnsiString(path));
            return imageList->Add(&image, &image);
        }
        TIcon icon;
        icon.LoadFromFile(AnsiString(path));
        return imageList->AddIcon(&icon);
    } catch (const EInvalidGraphic&) {
        // Only EInvalidGraphic becomes -1; an exception of another type reaches the caller.
        return -1;
    }
}

void PopupAtMousePos(TPopupMenu* menu) {
    POINT at{};
    if (!menu || !GetCursorPos(&at)) return;
    menu->Popup(at.x, at.y);
}

// Two passes run over the slots: the first looks for the cursor itself, the second for a free
// place. Loading the same cursor again therefore returns its old index instead of using up another
// slot, as long as the handle is the same.
int VLoadCursor(const AnsiString& name) {
    HCURSOR cursor = CursorResourceHandle(FindCursorResource(name.c_str()));
    if (!cursor) {
        AnsiString message(kLoadError);
        message += name;
        throw Exception(message);
    }
    // A slot that holds the cursor already wins over a free slot before it.
    for (int i = kFirstCursorSlot; i <= kLastCursorSlot; ++i)
        if (Screen->Cursors(i) == cursor) return i;
    // The arrow's handle marks a free slot. If slots 1 and 2 hold other cursors and slot 3 still
    // shows the arrow, the new cursor goes into 3.
    const HCURSOR standard = Screen->Cursors(crArrow);
    for (int i = kFirstCursorSlot; i <= kLastCursorSlot; ++i)
        if (Screen->Cursors(i) == standard) {
            Screen->SetCursors(i, cursor);
            return i;
        }
    return -2;
}
