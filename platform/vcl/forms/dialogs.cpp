/*
 * Turns a dialog's settings into a FileDialogRequest, lets the current presenter choose names, and
 * checks those names before any field of the dialog changes. The presenter sits in one atomic
 * pointer, where null stands for the headless one. FileDialogScript puts itself there when built
 * and restores what it found when destroyed, so nested scripts must end in the reverse order of
 * their creation.
 */
#include "dialogs.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/text/codepage.h"
#include "platform/text/paths.h"
#include "platform/win/windows/message_box.h"

namespace {

class HeadlessPresenter : public FileDialogPresenter {
public:
    FileDialogAnswer Present(const FileDialogRequest& request) override {
        std::fprintf(stderr, "[file dialog] %s (%s) -> Cancel\n", cp1251::ToUtf8(request.title.str()).c_str(),
                     cp1251::ToUtf8(request.initialDir.str()).c_str());
        return {};
    }
};

HeadlessPresenter headless;
std::atomic<FileDialogPresenter*> current{nullptr};

// Loads the pointer once, so a swap on another thread cannot fall between the null test and the
// use.
FileDialogPresenter& Current() {
    FileDialogPresenter* presenter = current.load();
    return presenter ? *presenter : headless;
}

// Keeps empty parts: "a||b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<AnsiString> Split(const std::string& text, char separator) {
    std::vector<AnsiString> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A dot counts only when no path separator follows it: "dir.x/file" has no extension, while
// "file." has one, if an empty one.
bool HasExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && name.find_first_of("\\/", dot) == std::string::npos;
}

bool Exists(const AnsiString& name) {
    struct stat info;
    return stat(winpath::ForOpening(name.str()).c_str(), &info) == 0;
}

}  // namespace

std::vector<FileFilterEntry> ParseFileFilter(const AnsiString& filter) {
    std::vector<FileFilterEntry> entries;
    if (filter.IsEmpty()) return entries;
    const std::vector<AnsiString> parts = Split(filter.str(), '|');
    // Descriptions sit at even places, masks after them: "Text|*.txt;*.log|All" gives Text with
    // two masks and All with none. A trailing '|' adds an entry with an empty description.
    for (size_t i = 0; i < parts.size(); i += 2) {
        FileFilterEntry entry{parts[i], {}};
        if (i + 1 < parts.size()) entry.masks = Split(parts[i + 1].str(), ';');
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The pointer is borrowed: an installed presenter must outlive its installation.
FileDialogPresenter* SetFileDialogPresenter(FileDialogPresenter* presenter) { return current.exchange(presenter); }

FileDialogScript::FileDialogScript() : previous_(SetFileDialogPresenter(this)) {}

FileDialogScript::~FileDialogScript() { SetFileDialogPresenter(previous_); }

void FileDialogScript::PushChoice(std::vector<AnsiString> files, int filterIndex) {
    std::lock_guard lock(mutex_);
    answers_.push_back(FileDialogAnswer{true, std::move(files), filterIndex});
}

void FileDialogScript::PushCancel() {
    std::lock_guard lock(mutex_);
    answers_.push_back(FileDialogAnswer{});
}

std::vector<FileDialogRequest> FileDialogScript::Shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

FileDialogAnswer FileDialogScript::Present(const FileDialogRequest& request) {
    std::lock_guard lock(mutex_);
    shown_.push_back(request);
    if (answers_.empty()) return {};
    FileDialogAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TOpenDialog::Execute() {
    const FileDialogRequest request{IsSave(), Title.IsEmpty() ? DefaultTitle() : Title, Filter, FilterIndex, FileName,
                                    InitialDir, DefaultExt, Options};
    FileDialogAnswer answer = Current().Present(request);
    // A confirmed answer without names counts as cancelled, which also keeps files[0] below valid.
    if (!answer.confirmed || answer.files.empty()) return false;
    if (!(Options & ofAllowMultiSelect)) answer.files.resize(1);
    for (AnsiString& name : answer.files) {
        // Extensions go on before the existence checks, so that these test the final names:
        // "report" with "txt" is looked up as "report.txt".
        if (!DefaultExt.IsEmpty() && !HasExtension(name.str())) {
            name += '.';
            name += DefaultExt;
        }
    }
    if ((Options & ofFileMustExist) &&
        std::any_of(answer.files.begin(), answer.files.end(), [](const AnsiString& name) { return !Exists(name); }))
        return false;
    if (IsSave() && (Options & ofOverwritePrompt) && Exists(answer.files[0])) {
        const AnsiString question = answer.files[0] + " already exists.\nDo you want to replace it?";
        const int reply = MessageBoxA(nullptr, question.c_str(), request.title.c_str(), MB_YESNO | MB_ICONWARNING);
        if (reply != IDYES) return false;
    }
    // The dialog's fields change only from here on; a return of false above leaves the previous
    // choice in place.
    files_.Clear();
    for (const AnsiString& name : answer.files) files_.Add(name);
    FileName = answer.files[0];
    if (answer.filterIndex > 0) FilterIndex = answer.filterIndex;
    return true;
}
