#pragma once
// Where undo records live: files named "$$$Undo-" + the current time as a number of days
// (every "." and "," turned into "_") + ".tmp", in a folder of this user's own inside the
// temporary folder. The temporary folder is $TEMP, else $TMPDIR, else /tmp; the private
// folder in it is made with mode 0700, and a folder of that name that is a link, belongs
// to someone else or cannot be made private is refused. Linux paths (UTF-8).
#include <cstdint>
#include <string>

// The private undo folder, made when missing; empty when it cannot be had safely.
std::string UndoFolder();

// The time as a number of days since 30 December 1899, local time, as text with "_" for
// the decimal point; attempt n > 0 appends "_n" so that a name taken in the same instant
// can be tried again.
std::string UndoTimeText(int32_t attempt);

// UndoFolder + "/" + "$$$Undo-" + UndoTimeText(attempt) + ".tmp"; empty without a folder.
std::string MakeUndoFileName(int32_t attempt = 0);
