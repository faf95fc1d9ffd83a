#pragma once
// The library's closed list of value kinds. A code says how the bytes of a stored value
// are read; it travels in the packed object file's catalog (sign-extended to 16 bits),
// in parameter definitions (as the text after "type=") and in array bindings.
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

namespace QX {

enum vTYPES : int8_t {
    NODETYPE = -2,
    DEFAULTTYPE = -1,
    INT8 = 0,
    INT16 = 1,
    INT32 = 2,
    INT64 = 3,
    FLOAT = 4,
    DOUBLE = 5,
    LDOUBLE = 6,
    STRING = 7,
    RANGE = 8,
    LIST = 9,
    DATE = 10,
    TIME = 11,
    DFILEBODY = 12,
    DFILEINF = 13,
    ADDRESS = 14,
    RESDESCRIPTION = 15,
    RESJUMP = 16,
    RESSTOP = 17,
    DFILEBODYCOMPRESSED = 18,
    UINT8 = 19,
    UINT16 = 20,
    UINT32 = 21,
    UINT64 = 22,
    RESBACKJUMP = 23,
    INDEXTABLE = 24,
    FIXFLOAT = 25,
    SFIXFLOAT = 26,
    WELL = 27,
    VERSION = 28,
};

// The name of a code in capitals; "НЕИЗВЕСТНЫЙ ТИП (code)" (Windows-1251) for a code
// outside -2..28.
AnsiString GetNameOfType(int code);
// The code whose name equals the text exactly (case-sensitive, untrimmed); -1 otherwise.
int GetTypeNum(const AnsiString& name);
// The declared width: 2, 4, 8 or 10 for the numeric kinds, 0 for the variable-length
// kinds (STRING, DFILEBODY, DFILEBODYCOMPRESSED), 1 for everything else.
int FixSizeOf(int code);
bool IsIntegerType(int code);
bool IsTextualType(int code);
bool IsResourceType(int code);
// Kinds that only describe something held elsewhere and own no body.
bool IsVirtualType(int code);

}  // namespace QX
