#pragma once
// Characters that input could not keep in the system's code page (Windows-1251), counted by the
// conversions of the calling thread (cp1251::CharactersLost): a paste from another program (which
// changes the clipboard) puts '?' in their place, typing leaves them out. Said in words that
// name what holds the text ("the book's code page").
//
// Threads: the UI thread, whose conversions it counts.
#include <cstdint>
#include <string>

#include "platform/win/system/win_types.h"

class LostCharacters {
public:
    // holder: whose code page, as the words name it ("book's").
    explicit LostCharacters(std::string holder);

    // Counts from now: what the program's own texts lost (a name in a question) is no input's.
    void Restart();
    // What the input since the last call lost, in words; empty when nothing.
    std::string Since();

private:
    std::string holder_;
    uint64_t lost_;
    DWORD clipboard_;
};
