#pragma once
// The standard pointer shapes: LoadCursorA with a predefined id gives one shared handle per
// shape, which a display backend turns into a shape of its own.
//
// Threads: any; the handles are constant.
#include "platform/win/system/win_types.h"

#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(id))))

constexpr WORD IDC_ARROW = 32512;
constexpr WORD IDC_IBEAM = 32513;
constexpr WORD IDC_WAIT = 32514;
constexpr WORD IDC_CROSS = 32515;
constexpr WORD IDC_UPARROW = 32516;
constexpr WORD IDC_SIZENWSE = 32642;
constexpr WORD IDC_SIZENESW = 32643;
constexpr WORD IDC_SIZEWE = 32644;
constexpr WORD IDC_SIZENS = 32645;
constexpr WORD IDC_SIZEALL = 32646;
constexpr WORD IDC_NO = 32648;
constexpr WORD IDC_HAND = 32649;
constexpr WORD IDC_APPSTARTING = 32650;

enum class StandardCursor { Arrow, IBeam, Wait, Cross, UpArrow, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, No, Hand,
                            AppStarting };

// A predefined cursor (instance null, name MAKEINTRESOURCEA(IDC_…)), or a compiled-in cursor
// resource by its name (cursor_resources.h) whatever the module; null for anything else.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// Which standard shape a handle is; false for null and for handles that are not standard ones.
bool StandardCursorOf(HCURSOR cursor, StandardCursor* shape);
