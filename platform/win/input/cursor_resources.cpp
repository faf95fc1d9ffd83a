/*
 * Holds a constant table of pointer images and finds its entries by name or by handle. A handle is
 * the address of its table entry, so it stays valid for the life of the process and needs no
 * freeing.
 */
#include "cursor_resources.h"

#include <strings.h>

#include <array>

namespace {

// The row strings join into one string of width * height characters, so pixel (x, y) is rows[y *
// width + x]. The hot spot (6, 7) of the first image is character 7 * 16 + 6 = 118. A row of the
// wrong length would shift all rows after it.
const std::array<CursorResource, 3> kCursorResources{{
    {"UPDOWNTUNE", 16, 16, 6, 7,
    "......oo........"
    ".....o##o......."
    "....o####o......"
    "...o######o....."
    "..o###oo###o...."
    "...ooo##ooo....."
    ".....o##o......."
    ".....o##o......."
    ".....o##o......."
    ".....o##o......."
    "...ooo##ooo....."
    "..o###oo###o...."
    "...o######o....."
    "....o####o......"
    ".....o##o......."
    "......oo........"},
    {"LEFTRIGHTTUNE", 16, 16, 7, 6,
    "................"
    "................"
    "....o......o...."
    "...o#o....o#o..."
    "..o##o....o##o.."
    ".o###oooooo###o."
    "o###o######o###o"
    "o###o######o###o"
    ".o###oooooo###o."
    "..o##o....o##o.."
    "...o#o....o#o..."
    "....o......o...."
    "................"
    "................"
    "................"
    "................"},
    // The grid's pointer: a thick white cross with a black outline.
    {"EXCELCROSS", 16, 16, 7, 7,
    "................"
    "................"
    ".....######....."
    ".....#oooo#....."
    ".....#oooo#....."
    "..####oooo####.."
    "..#oooooooooo#.."
    "..#oooooooooo#.."
    "..#oooooooooo#.."
    "..#oooooooooo#.."
    "..####oooo####.."
    ".....#oooo#....."
    ".....#oooo#....."
    ".....######....."
    "................"
    "................"},
}};

}  // namespace

const CursorResource* FindCursorResource(LPCSTR name) {
    if (!name) return nullptr;
    for (const CursorResource& resource : kCursorResources)
        if (strcasecmp(resource.name, name) == 0) return &resource;
    return nullptr;
}

HCURSOR CursorResourceHandle(const CursorResource* resource) {
    // The cast only fits the handle type; the entry must not be written through it.
    return reinterpret_cast<HCURSOR>(const_cast<CursorResource*>(resource));
}

const CursorResource* CursorResourceOf(HCURSOR cursor) {
    // Compares addresses rather than casting the handle back, so a foreign or null handle is never
    // dereferenced.
    for (const CursorResource& resource : kCursorResources)
        if (CursorResourceHandle(&resource) == cursor) return &resource;
    return nullptr;
}
