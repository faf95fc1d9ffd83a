#pragma once
// Text forms of bytes: a 6-bit encoding that carries binary data through text-only
// storage (three bytes become four characters of the library's own alphabet, with no
// padding characters), and a reversible per-character transform of texts.
#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/core/memory_stream.h"

// Pads the stream with zero bytes to a multiple of 3 (the stream keeps the padding and
// its position goes to the start) and encodes it into text. With lineBreaks a carriage
// return follows every 60 characters, and one more ends the text.
void EncodeMIME(TMemoryStream* stream, AnsiString& text, bool lineBreaks);
// Clears the stream and writes the bytes text encodes; line breaks are skipped, unknown
// characters count as index 0 and a trailing group of fewer than four is dropped.
void DecodeMIME(const AnsiString& text, TMemoryStream* stream);
// The encoding of the text's bytes, without line breaks.
AnsiString EncodeMIMEStr(const AnsiString& s);
// The decoded bytes, each group's contribution ending at its first zero byte.
AnsiString DecodeMIMEStr(const AnsiString& s);

// Characters from code 32 up keep their top three bits and have their low five bits
// rotated by an amount cycling with the position; lower codes are kept. Decode undoes it.
AnsiString CRPStringEncode(AnsiString s);
AnsiString CRPStringDecode(AnsiString s);
