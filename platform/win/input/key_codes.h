#pragma once
// Virtual-key codes of the keys beyond those of user_input.h: the punctuation keys (named by
// what they type on the US keyboard), the keypad's own keys.
constexpr int VK_CLEAR = 0x0C;      // the keypad's 5 without NumLock
constexpr int VK_NUMPAD0 = 0x60;    // VK_NUMPAD1 … VK_NUMPAD9 follow
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_OEM_1 = 0xBA;      // ;:
constexpr int VK_OEM_PLUS = 0xBB;   // =+
constexpr int VK_OEM_COMMA = 0xBC;  // ,<
constexpr int VK_OEM_MINUS = 0xBD;  // -_
constexpr int VK_OEM_PERIOD = 0xBE; // .>
constexpr int VK_OEM_2 = 0xBF;      // /?
constexpr int VK_OEM_4 = 0xDB;      // [{
constexpr int VK_OEM_5 = 0xDC;      // \|
constexpr int VK_OEM_6 = 0xDD;      // ]}
constexpr int VK_OEM_7 = 0xDE;      // '"
constexpr int VK_OEM_102 = 0xE2;    // <> of the 102-key keyboard
