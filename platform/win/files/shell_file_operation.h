#pragma once
// SHFileOperationA, as far as the system uses it: deleting a list of files and folders,
// into the recycle bin (FOF_ALLOWUNDO: the desktop trash, see trash.h) or for good. The
// other operations are not available and are refused.
//
// Names are the system's path texts (Windows-1251, "\" or "/"), each ended by a zero byte,
// the list ended by one more. Nothing asks the user: the operation is always silent.
// Deletion never follows a symbolic link; a link is removed as the link itself.
#include "platform/win/system/win_types.h"

constexpr UINT FO_MOVE = 0x0001;
constexpr UINT FO_COPY = 0x0002;
constexpr UINT FO_DELETE = 0x0003;
constexpr UINT FO_RENAME = 0x0004;

constexpr WORD FOF_SILENT = 0x0004;
constexpr WORD FOF_NOCONFIRMATION = 0x0010;
constexpr WORD FOF_ALLOWUNDO = 0x0040;
constexpr WORD FOF_NOERRORUI = 0x0400;

// Results besides 0: a name that does not exist (nothing is removed then), an operation
// this layer does not do, and a removal that failed part way (the names before it are gone).
constexpr int DE_FILE_NOT_FOUND = 0x02;
constexpr int DE_INVALID_PARAMETER = 0x57;
constexpr int DE_ERROR_ON_DEST = 0x10000;

struct SHFILEOPSTRUCTA {
    HWND hwnd = nullptr;
    UINT wFunc = 0;
    LPCSTR pFrom = nullptr;
    LPCSTR pTo = nullptr;
    WORD fFlags = 0;
    BOOL fAnyOperationsAborted = FALSE;
    LPVOID hNameMappings = nullptr;
    LPCSTR lpszProgressTitle = nullptr;
};

// 0 when every name was removed; an empty list removes nothing and succeeds.
int SHFileOperationA(SHFILEOPSTRUCTA* operation);
