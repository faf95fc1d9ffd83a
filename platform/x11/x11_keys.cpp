/*
 * Turns X key events into what Win32 programs expect: a virtual key code and the Windows-1251 text
 * the key types. MessagesOfKeyPress joins the two halves: VirtualKeyOfKey picks the code, and the
 * text comes from the Ctrl table, from the characters looked up, or else from the keysym itself by
 * way of UTF-8. The functions keep no state between calls.
 */
#include "x11_keys.h"

#include <X11/keysym.h>

#include <array>

#include "platform/text/codepage.h"
#include "platform/win/input/key_codes.h"
#include "platform/win/input/user_input.h"

namespace {

struct KeyEntry {
    unsigned long keysym;
    int virtualKey;
};

// Searched from the front for keysyms outside the ranges VirtualKeyOfKeysym computes; several
// keysyms may share one virtual key.
constexpr std::array kKeys{
    KeyEntry{XK_BackSpace, VK_BACK},     KeyEntry{XK_Tab, VK_TAB},
    KeyEntry{XK_ISO_Left_Tab, VK_TAB},   KeyEntry{XK_Return, VK_RETURN},
    KeyEntry{XK_KP_Enter, VK_RETURN},    KeyEntry{XK_Shift_L, VK_SHIFT},
    KeyEntry{XK_Shift_R, VK_SHIFT},      KeyEntry{XK_Control_L, VK_CONTROL},
    KeyEntry{XK_Control_R, VK_CONTROL},  KeyEntry{XK_Alt_L, VK_MENU},
    KeyEntry{XK_Alt_R, VK_MENU},         KeyEntry{XK_Escape, VK_ESCAPE},
    KeyEntry{XK_space, VK_SPACE},        KeyEntry{XK_Prior, VK_PRIOR},
    KeyEntry{XK_Next, VK_NEXT},          KeyEntry{XK_End, VK_END},
    KeyEntry{XK_Home, VK_HOME},          KeyEntry{XK_Left, VK_LEFT},
    KeyEntry{XK_Up, VK_UP},              KeyEntry{XK_Right, VK_RIGHT},
    KeyEntry{XK_Down, VK_DOWN},          KeyEntry{XK_Insert, VK_INSERT},
    KeyEntry{XK_Delete, VK_DELETE},      KeyEntry{XK_semicolon, VK_OEM_1},
    KeyEntry{XK_equal, VK_OEM_PLUS},     KeyEntry{XK_comma, VK_OEM_COMMA},
    KeyEntry{XK_minus, VK_OEM_MINUS},    KeyEntry{XK_period, VK_OEM_PERIOD},
    KeyEntry{XK_slash, VK_OEM_2},        KeyEntry{XK_grave, VK_OEM_3},
    KeyEntry{XK_asciitilde, VK_OEM_3},   KeyEntry{XK_bracketleft, VK_OEM_4},
    KeyEntry{XK_backslash, VK_OEM_5},    KeyEntry{XK_bracketright, VK_OEM_6},
    KeyEntry{XK_apostrophe, VK_OEM_7},   KeyEntry{XK_less, VK_OEM_102},
    // The keypad: its own codes with NumLock, the cursor keys' without.
    KeyEntry{XK_KP_Multiply, VK_MULTIPLY}, KeyEntry{XK_KP_Add, VK_ADD},
    KeyEntry{XK_KP_Subtract, VK_SUBTRACT}, KeyEntry{XK_KP_Divide, VK_DIVIDE},
    KeyEntry{XK_KP_Decimal, VK_DECIMAL},   KeyEntry{XK_KP_Separator, VK_SEPARATOR},
    KeyEntry{XK_KP_Left, VK_LEFT},       KeyEntry{XK_KP_Up, VK_UP},
    KeyEntry{XK_KP_Right, VK_RIGHT},     KeyEntry{XK_KP_Down, VK_DOWN},
    KeyEntry{XK_KP_Home, VK_HOME},       KeyEntry{XK_KP_End, VK_END},
    KeyEntry{XK_KP_Prior, VK_PRIOR},     KeyEntry{XK_KP_Next, VK_NEXT},
    KeyEntry{XK_KP_Insert, VK_INSERT},   KeyEntry{XK_KP_Delete, VK_DELETE},
    KeyEntry{XK_KP_Begin, VK_CLEAR},
};

// Unicode of the Russian letters' keysyms 0x6C0-0x6DF (lower case, in the keysym order);
// 0x6E0-0x6FF are the same letters in upper case.
constexpr std::array<char16_t, 32> kCyrillic{
    u'\u044E', u'\u0430', u'\u0431', u'\u0446', u'\u0434', u'\u0435', u'\u0444', u'\u0433',
    u'\u0445', u'\u0438', u'\u0439', u'\u043A', u'\u043B', u'\u043C', u'\u043D', u'\u043E',
    u'\u043F', u'\u044F', u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0436', u'\u0432',
    u'\u044C', u'\u044B', u'\u0437', u'\u0448', u'\u044D', u'\u0449', u'\u0447', u'\u044A',
};

// Returns 0 for a keysym without a character. Printable ASCII and upper Latin-1 keysyms equal
// their code points; the control codes between them are left out.
char32_t UnicodeOfKeysym(unsigned long keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<char32_t>(keysym);
    // The Unicode keysyms: 0x1000000 + U for every U, those of Latin-1 too.
    if (keysym >= 0x1000000 && keysym <= 0x110FFFF) return static_cast<char32_t>(keysym - 0x1000000);
    if (keysym >= 0x6C0 && keysym <= 0x6DF) return kCyrillic[keysym - 0x6C0];
    // Upper case lies 0x20 below lower case: 0x6E1 takes U+0430 from the table and gives U+0410.
    if (keysym >= 0x6E0 && keysym <= 0x6FF) return static_cast<char32_t>(kCyrillic[keysym - 0x6E0] - 0x20);
    // This letter breaks the 0x20 rule (U+0451 against U+0401), so both cases are named.
    if (keysym == XK_Cyrillic_io) return U'\u0451';
    if (keysym == XK_Cyrillic_IO) return U'\u0401';
    return 0;
}

// Six bits go in each following byte: U+0430 becomes 0xD0 (0xC0 | 0x10) and 0xB0 (0x80 | 0x30).
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The range holds the keypad's cursor keysyms as well as its digits and operators.
bool IsKeypadKeysym(unsigned long keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_9; }

// The control character Ctrl with this key types on Win32, 0 for none.
char ControlCharacter(int virtualKey) {
    // Ctrl+A gives 1 and Ctrl+Z 26.
    if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<char>(virtualKey - 'A' + 1);
    switch (virtualKey) {
    case VK_OEM_4: return 0x1B;
    case VK_OEM_5: return 0x1C;
    case VK_OEM_6: return 0x1D;
    case VK_RETURN: return 0x0A;
    case VK_BACK: return 0x7F;
    case VK_SPACE: return ' ';
    default: return 0;
    }
}

// The Windows-1251 bytes of UTF-8 text; characters the code page lacks, malformed sequences
// and DEL are dropped. wellFormed tells whether the text held no malformed sequence.
std::string Cp1251OfUtf8(std::string_view utf8, bool& wellFormed) {
    std::string out;
    wellFormed = true;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits tell the length: 0xD0 >> 5 is 6, so two bytes. A stray
        // following byte gives 0 and is skipped alone, as is a sequence cut off by the end.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) {
            wellFormed = false;
            ++i;
            continue;
        }
        // The mask keeps the lead's data bits, 0x1F for two bytes: 0xD0 leaves 0x10, and 0xB0 then
        // makes it 0x430.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool sequence = true;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            sequence = sequence && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        wellFormed = wellFormed && sequence;
        // A broken sequence costs one byte, so a good character after it survives: 0xC3 0x41 still
        // yields A.
        i += sequence ? length : 1;
        if (!sequence || c == 0x7F) continue;
        const char byte = cp1251::FromUnicode(c);
        // FromUnicode answers '?' for a character the code page lacks, so '?' is kept only when
        // the text really had one.
        if (byte != '?' || c == U'?') out.push_back(byte);
    }
    return out;
}

}  // namespace

// Both cases of a letter give the upper-case code, as Win32 key codes do not depend on Shift. 0
// means no known key.
int VirtualKeyOfKeysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(keysym);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<int>(VK_NUMPAD0 + (keysym - XK_KP_0));
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<int>(VK_F1 + (keysym - XK_F1));
    for (const KeyEntry& entry : kKeys)
        if (entry.keysym == keysym) return entry.virtualKey;
    return 0;
}

// Tells left from right, which VirtualKeyOfKeysym merges; 0 for keys that are no such modifier.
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

// On the keypad NumLock decides, so typed counts: XK_KP_7 gives VK_NUMPAD0 + 7, XK_KP_Home gives
// VK_HOME. Elsewhere plain counts: Shift+1 types an exclamation mark, which has no entry, yet the
// key is still '1'.
int VirtualKeyOfKey(unsigned long plain, unsigned long typed) {
    return VirtualKeyOfKeysym(IsKeypadKeysym(typed) ? typed : plain);
}

KeyPressMessages MessagesOfKeyPress(unsigned long plain, unsigned long typed, std::string_view characters,
                                    unsigned modifiers) {
    KeyPressMessages messages;
    messages.virtualKey = VirtualKeyOfKey(plain, typed);
    const bool control = (modifiers & kKeyControl) != 0, alt = (modifiers & kKeyAlt) != 0;
    // Ctrl with Alt passes both tests and types its text, as AltGr combinations do on Win32.
    if (control && !alt) {
        if (const char c = ControlCharacter(messages.virtualKey)) messages.text.push_back(c);
        return messages;
    }
    if (alt && !control) return messages;   // Win32 sends WM_SYSCHAR, which types nothing
    // Delete types nothing on Win32, though Xlib's lookup gives DEL for it.
    if (messages.virtualKey == VK_DELETE) return messages;
    bool wellFormed = true;
    messages.text = Cp1251OfUtf8(characters, wellFormed);
    // Without text from the lookup, or with bytes that are no UTF-8 (Xlib's input method gives the
    // Unicode keysyms of Latin-1 their Latin-1 byte), the keysym's own character.
    const std::string own = characters.empty() || !wellFormed ? CharactersOfKeysym(typed) : std::string();
    // Replaces what was salvaged: the lone byte 0xAB is malformed UTF-8, but keysym 0xAB gives
    // U+00AB and so the byte 0xAB. A keysym without a character leaves the text as it is.
    if (!own.empty()) messages.text = Cp1251OfUtf8(own, wellFormed);
    return messages;
}

std::string CharactersOfKeysym(unsigned long keysym) {
    std::string utf8;
    if (const char32_t c = UnicodeOfKeysym(keysym)) AppendUtf8(utf8, c);
    return utf8;
}

std::string Utf8OfLatin1(std::string_view latin1) {
    std::string utf8;
    // Latin-1 bytes equal their code points. The cast keeps a signed char from turning 0xE9 into a
    // huge value; it becomes 0xC3 0xA9.
    for (char c : latin1) AppendUtf8(utf8, static_cast<unsigned char>(c));
    return utf8;
}
