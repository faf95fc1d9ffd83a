#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdint>

#include "platform/text/codepage.h"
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
        // The punctuation keys of the US keyboard, by their unshifted symbol.
        {XK_semicolon, 0xBA}, {XK_equal, 0xBB},    {XK_comma, 0xBC},     {XK_minus, 0xBD},      {XK_period, 0xBE},
        {XK_slash, 0xBF},    {XK_bracketleft, 0xDB}, {XK_backslash, 0xDC}, {XK_bracketright, 0xDD},
        {XK_apostrophe, 0xDE}, {XK_less, 0xE2},
        // The keypad.
        {XK_KP_0, 0x60},     {XK_KP_9, 0x69},      {XK_KP_Decimal, 0x6E}, {XK_KP_Separator, 0x6C},
        {XK_KP_Home, VK_HOME}, {XK_KP_Insert, VK_INSERT}, {XK_KP_Enter, VK_RETURN},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.virtualKey) << std::hex << c.keysym;
    EXPECT_EQ(SideKeyOfKeysym(XK_Shift_R), VK_RSHIFT);
    EXPECT_EQ(SideKeyOfKeysym(XK_Control_L), VK_LCONTROL);
    EXPECT_EQ(SideKeyOfKeysym(XK_a), 0);
}

// A press as the lookup reports it, and the key down and characters Win32 gives for it.
TEST(KeysymTable, APressGivesTheCodeAndTheCharactersWin32Gives) {
    struct Case {
        unsigned long plain, typed;
        const char* characters;   // UTF-8, as the input method gives them
        unsigned modifiers;
        int virtualKey;
        const char* text;         // Windows-1251
    } cases[] = {
        {XK_a, XK_a, "a", 0, 'A', "a"},
        {XK_a, XK_A, "A", kKeyShift, 'A', "A"},
        {XK_period, XK_period, ".", 0, 0xBE, "."},
        {XK_period, XK_greater, ">", kKeyShift, 0xBE, ">"},
        {XK_1, XK_exclam, "!", kKeyShift, '1', "!"},
        {XK_slash, XK_question, "?", kKeyShift, 0xBF, "?"},
        {XK_backslash, XK_bar, "|", kKeyShift, 0xDC, "|"},
        {XK_Return, XK_Return, "\r", 0, VK_RETURN, "\r"},
        {XK_BackSpace, XK_BackSpace, "\b", 0, VK_BACK, "\b"},
        {XK_Delete, XK_Delete, "\x7F", 0, VK_DELETE, ""},
        {XK_Left, XK_Left, "", 0, VK_LEFT, ""},
        // NumLock decides between the keypad's digit and its cursor key.
        {XK_KP_End, XK_KP_1, "1", 0, 0x61, "1"},
        {XK_KP_End, XK_KP_End, "", 0, VK_END, ""},
        // Ctrl types the control character of a letter and of [ \ ]; of other keys nothing.
        {XK_a, XK_a, "\x01", kKeyControl, 'A', "\x01"},
        {XK_c, XK_C, "\x03", kKeyControl | kKeyShift, 'C', "\x03"},
        {XK_bracketleft, XK_bracketleft, "\x1B", kKeyControl, 0xDB, "\x1B"},
        {XK_Return, XK_Return, "\r", kKeyControl, VK_RETURN, "\n"},
        {XK_Insert, XK_Insert, "", kKeyControl, VK_INSERT, ""},
        {XK_1, XK_1, "1", kKeyControl, '1', ""},
        // Alt alone types nothing; Ctrl+Alt (AltGr on Win32) types what the layout gives.
        {XK_a, XK_a, "a", kKeyAlt, 'A', ""},
        {XK_e, XK_EuroSign, "\xE2\x82\xAC", kKeyControl | kKeyAlt, 'E', "\x88"},
        // The code page: Cyrillic and the euro sign arrive, what it lacks is dropped.
        {XK_f, XK_Cyrillic_a, "\xD0\xB0", 0, 'F', "\xE0"},
        {XK_e, XK_eacute, "\xC3\xA9", 0, 'E', ""},
        {XK_e, XK_eacute, "\xC3\xA9?\xE2\x82\xAC", 0, 'E', "?\x88"},
        // A lookup without an input method gives no text for these keysyms: the keysym's own.
        {XK_f, XK_Cyrillic_a, "", 0, 'F', "\xE0"},
        {XK_f, XK_Cyrillic_YA, "", 0, 'F', "\xDF"},
        {XK_f, 0x1000416, "", 0, 'F', "\xC6"},   // the Unicode keysym of Ж
        // Those of Latin-1 too: ° the code page holds, ü it lacks; also where the input method
        // gives their Latin-1 byte, which is no UTF-8.
        {0, 0x10000B0, "", 0, 0, "\xB0"},
        {0, 0x10000B0, "\xB0", 0, 0, "\xB0"},
        {0, 0x1000041, "", 0, 0, "A"},
        {0, 0x10000FC, "", 0, 0, ""},
        // A character an input method composed comes without a key.
        {0, 0, "\xD1\x91", 0, 0, "\xB8"},
    };
    for (const Case& c : cases) {
        const KeyPressMessages messages = MessagesOfKeyPress(c.plain, c.typed, c.characters, c.modifiers);
        EXPECT_EQ(messages.virtualKey, c.virtualKey) << std::hex << c.plain << " " << c.typed;
        EXPECT_EQ(messages.text, c.text) << std::hex << c.plain << " " << c.typed;
    }
    // A character the code page lacks is counted once, however its keysym named it and whatever
    // the lookup gave for it.
    const struct {
        unsigned long keysym;
        const char* characters;
    } lost[] = {{XK_udiaeresis, ""}, {0x10000FC, ""}, {0x10000FC, "\xFC"}, {0x1000100, ""}};
    for (const auto& l : lost) {
        const uint64_t before = cp1251::CharactersLost();
        EXPECT_EQ(MessagesOfKeyPress(0, l.keysym, l.characters, 0).text, "") << std::hex << l.keysym;
        EXPECT_EQ(cp1251::CharactersLost(), before + 1) << std::hex << l.keysym;
    }
    EXPECT_EQ(VirtualKeyOfKey(XK_KP_End, XK_KP_1), 0x61);
    EXPECT_EQ(VirtualKeyOfKey(XK_period, XK_greater), 0xBE);
    EXPECT_EQ(Utf8OfLatin1("a\xE9"), "a\xC3\xA9");
}

}  // namespace
