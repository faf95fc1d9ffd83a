/*
 * Translates value-kind codes to names and back, and answers questions about a code's width and
 * family. Both translations use one name table whose order must follow the enum, so a name written
 * into a definition text reads back as the same code. The functions take a plain int and keep no
 * state, so a code read from a file can be passed before it is known to be valid.
 */
#include "vtypes.h"

#include <array>
#include <string>

namespace QX {
namespace {

// The table starts at -2, so a code's index is the code plus 2: INT8, code 0, is entry 2. A kind
// added after VERSION must move kLastCode and bring its name, as an entry left out would be a null
// pointer.
constexpr int kFirstCode = NODETYPE;
constexpr int kLastCode = VERSION;

// Names indexed by code - kFirstCode.
constexpr std::array<const char*, kLastCode - kFirstCode + 1> kNames = {
    "NODETYPE", "DEFAULTTYPE", "INT8", "INT16", "INT32", "INT64", "FLOAT", "DOUBLE",
    "LDOUBLE", "STRING", "RANGE", "LIST", "DATE", "TIME", "DFILEBODY", "DFILEINF",
    "ADDRESS", "RESDESCRIPTION", "RESJUMP", "RESSTOP", "DFILEBODYCOMPRESSED", "UINT8",
    "UINT16", "UINT32", "UINT64", "RESBACKJUMP", "INDEXTABLE", "FIXFLOAT", "SFIXFLOAT",
    "WELL", "VERSION",
};

// "НЕИЗВЕСТНЫЙ ТИП (" in Windows-1251.
constexpr char kUnknownType[] =
    "\xCD\xC5\xC8\xC7\xC2\xC5\xD1\xD2\xCD\xDB\xC9 \xD2\xC8\xCF (";

}  // namespace

AnsiString GetNameOfType(int code) {
    if (code < kFirstCode || code > kLastCode)
        return AnsiString(kUnknownType) + std::to_string(code).c_str() + ")";
    return AnsiString(kNames[code - kFirstCode]);
}

int GetTypeNum(const AnsiString& name) {
    // DEFAULTTYPE is -1 as well, so finding it or nothing gives the same answer.
    for (int code = kFirstCode; code <= kLastCode; ++code)
        if (name == AnsiString(kNames[code - kFirstCode])) return code;
    return DEFAULTTYPE;
}

// A result of 0 means the length is not fixed by the kind. Codes outside the enum also give 1, so
// the result does not show that a code is valid.
int FixSizeOf(int code) {
    switch (code) {
    case INT16: case UINT16: case VERSION:
        return 2;
    case INT32: case FLOAT: case UINT32: case FIXFLOAT: case SFIXFLOAT: case WELL:
        return 4;
    case INT64: case DOUBLE: case UINT64:
        return 8;
    case LDOUBLE:
        return 10;
    case STRING: case DFILEBODY: case DFILEBODYCOMPRESSED:
        return 0;
    default:
        return 1;
    }
}

bool IsIntegerType(int code) {
    switch (code) {
    case INT8: case INT16: case INT32: case INT64:
    case UINT8: case UINT16: case UINT32: case UINT64:
        return true;
    default:
        return false;
    }
}

bool IsTextualType(int code) { return code == STRING; }

bool IsResourceType(int code) {
    switch (code) {
    case ADDRESS: case RESDESCRIPTION: case RESJUMP: case RESSTOP: case RESBACKJUMP: case INDEXTABLE:
        return true;
    default:
        return false;
    }
}

// Narrower than IsResourceType: RESDESCRIPTION and INDEXTABLE are resource kinds but not virtual
// ones.
bool IsVirtualType(int code) {
    return code == ADDRESS || code == RESJUMP || code == RESSTOP || code == RESBACKJUMP;
}

}  // namespace QX
