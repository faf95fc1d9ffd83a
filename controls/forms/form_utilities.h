#pragma once
// Small helpers of the forms and controls: texts for display, numbered folder names, removing
// folder trees, and the facts of the program and its locale settings.
//
// Threads: the caller's; none touches a window.
#include "platform/vcl/core/ansi_string.h"

// The C text as an AnsiString (null: empty).
AnsiString L(const char* text);

// A copy of one line fit for display: longer than maxLength, it keeps its first
// maxLength - tailLength and last tailLength characters with "..." between; every character
// below code 31 becomes "?". Codes are read as unsigned bytes, so Windows-1251 letters stay.
AnsiString SafeTxtLineChange(const AnsiString& text, int maxLength, int tailLength);

// The first name pattern gives for n = 1, 2, 3 ... for which folder holds no folder of that
// name (a file of that name does not count); only the name is returned. The pattern must hold
// exactly one integer conversion; any other pattern, or every number taken, gives the empty text.
AnsiString GetUniqueDirNameInDir(const AnsiString& folder, const AnsiString& pattern);

// Removes the folder tree at path: first the entries matching mask (subfolders cleaned the
// same way), then every plain subfolder (not read-only, not hidden, not a link) the same way,
// then path itself. Whether removing path succeeded; false when it is no folder. Symbolic
// links are never followed, so nothing outside path is removed.
bool RemoveDirectories(const AnsiString& path, const AnsiString& mask);

// Whether no locale override is stored for the program name (true when the value under the
// settings' "Locales" key is missing or empty).
bool GetLanguageEnveronment(const AnsiString& name);

// The first parts pieces of the host program's file version; programs here carry no version
// resource, so the text is empty.
AnsiString GetProgramVersion(int parts);
