#pragma once
// What the file dialog of our own shows and decides, apart from its window: the folder being
// looked at, its entries under the chosen filter, moving between folders, and turning what was
// typed in the name field into the names chosen.
//
// Paths are the system's texts (Windows-1251, "/" between folders); an entry whose Linux name
// has no Windows-1251 spelling is left out, since the name given back would open another file.
// Hidden entries (a name beginning with ".") are left out too; they can still be typed.
#include <string>
#include <vector>

#include "platform/vcl/forms/dialogs.h"

struct FileDialogEntry {
    AnsiString name;
    bool folder;
};

// True when name matches mask: "*" stands for any run, "?" for one character, letters match
// without regard to case (Windows-1251); "*.*" matches every name, with or without a dot.
bool FileNameMatchesMask(const std::string& name, const std::string& mask);

class FileDialogFolder {
public:
    // Starts in the request's InitialDir, else the folder of its FileName, else the current
    // folder; the filter chosen is the request's FilterIndex (1-based, clamped).
    explicit FileDialogFolder(const FileDialogRequest& request);

    const std::string& Folder() const { return folder_; }
    // "..", unless at the top, then the folders, then the files matching the filter, each
    // group in the order of names without regard to case.
    const std::vector<FileDialogEntry>& Entries() const { return entries_; }
    const std::vector<FileFilterEntry>& Filters() const { return filters_; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index);
    // The file name the dialog starts with (the request's FileName without its folder).
    AnsiString StartName() const;
    // The folder (a name in this folder, "..", or a path) becomes the one looked at; false,
    // with nothing changed, when it is no folder that can be read.
    bool Open(const std::string& folder);

    enum class Outcome { Nothing, Opened, Chosen, Missing };
    // What typed in the name field means: an empty text is Nothing; the name of a folder opens
    // it; otherwise the names (several, each in double quotes, when the request allows
    // multi-select) become full paths in chosen. With ofFileMustExist a name of no file is
    // Missing and chosen holds it alone; the name counts with DefaultExt added as the dialog
    // layer will add it.
    Outcome Take(const std::string& typed, std::vector<AnsiString>& chosen);
    // The text the name field shows for these entries chosen in the list.
    static std::string TypedFor(const std::vector<AnsiString>& names);

private:
    void Relist();
    std::string PathOf(const std::string& name) const;
    bool Exists(const std::string& path) const;

    FileDialogRequest request_;
    std::vector<FileFilterEntry> filters_;
    int filterIndex_ = 1;
    std::string folder_;
    std::vector<FileDialogEntry> entries_;
};
