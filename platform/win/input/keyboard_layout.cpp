/*
 * Keeps one active layout name and a log of requests for the whole process, touching no real
 * keyboard. Loading logs the request, checks the name and may make it active, and the name query
 * copies out whatever is active then.
 */
#include "keyboard_layout.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kStartLayout = "00000409";

struct LayoutState {
    std::string active = kStartLayout;
    std::vector<std::string> calls;
};

LayoutState& Layouts() {
    static LayoutState state;
    return state;
}

bool IsLayoutName(std::string_view name) {
    if (name.size() != KL_NAMELENGTH - 1) return false;
    for (char c : name)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

BOOL GetKeyboardLayoutNameA(LPSTR name) {
    if (!name) return FALSE;
    LayoutState& s = Layouts();
    // The active name has eight characters, since only checked names replace it, so nine bytes
    // include the closing zero.
    std::memcpy(name, s.active.c_str(), KL_NAMELENGTH);
    s.calls.push_back("get " + s.active);
    return TRUE;
}

HKL LoadKeyboardLayoutA(LPCSTR name, UINT flags) {
    const std::string_view text = name ? name : "";
    LayoutState& s = Layouts();
    // Logged before the check, so a refused name shows up in the log too.
    s.calls.push_back("load " + std::string(text) + (flags & KLF_ACTIVATE ? " activate" : ""));
    if (!IsLayoutName(text)) return nullptr;
    if (flags & KLF_ACTIVATE) s.active = text;
    // The handle carries the language in its low word, as the platform's handles do.
    const uintptr_t language = std::strtoul(std::string(text).c_str(), nullptr, 16) & 0xFFFF;
    // "00000419" gives language 0x0419 and the handle 0x04190419.
    return reinterpret_cast<HKL>(language << 16 | language);
}

std::vector<std::string> KeyboardLayoutCalls() { return Layouts().calls; }

void ResetKeyboardLayoutForTests() { Layouts() = LayoutState{}; }
