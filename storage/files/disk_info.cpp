/*
 * Records where the program runs, where its temporary files go and how much room its drive has,
 * and moves batches of files to the recycle bin. FillProgramWorkDir fills the shared
 * diskInfoHolder and has to run before SetCurDir, which starts each move from programDir. A failed
 * step shows a modal message and returns false, so callers only pass the result on.
 */
#include "disk_info.h"

#include <sys/statvfs.h>

#include <cstdlib>
#include <string>

#include "platform/text/codepage.h"
#include "platform/vcl/files_and_dates/file_utils.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/files/shell_file_operation.h"

DiskInfoHolder diskInfoHolder;

namespace {

// The longest value of "TEMP" that is read.
constexpr size_t kMaxTempLength = 260;

// "Ошибка выбора директории:"
const char kFolderErrorText[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xE2\xFB\xE1\xEE\xF0\xE0 \xE4\xE8\xF0\xE5\xEA\xF2\xEE\xF0\xE8\xE8:";
// "На диске недостаточно свободного места. Свободно : "
const char kLowSpaceText[] =
    "\xCD\xE0 \xE4\xE8\xF1\xEA\xE5 \xED\xE5\xE4\xEE\xF1\xF2\xE0\xF2\xEE\xF7\xED\xEE \xF1\xE2\xEE\xE1\xEE\xE4\xED\xEE\xE3\xEE "
    "\xEC\xE5\xF1\xF2\xE0. \xD1\xE2\xEE\xE1\xEE\xE4\xED\xEE : ";
// "Продолжение работы может привести к сбоям."
const char kLowSpaceAdvice[] =
    "\xCF\xF0\xEE\xE4\xEE\xEB\xE6\xE5\xED\xE8\xE5 \xF0\xE0\xE1\xEE\xF2\xFB \xEC\xEE\xE6\xE5\xF2 \xEF\xF0\xE8\xE2\xE5\xF1\xF2\xE8 "
    "\xEA \xF1\xE1\xEE\xFF\xEC.";
// "Стоп"
const char kStopCaption[] = "\xD1\xF2\xEE\xEF";

uint64_t FreeBytesOfCurrentDrive() {
    struct statvfs drive {};
    if (::statvfs(".", &drive) != 0) return DiskInfoHolder::kUnknownSpace;
    // Widened before multiplying so the product is 64-bit: 1000 available blocks of 4096 bytes
    // give 4096000.
    return static_cast<uint64_t>(drive.f_bavail) * drive.f_frsize;
}

bool RefuseFolder(const AnsiString& folder) {
    MessageBoxA(nullptr, (AnsiString(kFolderErrorText) + folder).c_str(), kStopCaption,
                MB_OKCANCEL | MB_ICONQUESTION);
    // The button pressed is ignored; the constant false lets SetCurDir return this call directly.
    return false;
}

}  // namespace

AnsiString DiskInfoHolder::GetTempDir() {
    const char* temp = std::getenv("TEMP");
    if (!temp || !*temp) return AnsiString("c:\\temp");
    return AnsiString(cp1251::FromUtf8(std::string(temp).substr(0, kMaxTempLength)));
}

bool DiskInfoHolder::SetCurDir(AnsiString& folder) {
    if (!SetCurrentDir(programDir)) return RefuseFolder(programDir);
    // When this second move fails, the process stays in programDir, not in the folder it came
    // from.
    if (!SetCurrentDir(folder)) return RefuseFolder(folder);
    return true;
}

bool DiskInfoHolder::FillProgramWorkDir() {
    programDir = GetCurrentDir();
    tempDir = GetTempDir();
    freeSpace = FreeBytesOfCurrentDrive();
    return CheckFreeSpace();
}

bool DiskInfoHolder::CheckFreeSpace() {
    // kUnknownSpace is the largest 64-bit value, so a drive that could not be queried passes
    // without a warning.
    if (freeSpace >= kLowSpaceBytes) return true;
    const AnsiString text = AnsiString(kLowSpaceText) + std::to_string(freeSpace / 1024).c_str() + " KB\r" +
                            kLowSpaceAdvice;
    MessageBoxA(nullptr, text.c_str(), kStopCaption, MB_OK);
    return false;
}

bool TUniCopier::MoveAllToBasket() {
    std::string names;
    for (FOBJECT* item = First(); item; item = Next()) {
        // An empty name, or one holding a zero byte, would end the list early and leave the
        // names after it in place while the call reports success.
        if (item->name.IsEmpty() || item->name.str().find('\0') != std::string::npos) return false;
        names += item->name.str();
        names += '\0';
    }
    // The list ends with an extra zero byte: "a" and "b" become a, 0, b, 0, 0.
    names += '\0';
    SHFILEOPSTRUCTA operation;
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    operation.fFlags = FOF_ALLOWUNDO;
    // A zero result alone is not enough, as the call can also report that some operations were
    // aborted.
    return SHFileOperationA(&operation) == 0 && !operation.fAnyOperationsAborted;
}
