#pragma once
// Helpers that touch the operating system directly: associating a file extension with a
// program, starting a program or raising its window, finding a free file name in a folder,
// counting files, and keeping one text in one file.
//
// Threads: the caller's. None of them reports an error (see each).
#include "platform/vcl/core/ansi_string.h"

// Associates extension (its dots dropped) with program under HKEY_CLASSES_ROOT: the
// extension's key names typeKey, typeKey holds description, typeKey\DefaultIcon the icon
// (when given) and typeKey\shell\open\command the program and "%1", each quoted. Nothing is
// written for an empty extension or program; a failed write ends the writing silently.
void RegisterFileType(const AnsiString& extension, const AnsiString& typeKey, const AnsiString& description,
                      const AnsiString& icon, const AnsiString& program);

// Raises this process's top-level window of that class and title when there is one (an
// empty class or title matches any; with both empty no window is looked for); otherwise
// starts the program of commandLine with its arguments, without a shell. Always true.
bool CallExecutable(const AnsiString& commandLine, const AnsiString& windowClass, const AnsiString& windowTitle);

// The first name pattern gives for n = 0, 1, 2 ... that names no entry of folder (joined
// directly: folder ends with its separator). The pattern must hold exactly one integer
// conversion (and any number of "%%"); any other pattern, or every number taken, gives the
// empty text.
AnsiString GetUniqueFileNameInDir(AnsiString folder, AnsiString pattern);

// The plain files that pattern (a path whose last part has the wildcards * and ?, matched
// without regard to case) finds: regular files that are neither read-only nor hidden (a
// name beginning with "."). Folders and links are not counted; folder is not used.
int GetNumFilesInDir(const AnsiString& folder, const AnsiString& pattern);

// The file's text up to its first zero byte; empty when it cannot be read.
AnsiString LoadStringFrom(const AnsiString& fileName);
// Writes text and one zero byte as the whole file (TMEM::SaveTo); false when that fails.
bool SaveStringTo(const AnsiString& fileName, const AnsiString& text);
