#pragma once
// Counters of the GDI layer and a fault switch, for tests that check what drawing costs and
// how callers take a failure.
struct GdiCallCounts {
    int selectObject;    // SelectObject calls
    int objectsMade;     // objects entered into the handle table
    int objectsDeleted;  // objects removed from it
    int releaseDC;       // ReleaseDC calls
};
GdiCallCounts GetGdiCallCounts();
// The next count calls of CreateFontIndirectA fail (give null), as when font handles run out.
void FailNextFontCreations(int count);

namespace gdi_internal {

enum class GdiCounter { selectObject, objectsMade, objectsDeleted, releaseDC };
void Count(GdiCounter which);
// True (once per failure asked for) when a font creation is to fail.
bool TakeFontCreationFailure();

}  // namespace gdi_internal
