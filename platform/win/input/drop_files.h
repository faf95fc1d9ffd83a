#pragma once
// Shell file drops: a window that accepts files receives WM_DROPFILES with an HDROP, from
// which it reads the file names and the drop point, then frees it with DragFinish.
//
// Threads: the UI thread only.
#include <string>
#include <vector>

#include "platform/win/system/win_types.h"

struct HDROP__;
using HDROP = HDROP__*;

constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFFFFFF the number of files; else copies the file's name (Windows-1251,
// truncated to fit, always terminated) and returns its length without the zero, or the length
// needed when buffer is null. 0 for a bad handle or index.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT bufferSize);
// The same in UTF-16.
UINT DragQueryFileW(HDROP drop, UINT index, char16_t* buffer, UINT bufferSize);
// The drop point in the client coordinates of the window that received the drop; TRUE when it
// lies in its client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

// For input delivery: a new drop handle holding the files and the point.
HDROP MakeDropHandle(const std::vector<std::string>& files, POINT point, bool inClientArea);
// Drop handles not yet finished (tests).
int OpenDropHandleCount();
