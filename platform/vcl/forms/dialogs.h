#pragma once
// The file-open and file-save dialogs. Execute hands the dialog's settings to one process-wide
// presenter and takes back the names chosen. Without a display the headless presenter writes
// the request to stderr and answers as a cancelled dialog does; tests install a
// FileDialogScript; a display backend installs a presenter of its own.
#include <deque>
#include <mutex>
#include <vector>

#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/core/classes.h"
#include "platform/vcl/core/string_list.h"

enum TOpenOption : unsigned {
    ofOverwritePrompt = 1u << 0,
    ofHideReadOnly = 1u << 1,
    ofEnableSizing = 1u << 2,
    ofFileMustExist = 1u << 3,
    ofNoChangeDir = 1u << 4,
    ofAllowMultiSelect = 1u << 5,
};
using TOpenOptions = unsigned;

// One entry of a "desc|mask;mask|desc|mask" filter.
struct FileFilterEntry {
    AnsiString description;
    std::vector<AnsiString> masks;
};
// Splits a filter into its entries; a description without its mask part gets no masks.
std::vector<FileFilterEntry> ParseFileFilter(const AnsiString& filter);

struct FileDialogRequest {
    bool save;
    AnsiString title;  // the default title when the caller set none
    AnsiString filter;
    int filterIndex;
    AnsiString fileName;
    AnsiString initialDir;
    AnsiString defaultExt;
    TOpenOptions options;
};

struct FileDialogAnswer {
    bool confirmed = false;
    std::vector<AnsiString> files;  // as chosen; one unless ofAllowMultiSelect
    int filterIndex = 0;            // 0: unchanged
};

class FileDialogPresenter {
public:
    virtual ~FileDialogPresenter() = default;
    virtual FileDialogAnswer Present(const FileDialogRequest& request) = 0;
};

// Installs a presenter for the whole process (null: the headless one); returns the one before.
FileDialogPresenter* SetFileDialogPresenter(FileDialogPresenter* presenter);

// For tests: installed for its lifetime, it records every request and answers from the queue of
// pushed answers, then as a cancelled dialog.
class FileDialogScript : public FileDialogPresenter {
public:
    FileDialogScript();
    ~FileDialogScript() override;
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;

    void PushChoice(std::vector<AnsiString> files, int filterIndex = 0);
    void PushCancel();
    std::vector<FileDialogRequest> Shown() const;

    FileDialogAnswer Present(const FileDialogRequest& request) override;

private:
    mutable std::mutex mutex_;
    std::deque<FileDialogAnswer> answers_;
    std::vector<FileDialogRequest> shown_;
    FileDialogPresenter* previous_;
};

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);
    AnsiString ClassName() const override { return "TOpenDialog"; }

    AnsiString DefaultExt;  // without the dot
    AnsiString Filter;
    int FilterIndex = 1;
    AnsiString FileName;
    AnsiString InitialDir;
    AnsiString Title;
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
    // Every name chosen by the last confirmed Execute.
    TStrings* Files() { return &files_; }

    // True when the user confirmed; FileName and Files then hold the choice, each name given
    // DefaultExt when it has no extension. With ofFileMustExist a name of no file ends it as
    // cancelled. A save dialog with ofOverwritePrompt asks before
    // naming an existing file, and a refusal ends it as cancelled.
    bool Execute();

protected:
    virtual bool IsSave() const { return false; }
    virtual AnsiString DefaultTitle() const { return "Open"; }

private:
    TStringList files_;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
    AnsiString ClassName() const override { return "TSaveDialog"; }

protected:
    bool IsSave() const override { return true; }
    AnsiString DefaultTitle() const override { return "Save As"; }
};
