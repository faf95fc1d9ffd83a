#pragma once
// Bitmap resources: small images of our own, compiled in under the names the code asks for
// ("TVGLEFT1", "TVGRITE1"); every module of the process finds the same table.
#include <cstdint>

#include "gdi.h"

struct HRSRC__;
using HRSRC = HRSRC__*;
inline const LPCSTR RT_BITMAP = reinterpret_cast<LPCSTR>(uintptr_t{2});

// Names compare without regard to case; only RT_BITMAP resources exist.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);

struct BitmapResource {
    const char* name;
    int width;
    int height;
    const char* rows;  // one character per pixel, top row first: '#' ink, '.' background
};
// The ink is black and the background white, so that a transparent draw keeps the ink.
const BitmapResource* FindBitmapResource(LPCSTR name);
