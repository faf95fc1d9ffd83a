/*
 * Shows notices and questions through one blocking call, Show, and turns the pressed button into a
 * bool where the caller needs a decision. The folder and file checks look at the disk first and
 * show a box only if the result calls for one. TSaveDocControl uses the same boxes: CloseDoc asks
 * through ConfirmSave, saves through SaveDoc and then reads the saved flag, which SaveDoc sets, to
 * tell whether closing may go on.
 */
#include "message_boxes.h"

#include "platform/text/paths.h"
#include "platform/win/windows/message_box.h"

#include <sys/stat.h>

namespace {

const char kStopCaption[] = "Stop";
const char kMessageCaption[] = "Message";
// "Эта функция еще не реализована", "Сообщение"
const char kNotRealizedText[] =
    "\xDD\xF2\xE0 \xF4\xF3\xED\xEA\xF6\xE8\xFF \xE5\xF9\xE5 \xED\xE5 \xF0\xE5\xE0\xEB\xE8\xE7\xEE\xE2\xE0\xED\xE0";
const char kNotRealizedCaption[] = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5";
// "Папка " dir " отсутствует, создать?"
const char kFolderMissingBefore[] = "\xCF\xE0\xEF\xEA\xE0 ";
const char kFolderMissingAfter[] = " \xEE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2, \xF1\xEE\xE7\xE4\xE0\xF2\xFC?";
// "Ошибка создания " dir
const char kFolderFailed[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xF1\xEE\xE7\xE4\xE0\xED\xE8\xFF ";
// "Файл " file " уже существует , перезаписать?"
const char kFileExistsBefore[] = "\xD4\xE0\xE9\xEB ";
const char kFileExistsAfter[] =
    " \xF3\xE6\xE5 \xF1\xF3\xF9\xE5\xF1\xF2\xE2\xF3\xE5\xF2 , \xEF\xE5\xF0\xE5\xE7\xE0\xEF\xE8\xF1\xE0\xF2\xFC?";

int Show(const AnsiString& text, const AnsiString& caption, UINT flags) {
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), flags);
}

AnsiString OrStop(const AnsiString& caption) { return caption.IsEmpty() ? AnsiString(kStopCaption) : caption; }

// stat follows symbolic links, so a link whose target is gone counts as absent, as does a path
// stat cannot reach. With foldersCount false a folder counts as absent too.
bool PathExists(const AnsiString& path, bool foldersCount) {
    struct stat status {};
    if (::stat(winpath::ForOpening(path.str()).c_str(), &status) != 0) return false;
    return foldersCount || !S_ISDIR(status.st_mode);
}

}  // namespace

void StopMessage(const AnsiString& text, AnsiString caption) { Show(text, OrStop(caption), MB_ICONERROR | MB_OK); }

void WarnMessage(const AnsiString& text, AnsiString caption) {
    Show(text, caption.IsEmpty() ? AnsiString("Warning") : caption, MB_ICONWARNING | MB_OK);
}

void MBox(AnsiString& text, char* caption) { StopMessage(text, AnsiString(caption ? caption : kStopCaption)); }

bool AskYesNo(const AnsiString& text, AnsiString caption) {
    return Show(text, OrStop(caption), MB_ICONQUESTION | MB_YESNO) == IDYES;
}

// The explicit AnsiString selects the other overload; handing on the char pointer would call this
// function again without end.
bool AskYesNo(const AnsiString& text, const char* caption) { return AskYesNo(text, AnsiString(caption)); }

bool AskYesNoCancel(const AnsiString& text, bool& cancelled, const AnsiString caption) {
    const int answer = Show(text, OrStop(caption), MB_ICONQUESTION | MB_YESNOCANCEL);
    // Set on every call, so an earlier true does not linger; a false result with cancelled false
    // means No.
    cancelled = answer == IDCANCEL;
    return answer == IDYES;
}

bool AskYesNoRed(const AnsiString& text, AnsiString caption) {
    return Show(text, OrStop(caption), MB_ICONERROR | MB_YESNO) == IDYES;
}

bool AskYesNoWarn(const AnsiString& text, const AnsiString caption) {
    return Show(text, OrStop(caption), MB_ICONWARNING | MB_YESNO) == IDYES;
}

// Calls Show directly, because OrStop would turn the empty caption into "Stop".
int ConfirmSave(const AnsiString text) { return Show(text, AnsiString(), MB_ICONQUESTION | MB_YESNOCANCEL); }

void NotRealized() { Show(kNotRealizedText, kNotRealizedCaption, MB_ICONINFORMATION | MB_OK); }

void QxDirExists(AnsiString& dir, int ask) {
    if (PathExists(dir, true)) return;
    // Any value of ask but 1 creates the folder without a question.
    if (ask == 1 &&
        Show(kFolderMissingBefore + dir + kFolderMissingAfter, kMessageCaption, MB_ICONQUESTION | MB_OKCANCEL) != IDOK)
        return;
    if (::mkdir(winpath::ForOpening(dir.str()).c_str(), 0777) != 0)
        Show(kFolderFailed + dir, "Error", MB_ICONERROR | MB_OK);
}

bool QxFileExists(const AnsiString file) {
    if (!PathExists(file, false)) return true;
    return Show(kFileExistsBefore + file + kFileExistsAfter, kMessageCaption, MB_ICONQUESTION | MB_OKCANCEL) == IDOK;
}

bool TSaveDocControl::CloseDoc() {
    if (saved) return closeAnswer;
    switch (ConfirmSave(question)) {
    case IDCANCEL:
        return false;
    case IDYES:
        SaveDoc();
        // Without an OnSave handler saved stays false, so Yes keeps the document open just as a
        // failed save does.
        return saved ? closeAnswer : false;
    // No lets closing go on but leaves saved false, so another CloseDoc asks again.
    default:
        return closeAnswer;
    }
}

void TSaveDocControl::SaveDoc() {
    if (OnSave) saved = OnSave();
}
