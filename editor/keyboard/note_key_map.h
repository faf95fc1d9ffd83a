#pragma once
// The computer keys that play notes: two rows of a piano layout on the letter and digit keys,
// named by the key's virtual-key code taken as a lower-case character, and two keys ("*" and
// "/") that move the playing octave (0..9) up and down. The lower row (z .. m with s .. j)
// plays the octave KeyOctave, the upper row (q .. p with the digits) the next two.
//
// Threads: the UI thread only.
#include <array>
#include <cstdint>

#include "storage/packed/objequ_holder.h"

class vNoteKeyMap {
public:
    vNoteKeyMap();

    // Adds the default entries (the map starts with them).
    void LoadDefault();
    // The note the key names with the octave in force, or -1 (also after an octave command,
    // which it carries out).
    int KeyToNote(short key);
    // A key pressed, given as the code its release will bring and the key it reads as: the
    // note it plays, or -1. While the key is held its note is remembered (a repeat answers it
    // again), so that its release stops that note whatever the octave is by then.
    int Press(uint16_t code, short key);
    // The note the key's release stops: the one its press started, else (with translate) the
    // key read as written with the octave now in force; -1 for none.
    int Release(uint16_t code, bool translate = true);

    OBJEQU_HOLDER KeyMap;
    int KeyOctave = 4;

private:
    std::array<int16_t, 256> started_;
};
