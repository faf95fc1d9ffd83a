/*
 * Tells the tracker host's edition by the extension of the plug-in's own module file: ".qdp" in
 * either case.
 */
#include "tolvsampler.h"
#include "platform/text/codepage.h"
#include "platform/win/system/modules.h"

#include <cstring>

namespace {

constexpr char kHostEditionExtension[] = ".qdp";

}  // namespace

bool IsHostEditionFile(const char* fileName) {
    if (!fileName) return false;
    // The extension: from the last dot that comes after the last folder separator.
    const char* extension = nullptr;
    for (const char* c = fileName; *c; ++c) {
        // The last dot wins, so "a.b.qdp" gives ".qdp"; a separator after it clears the result, so
        // "a.qdp\b" has no extension.
        if (*c == '.') extension = c;
        else if (*c == '/' || *c == '\\' || *c == ':') extension = nullptr;
    }
    if (!extension || std::strlen(extension) != sizeof kHostEditionExtension - 1) return false;
    for (size_t i = 0; i < sizeof kHostEditionExtension - 1; ++i)
        if (cp1251::ToLower(extension[i]) != kHostEditionExtension[i]) return false;
    return true;
}

bool IsHostEditionModule() {
    char fileName[4096];
    const DWORD length = GetModuleFileNameA(ThisModuleHandle(), fileName, sizeof fileName);
    // A length equal to the buffer size means the name was cut, so its ending proves nothing.
    return length > 0 && length < sizeof fileName && IsHostEditionFile(fileName);
}

void vSampler::DetectHostEdition() { hostEdition = IsHostEditionModule(); }
