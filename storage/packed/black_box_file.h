#pragma once
// BLACKBOXFILE: a global record of the file unit, a text and a number, that nothing reads.
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

struct BlackBoxFile {
    AnsiString text;
    int32_t number = 1000;
};

extern BlackBoxFile BLACKBOXFILE;
