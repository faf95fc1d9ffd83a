#pragma once
// The path boundary: the system's path texts (Windows-1251 bytes, "\" or "/" as
// separators) become Linux paths (UTF-8, "/") here and nowhere else.
//
// Libraries copied from Windows and stored lower-cased paths differ in case from the
// files on disk, so a component that does not exist with its exact case is looked up
// case-insensitively (Windows-1251 folding, see codepage.h) in its folder.
#include <string>
#include <string_view>

namespace winpath {

// Spelling only: every "\" becomes "/" and the bytes become UTF-8. Touches no disk and
// expands nothing (a leading "\" that means "the plug-in's folder" is the caller's to
// expand before this).
std::string ToLinux(std::string_view systemPath);

// Walks a Linux path component by component; a component missing with its exact case
// is replaced by the folder's entry that equals it ignoring case (the byte-wise smallest
// when several do). From the first component that matches nothing the rest is kept as
// given, so the result also names a file that is about to be created. "." and ".." are
// kept as they are.
std::string ResolveCase(const std::string& linuxPath);

// ToLinux, then ResolveCase: the path to hand to open(), fopen(), stat() and the like.
std::string ForOpening(std::string_view systemPath);

// True when a name that came from outside (an instrument, a map entry, a chunk, a host
// record) is one plain component that stays inside the folder it is meant for: not
// empty, not "." or "..", and without "/", "\", ":" (drive forms) or a zero byte.
bool IsPlainComponent(std::string_view name);

}  // namespace winpath
