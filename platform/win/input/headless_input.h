#pragma once
// Input for tests without a display: each call moves the headless backend's fake pointer where
// the input happens and delivers it as a backend would (platform/win/input/input_delivery.h).
// Points are in the client coordinates of the top-level window given.
//
// Threads: the test's thread, which plays the UI thread.
#include <string>
#include <vector>

#include "input_delivery.h"

namespace headless_input {

void MouseMove(HWND topLevel, int x, int y);
void MouseDown(HWND topLevel, int x, int y, PointerButton button = PointerButton::Left);
void MouseUp(HWND topLevel, int x, int y, PointerButton button = PointerButton::Left);
// A press and a release at one point.
void Click(HWND topLevel, int x, int y, PointerButton button = PointerButton::Left);
// Two clicks at one point without the clock moving: the second press is a double click.
void DoubleClick(HWND topLevel, int x, int y, PointerButton button = PointerButton::Left);
void Wheel(HWND topLevel, int x, int y, int notches);
// The pointer leaves the window.
void MouseLeave(HWND topLevel);
// A key with the Windows-1251 text it types; Press is down and up.
void KeyDown(HWND topLevel, int virtualKey, const std::string& text = {});
void KeyUp(HWND topLevel, int virtualKey);
void Press(HWND topLevel, int virtualKey, const std::string& text = {});
bool DropFiles(HWND topLevel, int x, int y, const std::vector<std::string>& files);

}  // namespace headless_input
