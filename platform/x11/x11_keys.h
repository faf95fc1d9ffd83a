#pragma once
// Keys of the X server as the window messages see them, as Win32 delivers them: the
// virtual-key code of a key (one table), and the Windows-1251 characters a press types.
//
// Threads: any.
#include <string>
#include <string_view>

// The virtual-key code of a keysym, 0 for a key the system has no code for. Letters answer
// for both cases; digits and the punctuation keys for their unshifted keysym.
int VirtualKeyOfKeysym(unsigned long keysym);
// The generic key's side (VK_LSHIFT …) for a modifier keysym, else 0.
int SideKeyOfKeysym(unsigned long keysym);

// Modifiers held with a key.
constexpr unsigned kKeyShift = 1;
constexpr unsigned kKeyControl = 2;
constexpr unsigned kKeyAlt = 4;

// What a key press becomes: WM_KEYDOWN with virtualKey (none when 0), then one WM_CHAR per
// byte of text.
struct KeyPressMessages {
    int virtualKey = 0;
    std::string text;   // Windows-1251
};

// The messages of a press. plain is the key's keysym without modifiers, typed the keysym the
// lookup gave with them (the keypad's keys take their code from it, so that NumLock decides
// between VK_NUMPAD7 and VK_HOME), characters the UTF-8 text the input method or the lookup
// gave; where it gave none, or bytes that are no UTF-8, the keysym's own character. As on
// Win32: Ctrl with a letter, [ \ ], Enter or Backspace types the control character (Ctrl+A is
// 0x01), Ctrl with any other key and Alt alone type nothing, Delete types nothing; a character
// the code page lacks is dropped (and counted, cp1251::CharactersLost).
KeyPressMessages MessagesOfKeyPress(unsigned long plain, unsigned long typed, std::string_view characters,
                                    unsigned modifiers);
// The code of a release, chosen as for the press.
int VirtualKeyOfKey(unsigned long plain, unsigned long typed);
// The UTF-8 text of a keysym that has a character (Latin-1, Cyrillic and Unicode keysyms),
// for a lookup without an input method that gave none.
std::string CharactersOfKeysym(unsigned long keysym);
// Latin-1 bytes (what XLookupString gives) as UTF-8.
std::string Utf8OfLatin1(std::string_view latin1);
