#pragma once
// The faces the system asks for, mapped to the faces installed with the Debian font packages
// (fonts-liberation, fonts-dejavu-core).
#include <string>

// The family used for a face name; names compare without regard to case.
std::string MappedFaceFamily(const std::string& asked);
