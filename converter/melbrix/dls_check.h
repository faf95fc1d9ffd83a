#pragma once
// DLS collections checked before libgig reads them: the chunks libgig takes for granted,
// counts that fit their chunks, wave links that name existing waves, and sane wave formats
// and loops.
#include "riff_check.h"

#include <string>

namespace melbrix {

// Empty when the collection may be read; otherwise why it is refused.
std::string CheckDls(RiffFile& file);

}  // namespace melbrix
