#pragma once
// Why a file that did not load as wave data (vWaveSourceBase::Open gave none) was refused,
// in words for the person who gave it ("it holds ..."): what its header says it holds
// (sample format, bits, channels, rate) and which formats are read. The path is the
// system's own (UTF-8).
#include <string>

std::string WaveFileRefusal(const std::string& path);
