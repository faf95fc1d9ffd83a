/*
 * Copies the string with its closing zero into a movable global block and hands that to the
 * clipboard. Failure to open, allocate, lock or hand over gives false.
 */
#include "text_clipboard.h"

#include <cstring>

#include "platform/win/input/clipboard.h"
#include "platform/win/input/keyboard_layout.h"

bool PutTextOnClipboard(const std::string& text) {
    char layout[KL_NAMELENGTH] = {};
    GetKeyboardLayoutNameA(layout);
    LoadKeyboardLayoutA("00000419", KLF_ACTIVATE);
    bool taken = false;
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        if (HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, text.size() + 1)) {
            if (void* bytes = GlobalLock(block)) {
                std::memcpy(bytes, text.c_str(), text.size() + 1);
                GlobalUnlock(block);
                taken = SetClipboardData(CF_TEXT, block) != nullptr;
            }
            // After a successful SetClipboardData the system owns the block, so only a refused one
            // is freed.
            if (!taken) GlobalFree(block);
        }
        CloseClipboard();
    }
    LoadKeyboardLayoutA(layout, KLF_ACTIVATE);
    return taken;
}
