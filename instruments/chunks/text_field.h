#pragma once
// The n-th field of a text cut at a separator, as qx::Split cuts it: separators inside
// quotes do not cut, and empty fields count.
#include "foundation/qx.h"

#include <cstdint>

// Empty when the text has fewer fields.
qx GetTextField(const qx& text, int32_t index, char separator);
