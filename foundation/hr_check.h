#pragma once
// Guards calls that return a COM-style result code (negative = failure): a failure asks
// the user, in a Yes/No/Cancel box, whether to end the operation (the failure is thrown
// as the library's const char* text), to go on with the failed result, or to break into
// the debugger (then go on).
//
// Threads: the caller's; a failure blocks on the modal box.
#include "platform/vcl/core/ansi_string.h"

// The longest message, file text and box text, each with its terminating zero; longer
// texts are cut.
constexpr int kHrCheckTextSize = 520;

// Returns code; a negative code shows the box first and, on Yes, throws the message. The
// thrown text stays valid for the rest of the process.
int HrCheck(int code, const char* expression, const char* file, int line);
// Shows text with the prompt line under it; returns IDYES, IDNO or IDCANCEL.
int AskErrorAction(const char* caption, const char* text);
// Throws text as the library's error; the other arguments are not used.
[[noreturn]] void ThrowStr(const char* text, int code, const char* file, int line);
AnsiString& IntToAnsi(int number, AnsiString& text);
