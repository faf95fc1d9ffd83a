/*
 * Turns a computer key into a note by looking its character up in a text map and filling in the
 * playing octave, and remembers per key code the note a press started. A press and its release
 * must bring the same code, since the code picks the slot they share.
 */
#include "note_key_map.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "instruments/samples/sample_settings_text.h"

namespace {

constexpr int kHighestOctave = 9;
constexpr const char* kDefaultMap[] = {
    "2='C#p';3='D#p';5='F#p';6='G#p';7='A#p';9='C#q';0='D#q';",
    "q='C-p';w='D-p';e='E-p';r='F-p';t='G-p';y='A-p';u='B-p';i='C-q';o='D-q';p='E-q';[='F-q';]='G-q'",
    "s='C#o';d='D#o';g='F#o';h='G#o';j='A#o';",
    "z='C-o';x='D-o';c='E-o';v='F-o';b='G-o';n='A-o';m='B-o';",
    "*=incOct;/=decOct;",
};
// The octave placeholders and the octaves they add to KeyOctave.
constexpr struct {
    char placeholder;
    int add;
} kPlaceholders[] = {{'o', 0}, {'p', 1}, {'q', 2}, {'w', 3}};

size_t Slot(uint16_t code) { return code & 0xFF; }

}  // namespace

vNoteKeyMap::vNoteKeyMap() {
    // -1 marks a free slot, because 0 is a playable note.
    started_.fill(-1);
    LoadDefault();
}

void vNoteKeyMap::LoadDefault() {
    for (const char* text : kDefaultMap) KeyMap.AddBreaked(text);
}

int vNoteKeyMap::KeyToNote(short key) {
    const char name[2] = {static_cast<char>(std::tolower(key & 0xFF)), 0};
    std::string value = KeyMap.GetValue(AnsiString(name)).c_str();
    if (value.size() < 3) return -1;
    if (value == "incOct") {
        if (KeyOctave < kHighestOctave) ++KeyOctave;
        return -1;
    }
    if (value == "decOct") {
        if (KeyOctave > 0) --KeyOctave;
        return -1;
    }
    // With KeyOctave 4, the q key reads C-p, becomes C-5 and gives 0 + 12 * 5 = 60. At KeyOctave 9
    // the p wraps round to octave 0.
    for (const auto& p : kPlaceholders)
        for (char& c : value)
            if (c == p.placeholder) c = static_cast<char>('0' + (KeyOctave + p.add) % 10);
    const uint8_t index = NoteNameIndex(value.c_str());
    if (index >= 12) return -1;
    return index + 12 * std::atoi(value.c_str() + 2);
}

int vNoteKeyMap::Press(uint16_t code, short key) {
    int16_t& held = started_[Slot(code)];
    // A key that gave -1 leaves its slot free, so a repeat is read afresh and a held octave key
    // steps again.
    if (held < 0) held = static_cast<int16_t>(KeyToNote(key));
    return held;
}

int vNoteKeyMap::Release(uint16_t code, bool translate) {
    int16_t& held = started_[Slot(code)];
    // If q started 60 and the octave went up meanwhile, this still gives 60, not 72.
    const int note = held >= 0 ? held : translate ? KeyToNote(static_cast<short>(code)) : -1;
    held = -1;
    return note;
}
