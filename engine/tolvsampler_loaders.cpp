// The loaders behind the start-up path. This build reads neither library folders nor
// files through the converter library: both report that nothing was loaded, so the
// start-up load leaves its status text and the library stays as it was.
#include "engine/tolvsampler.h"

bool vSampler::LoadLibraryFolder(const AnsiString&) { return false; }

bool vSampler::ImportFile(const AnsiString&) { return false; }
