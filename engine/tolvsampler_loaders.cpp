// The import behind the start-up path. This build reads no files through the converter
// library: it reports that nothing was loaded, so the start-up load leaves its status
// text and the library stays as it was.
#include "engine/tolvsampler.h"

bool vSampler::ImportFile(const AnsiString&) { return false; }
