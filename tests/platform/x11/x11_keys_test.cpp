#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "platform/win/input/user_input.h"
#include "platform/x11/x11_keys.h"

namespace {

TEST(KeysymTable, KeysymsGiveTheVirtualKeysTheSystemUses) {
    struct Case {
        unsigned long keysym;
        int virtualKey;
    } cases[] = {
        {XK_a, 'A'},         {XK_Z, 'Z'},          {XK_0, '0'},          {XK_9, '9'},           {XK_Left, VK_LEFT},
        {XK_Down, VK_DOWN},  {XK_F1, VK_F1},       {XK_F2, VK_F2},       {XK_F12, VK_F12},      {XK_KP_Multiply, 106},
        {XK_KP_Add, 107},    {XK_KP_Subtract, 109}, {XK_KP_Divide, 111}, {XK_grave, 192},       {XK_Return, VK_RETURN},
        {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL}, {XK_Delete, VK_DELETE}, {XK_Prior, VK_PRIOR},
        {XK_space, VK_SPACE}, {XK_Cyrillic_a, 0},  {XK_F13, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.virtualKey) << std::hex << c.keysym;
    EXPECT_EQ(SideKeyOfKeysym(XK_Shift_R), VK_RSHIFT);
    EXPECT_EQ(SideKeyOfKeysym(XK_Control_L), VK_LCONTROL);
    EXPECT_EQ(SideKeyOfKeysym(XK_a), 0);
}

TEST(KeysymTable, TypedTextBecomesWindows1251) {
    EXPECT_EQ(Cp1251TextOfKey(XK_a, "a", 1), "a");
    EXPECT_EQ(Cp1251TextOfKey(XK_Return, "\r", 1), "\r");
    EXPECT_EQ(Cp1251TextOfKey(XK_Cyrillic_ya, "", 0), "\xFF");
    EXPECT_EQ(Cp1251TextOfKey(XK_Cyrillic_YU, "", 0), "\xDE");
    EXPECT_EQ(Cp1251TextOfKey(XK_Cyrillic_io, "", 0), "\xB8");
    EXPECT_EQ(Cp1251TextOfKey(0x1000416, "", 0), "\xC6");   // Unicode keysym of Ж
    EXPECT_EQ(Cp1251TextOfKey(XK_eacute, "\xE9", 1), "?");  // Latin-1 é is not in the code page
    EXPECT_EQ(Cp1251TextOfKey(XK_Left, "", 0), "");
}

}  // namespace
