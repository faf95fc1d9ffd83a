#pragma once
// PNG files through Cairo's PNG functions, as rows of 0x00RRGGBB pixels (top row first).
#include <cstdint>
#include <string>
#include <vector>

// A pixel with alpha keeps its colour and loses the alpha. False when the file cannot be
// read as a PNG or holds more than maxPixels pixels.
bool ReadPngFile(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels, int64_t maxPixels);
// Saves the pixels as the whole file (platform/win/files/file_replace.h); false when that fails,
// the file then being as it was.
bool WritePngFile(const std::string& path, int width, int height, const uint32_t* pixels);
