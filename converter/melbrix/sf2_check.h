#pragma once
// SoundFont 2 banks checked before libgig reads them: the lists and chunks libgig takes for
// granted, record tables whose indexes name existing records, and sane sample headers.
#include "riff_check.h"

#include <string>

namespace melbrix {

// Empty when the bank may be read; otherwise why it is refused.
std::string CheckSf2(RiffFile& file);

}  // namespace melbrix
