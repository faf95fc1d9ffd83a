/*
 * Finds compiled-in bitmaps by name, ignoring case, and returns the table entry's own address as
 * the resource handle. An unknown name gives a null handle.
 */
#include "gdi_resources.h"

#include <cstring>

#include "platform/text/codepage.h"

namespace {

// The grid control's arrows, pointing left and right.
constexpr BitmapResource kBitmaps[] = {
    {"TVGLEFT1", 7, 7,
     "...#..."
     "..##..."
     ".######"
     "#######"
     ".######"
     "..##..."
     "...#..."},
    {"TVGRITE1", 7, 7,
     "...#..."
     "...##.."
     "######."
     "#######"
     "######."
     "...##.."
     "...#..."},
};

// Win32 callers may pass an integer id in place of a name pointer, with a value up to 0xFFFF; it
// must not be read as a string.
bool IsName(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) > 0xFFFF; }

}  // namespace

const BitmapResource* FindBitmapResource(LPCSTR name) {
    if (!name || !IsName(name)) return nullptr;
    for (const BitmapResource& b : kBitmaps)
        if (cp1251::EqualNoCase(name, b.name)) return &b;
    return nullptr;
}

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
    if (type != RT_BITMAP) return nullptr;
    return reinterpret_cast<HRSRC>(const_cast<BitmapResource*>(FindBitmapResource(name)));
}
