// Text put on the clipboard as CF_TEXT (Windows-1251 bytes ending in a zero). The keyboard
// layout is switched to Russian around the clipboard work, so that the system tags the text
// with the Cyrillic code page, and switched back on every way out.
#pragma once

#include <string>

// True when the clipboard took the text and its zero byte.
bool PutTextOnClipboard(const std::string& text);
