#pragma once
// The waves of an instance's own library that its reads could not read, for the host's error
// text: the file each names (as the library stores it) and why: the system's reason, "empty"
// or "not a wave". A wave that no note or command asked for is not looked at.
#include "platform/vcl/core/ansi_string.h"

#include <cstddef>

class vSampler;

// Empty when every wave asked for was read; else "Problem reading waves:" and a line for each,
// as many as fit in `room` bytes (the terminating zero included), then how many more there are.
// A non-audio thread: it takes the instance's library turn and the sample reads' gate.
AnsiString UnreadWaves(vSampler& sampler, size_t room);
