#pragma once
// A sample as its wave file holds it now: what stands for a library wave that does not hold its
// file's present content (it ended early, a read of it failed, or the file changed on disk since)
// where the wave must be carried whole, as in a host's preset.
#include "platform/vcl/core/ansi_string.h"

#include <memory>

class vSample;

// A copy of the sample's header and zones with the frames the wave file at the path holds now,
// read whole as a read of the sample's own would take them (its rate, channels and loop; zone 0
// fitted to them where it is still the one the sample's length made it); without frames when the
// file does not read whole. The copy reaches no instrument, voice or stream. Non-audio threads;
// the sample must not change meanwhile.
std::unique_ptr<vSample> SampleAsItsFileHolds(vSample& sample, const AnsiString& path);
