#pragma once
// Tracker modules (it, xm, s3m, mod and the other formats libxmp knows) as converter
// modules.
#include "conv_objects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace melbrix {

// The module in the bytes, or null with the reason in `why` when libxmp does not read them.
std::unique_ptr<Module> ReadTrackerModule(const std::vector<uint8_t>& bytes, std::string& why);

}  // namespace melbrix
