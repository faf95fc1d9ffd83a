#pragma once
// How a file is matched with the converter's kinds: by its extension, lowered, against the
// comma-separated list the converter gives for a kind.
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>
#include <string>

class vConverter;

// The file name's extension in lower case (Windows-1251), without its dot; empty when the
// name has none.
std::string LowerExtension(const AnsiString& path);

// Sets the converter's kind and tells whether its extension list (read into a 512-byte
// buffer, cut and terminated here) holds the extension exactly.
bool ConverterLists(vConverter& converter, int32_t kind, const std::string& extension);
