#pragma once
// Cursor resources: pointer images of our own, compiled in under the names the code asks for
// ("UPDOWNTUNE", "LEFTRIGHTTUNE", "EXCELCROSS"); every module of the process finds the same table.
//
// Threads: any; the table is constant.
#include "platform/win/system/win_types.h"

struct CursorResource {
    const char* name;
    int width;
    int height;
    int hotX;
    int hotY;
    const char* rows;  // one character per pixel, top row first: '#' black, 'o' white, '.' transparent
};

// Names compare without regard to case; null when no cursor has that name.
const CursorResource* FindCursorResource(LPCSTR name);
// The handle LoadCursorA gives for a resource (constant per resource), and back; null for a
// handle that is no cursor resource.
HCURSOR CursorResourceHandle(const CursorResource* resource);
const CursorResource* CursorResourceOf(HCURSOR cursor);
