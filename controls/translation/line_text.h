#pragma once
#include "foundation/qx.h"

#include <string>

// A line of a list as text; "" for a missing line or one without text.
inline std::string LineText(const qx* line) {
    return line && line->c_str() ? std::string(line->c_str()) : std::string();
}
