#include "x11_keys.h"

#include <X11/keysym.h>

#include <array>

#include "platform/text/codepage.h"
#include "platform/win/input/user_input.h"

namespace {

struct KeyEntry {
    unsigned long keysym;
    int virtualKey;
};

constexpr std::array<KeyEntry, 34> kKeys{{
    {XK_BackSpace, VK_BACK},  {XK_Tab, VK_TAB},         {XK_ISO_Left_Tab, VK_TAB},   {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN}, {XK_Shift_L, VK_SHIFT},   {XK_Shift_R, VK_SHIFT},      {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},    {XK_Alt_R, VK_MENU},         {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},     {XK_Prior, VK_PRIOR},     {XK_Next, VK_NEXT},          {XK_End, VK_END},
    {XK_Home, VK_HOME},       {XK_Left, VK_LEFT},       {XK_Up, VK_UP},              {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},       {XK_Insert, VK_INSERT},   {XK_Delete, VK_DELETE},      {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},      {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Divide, VK_DIVIDE}, {XK_grave, VK_OEM_3},
    {XK_asciitilde, VK_OEM_3}, {XK_KP_Left, VK_LEFT},   {XK_KP_Up, VK_UP},           {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},    {XK_KP_Delete, VK_DELETE},
}};

// Unicode of the Russian letters' keysyms 0x6C0-0x6DF (lower case, in the keysym order);
// 0x6E0-0x6FF are the same letters in upper case.
constexpr std::array<char16_t, 32> kCyrillic{
    u'\u044E', u'\u0430', u'\u0431', u'\u0446', u'\u0434', u'\u0435', u'\u0444', u'\u0433',
    u'\u0445', u'\u0438', u'\u0439', u'\u043A', u'\u043B', u'\u043C', u'\u043D', u'\u043E',
    u'\u043F', u'\u044F', u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0436', u'\u0432',
    u'\u044C', u'\u044B', u'\u0437', u'\u0448', u'\u044D', u'\u0449', u'\u0447', u'\u044A',
};

char32_t UnicodeOfKeysym(unsigned long keysym) {
    if (keysym >= 0x1000100 && keysym <= 0x110FFFF) return static_cast<char32_t>(keysym - 0x1000000);
    if (keysym >= 0x6C0 && keysym <= 0x6DF) return kCyrillic[keysym - 0x6C0];
    if (keysym >= 0x6E0 && keysym <= 0x6FF) return static_cast<char32_t>(kCyrillic[keysym - 0x6E0] - 0x20);
    if (keysym == XK_Cyrillic_io) return U'\u0451';
    if (keysym == XK_Cyrillic_IO) return U'\u0401';
    return 0;
}

}  // namespace

int VirtualKeyOfKeysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(keysym);
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<int>(VK_F1 + (keysym - XK_F1));
    for (const KeyEntry& entry : kKeys)
        if (entry.keysym == keysym) return entry.virtualKey;
    return 0;
}

int SideKeyOfKeysym(unsigned long keysym) {
    switch (keysym) {
    case XK_Shift_L: return VK_LSHIFT;
    case XK_Shift_R: return VK_RSHIFT;
    case XK_Control_L: return VK_LCONTROL;
    case XK_Control_R: return VK_RCONTROL;
    case XK_Alt_L: return VK_LMENU;
    case XK_Alt_R: return VK_RMENU;
    default: return 0;
    }
}

std::string Cp1251TextOfKey(unsigned long keysym, const char* lookedUp, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text.push_back(cp1251::FromUnicode(static_cast<unsigned char>(lookedUp[i])));
    if (!text.empty()) return text;
    if (const char32_t c = UnicodeOfKeysym(keysym)) text.push_back(cp1251::FromUnicode(c));
    return text;
}
