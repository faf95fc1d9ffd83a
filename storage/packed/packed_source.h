#pragma once
// Whole files, above all source texts and form descriptions, as packed blobs with a
// 10-byte packer-name field, and such blobs read back from a packed object file.
#include "platform/vcl/core/ansi_string.h"

class FPACK;
class TMEM;

// Reads a file into a blob in target: ".h" texts are prepared for parsing (comments and
// blanks out), ".cpp" texts are first cut to the part between the "// Begin GC source
// code" and "// End GC source code" comments (what lies outside becomes blanks), ".dfm"
// form descriptions become definition text; the kind is the first of ".h", ".cpp", ".dfm"
// found anywhere in the name. Other files are packed as they are. Non-zero on success; a
// missing file leaves target alone.
int LoadAndCompress(const AnsiString& fileName, TMEM* target, const AnsiString& packerName);
// Unpacks the blob stored as the object (current pocket) into target with a zero byte
// after it; non-zero when something was unpacked.
int DecompressFrom(FPACK* pack, const AnsiString& objectName, TMEM* target);
