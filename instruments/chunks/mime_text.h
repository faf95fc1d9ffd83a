#pragma once
// The library's text encoding: any byte text as a text of 64 printable characters and
// back, with the bit packing of base64 but a character table of the library's own (texts
// encoded with another table cannot be read). No padding characters, no line breaks.
#include "platform/vcl/core/ansi_string.h"

// Zero bytes are appended up to a multiple of three bytes; each three become four
// characters.
AnsiString EncodeMIMEStr(const AnsiString& text);
// Line breaks are skipped and characters outside the table count as index 0; each four
// characters give three bytes, a final shorter group is dropped, and the result ends at
// the first zero byte.
AnsiString DecodeMIMEStr(const AnsiString& text);
