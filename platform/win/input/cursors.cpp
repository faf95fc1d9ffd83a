/*
 * Turns predefined cursor ids into shared handles and handles back into shapes, by searching one
 * constant table. Names given as strings go to the compiled-in cursor resources instead, whose
 * handles StandardCursorOf does not recognise.
 */
#include "cursors.h"

#include <array>
#include <iterator>

#include "cursor_resources.h"

namespace {

struct CursorEntry {
    WORD id;
    StandardCursor shape;
};

constexpr std::array<CursorEntry, 13> kCursors{{
    {IDC_ARROW, StandardCursor::Arrow},       {IDC_IBEAM, StandardCursor::IBeam},
    {IDC_WAIT, StandardCursor::Wait},         {IDC_CROSS, StandardCursor::Cross},
    {IDC_UPARROW, StandardCursor::UpArrow},   {IDC_SIZENWSE, StandardCursor::SizeNWSE},
    {IDC_SIZENESW, StandardCursor::SizeNESW}, {IDC_SIZEWE, StandardCursor::SizeWE},
    {IDC_SIZENS, StandardCursor::SizeNS},     {IDC_SIZEALL, StandardCursor::SizeAll},
    {IDC_NO, StandardCursor::No},             {IDC_HAND, StandardCursor::Hand},
    {IDC_APPSTARTING, StandardCursor::AppStarting},
}};

// The handle of a standard cursor is the address of its table entry.
HCURSOR HandleOf(const CursorEntry& entry) { return reinterpret_cast<HCURSOR>(const_cast<CursorEntry*>(&entry)); }

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    const auto value = reinterpret_cast<uintptr_t>(name);
    // Values up to 0xFFFF are ids made by MAKEINTRESOURCEA, such as 32512 for the arrow; larger
    // ones are pointers to a name. An unknown name gives a null resource and so a null handle.
    if (value > 0xFFFF) return CursorResourceHandle(FindCursorResource(name));
    if (instance) return nullptr;
    for (const CursorEntry& entry : kCursors)
        if (entry.id == value) return HandleOf(entry);
    return nullptr;
}

bool StandardCursorOf(HCURSOR cursor, StandardCursor* shape) {
    for (const CursorEntry& entry : kCursors)
        if (HandleOf(entry) == cursor) {
            // The shape is optional, and it is left untouched when the handle is not a standard
            // one.
            if (shape) *shape = entry.shape;
            return true;
        }
    return false;
}
