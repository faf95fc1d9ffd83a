#pragma once
// A library reference: "file,bank,index", an instrument inside a bank file, as the list
// texts the converter makes name it.
#include <cstdint>

#include "platform/vcl/core/ansi_string.h"

struct vLibraryReference {
    AnsiString file;
    AnsiString bank;
    int32_t index = 0;
};

// True, with the parts, when the path is a reference: it comes from list text the
// converter made, names no existing file, and splits at commas into exactly three parts
// whose last is a decimal number. A name dropped from the shell or chosen in a dialog
// is never one.
bool ParseLibraryReference(const AnsiString& path, bool fromListText, vLibraryReference& reference);
