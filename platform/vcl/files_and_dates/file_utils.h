#pragma once
// The VCL's file and folder routines. Paths are the system's texts (Windows-1251, "\" or "/"
// separators); they reach the disk through the path layer, so a name that differs from the
// disk only in letter case finds its file. None of them follows a symbolic link to delete
// or replace what it points to.
#include "platform/vcl/core/ansi_string.h"

// The path with its extension (from the last "." of the last name on) replaced by ext, or
// with ext added when the name has none.
AnsiString ChangeFileExt(const AnsiString& fileName, const AnsiString& ext);
// A folder (or a link to one) is at the path.
bool DirectoryExists(const AnsiString& name);
// Deletes a file or a link; false for a folder, a missing file or a refusal.
bool DeleteFile(const AnsiString& fileName);
// Renames or moves a file or folder within its file system; false when the new name is
// already taken (nothing is replaced) or the old one is missing.
bool RenameFile(const AnsiString& oldName, const AnsiString& newName);
// Creates every missing folder of the path; true when the folder is there afterwards. An
// empty path, or a file in the way, gives false.
bool ForceDirectories(const AnsiString& dir);
// The process's current folder; empty when it cannot be read.
AnsiString GetCurrentDir();
// false when the folder cannot be entered.
bool SetCurrentDir(const AnsiString& dir);
