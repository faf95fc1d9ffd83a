#pragma once
// Identities of items: a floating-point identifier and two integers, and their text form.
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

struct IDSTR {
    explicit IDSTR(double identifier) : id(identifier) {}

    double id;
    int32_t first = 0;
    int32_t second = 0;
};

class vCustomHolder {
public:
    virtual ~vCustomHolder() = default;

    // The identifier (as DoubleToStrAsIs writes it, with the process-wide decimal
    // separator), then each integer in decimal, separator before each integer.
    AnsiString GetIDAsString(const AnsiString& separator) const;

    double id = 0;
    int32_t first = 0;
    int32_t second = 0;
};
