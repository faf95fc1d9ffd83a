#pragma once

#include <cstddef>

// Every RIFF chunk opens with its four-letter id and a 32-bit body size.
inline constexpr size_t kChunkHeader = 8;
