// The computer keys that play notes: the key map on its own, then the main form's key
// handlers, with the keyboard's notes recorded in place of the audition.
#include <vector>

#include "editor/form_fixture.h"
#include "editor/keyboard/keyboard_form.h"
#include "editor/keyboard/note_key_map.h"
#include "editor/object_library/object_library_form.h"
#include "platform/win/input/user_input.h"

namespace {

using editor_testing::FormTest;

TEST(NoteKeyMap, KeysReadAsNotesOfThePlayingOctaveAndItsNeighbours) {
    struct {
        int octave;
        char key;
        int note;
    } cases[] = {
        {4, 'Z', 48}, {4, 'S', 49}, {4, 'M', 59}, {4, 'Q', 60}, {4, '2', 61}, {4, 'I', 72}, {4, '0', 75},
        {9, 'Z', 108}, {9, 'Q', 0}, {9, 'I', 12}, {0, 'J', 10}, {4, 'A', -1}, {4, '1', -1},
    };
    vNoteKeyMap map;
    for (const auto& c : cases) {
        map.KeyOctave = c.octave;
        EXPECT_EQ(map.KeyToNote(c.key), c.note) << c.octave << " " << c.key;
    }
}

TEST(NoteKeyMap, OctaveCommandsStayWithinZeroToNine) {
    vNoteKeyMap map;
    EXPECT_EQ(map.KeyOctave, 4);
    EXPECT_EQ(map.KeyToNote('*'), -1);
    EXPECT_EQ(map.KeyOctave, 5);
    for (int i = 0; i < 8; ++i) map.KeyToNote('*');
    EXPECT_EQ(map.KeyOctave, 9);
    for (int i = 0; i < 12; ++i) map.KeyToNote('/');
    EXPECT_EQ(map.KeyOctave, 0);
}

struct KeyEvent {
    bool on;
    int note;
    bool operator==(const KeyEvent&) const = default;
};
void PrintTo(const KeyEvent& e, std::ostream* os) { *os << (e.on ? "on " : "off ") << e.note; }

class NoteKeys : public FormTest {
protected:
    NoteKeys() {
        ReleaseAllKeys();
        form->Keyb->OnNoteOn = [this](int n, int v) {
            events.push_back({true, n});
            EXPECT_EQ(v, 127);
        };
        form->Keyb->OnNoteOff = [this](int n, int) { events.push_back({false, n}); };
    }
    ~NoteKeys() override {
        ReleaseAllKeys();
        form->Keyb->OnNoteOn = form->Keyb->OnNoteOff = nullptr;  // the form's end comes after the events'
    }
    WORD Down(WORD key) {
        form->FormKeyDown(form, key, 0);
        return key;
    }
    WORD Up(WORD key) {
        form->FormKeyUp(form, key, 0);
        return key;
    }

    std::vector<KeyEvent> events;
};

TEST_F(NoteKeys, KeysPlayAndStopTheirNotesAndTheKeypadMovesTheOctave) {
    Down('Z');
    Down('Z');  // a repeat while held
    Up('Z');
    Down(VK_MULTIPLY);
    Up(VK_MULTIPLY);  // read as "j" on release: the lower row's A# (of the new octave) stops
    Down('J');
    Up('J');
    Down(VK_DIVIDE);
    Down(VK_SUBTRACT);  // keypad minus and plus end the handler
    Down(VK_ADD);
    Up(VK_SUBTRACT);  // read as "m" on release
    EXPECT_EQ(events, (std::vector<KeyEvent>{{true, 48}, {false, 48}, {false, 70}, {true, 70}, {false, 70},
                                          {false, 59}}));
    EXPECT_EQ(form->KeyMap.KeyOctave, 4);
}

TEST_F(NoteKeys, AKeysReleaseStopsTheNoteItsPressStartedWhateverTheOctaveNow) {
    Down('Z');
    Down(VK_MULTIPLY);
    Up(VK_MULTIPLY);
    Up('Z');
    Down('Z');
    Up('Z');
    EXPECT_EQ(events, (std::vector<KeyEvent>{{true, 48}, {false, 70}, {false, 48}, {true, 60}, {false, 60}}));
}

TEST_F(NoteKeys, AHeldFunctionKeyOrAnEditedCellPlaysNothing) {
    RecordKeyTransition(VK_F1 + 4, true);
    EXPECT_EQ(Down('Z'), 'Z');  // the focused control still gets it
    EXPECT_EQ(Up('Z'), 0);
    RecordKeyTransition(VK_F1 + 4, false);
    EXPECT_TRUE(events.empty());
    // A note started before the function key went down still stops.
    Down('X');
    RecordKeyTransition(VK_F1 + 11, true);
    Up('X');
    RecordKeyTransition(VK_F1 + 11, false);
    EXPECT_EQ(events, (std::vector<KeyEvent>{{true, 50}, {false, 50}}));

    events.clear();
    Place(0, 0, "edited");
    Open();
    form->miEditINameClick(nullptr);
    ASSERT_TRUE(form->sgIList->EditorMode());
    Down('Z');
    Up('Z');
    Down(VK_MULTIPLY);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(form->KeyMap.KeyOctave, 4);
}

// A cell's editor opens while a key holds its note: the key's release still ends the note.
TEST_F(NoteKeys, ANoteHeldWhenACellBeginsEditingEndsOnItsRelease) {
    Place(0, 0, "edited");
    Open();
    Down('Z');
    form->miEditINameClick(nullptr);
    ASSERT_TRUE(form->sgIList->EditorMode());
    EXPECT_EQ(Up('Z'), 'Z');  // the cell editor still gets the key
    EXPECT_EQ(events, (std::vector<KeyEvent>{{true, 48}, {false, 48}}));
}

TEST_F(NoteKeys, TheBackQuoteShowsAndHidesTheListBrowser) {
    Down(192);
    EXPECT_TRUE(form->ObjLib->Visible());
    Down(192);
    EXPECT_FALSE(form->ObjLib->Visible());
    EXPECT_TRUE(events.empty());
}

}  // namespace
