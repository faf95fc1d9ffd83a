/*
 * Builds the path a dropped item is offered under. DropTargetFolder supplies the folder, and
 * DropProposal joins it to a name cleaned by SafeFileComponent, numbering the name if the file
 * exists. Nothing is created here, so the result is only a suggestion.
 */
#include "drop_proposal.h"

#include <cstring>
#include <string>

#include "controls/forms/form_utilities.h"
#include "editor/item_files/file_exists_at.h"
#include "editor/item_files/library_reference.h"
#include "platform/vcl/core/wide_string.h"
#include "platform/vcl/files_and_dates/file_utils.h"
#include "storage/files/file_system.h"
#include "storage/object_library/obj_lib.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The path up to its last separator, without it; empty without one.
std::string FolderPart(const std::string& path) {
    // A run of separators goes as a whole: "C:\lib\\x.qdi" gives "C:\lib", and "\x.qdi" gives an
    // empty path.
    size_t end = path.find_last_of("\\/");
    if (end == std::string::npos) return std::string();
    while (end > 0 && IsSeparator(path[end - 1])) --end;
    return path.substr(0, end);
}

}  // namespace

AnsiString SafeFileComponent(const AnsiString& name) {
    const std::string text = name.str();
    std::string safe;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes above 127 are not negative and taken for control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '.' && i + 1 < text.size() && text[i + 1] == '.') {
            safe += '_';
            // The second dot is used up with the first: "a..b" becomes "a_b", and "a...b" becomes
            // "a_.b".
            ++i;
        } else if (c < 32 || c == 127 || IsSeparator(static_cast<char>(c)) || std::strchr(":*?\"<>|", c)) {
            safe += '_';
        } else {
            safe += static_cast<char>(c);
        }
    }
    return AnsiString(safe);
}

AnsiString DropTargetFolder(const vObjGroup& group, const vLibObjRec& entry) {
    AnsiString file = group.ResolvePath(entry.Path);
    vLibraryReference reference;
    if (ParseLibraryReference(file, true, reference)) file = group.ResolvePath(reference.file);
    return AnsiString(FolderPart(file.str()));
}

AnsiString DropProposal(const AnsiString& folder, const AnsiString& itemName, const char* extension) {
    // Whatever follows the last dot counts as an extension: "Kick 1.5" is offered as "Kick 1.qdi".
    const AnsiString base = ChangeFileExt(SafeFileComponent(itemName), AnsiString());
    const AnsiString proposal = folder + "\\" + base + "." + extension;
    if (!FileExistsAt(proposal)) return proposal;
    std::string pattern;
    // The pattern is a format whose only placeholder may be %d, so a percent sign in the name is
    // doubled: "50%" gives "50%%-%d.qdi".
    for (const char c : base.str()) pattern += c == '%' ? std::string("%%") : std::string(1, c);
    const AnsiString unique = GetUniqueDirNameInDir(folder, AnsiString(pattern + "-%d." + extension));
    return unique.IsEmpty() ? proposal : folder + "\\" + unique;
}
