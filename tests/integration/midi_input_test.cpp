/*
 * Builds Standard MIDI Files byte by byte in memory and checks what the parsers make of them, then
 * does the same for the textual note lists and key names. Both parsers return a MidiSequence, so
 * the tests compare messages as a time in seconds plus raw MIDI bytes. Input that breaks the rules
 * must end in a HostError whose text names the reason. The helpers at the top fix the byte layout,
 * and some tests patch single bytes at offsets that follow from it.
 */
#include "tools/host/host_error.h"
#include "tools/host/midi_file.h"
#include "tools/host/note_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;
using vsthost::HostError;
using vsthost::MidiSequence;
using Bytes = std::vector<uint8_t>;

// Takes ints so that characters and computed values can share one list without narrowing errors;
// the low eight bits of each are kept.
void append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
}

// Big-endian, as MIDI files store their numbers: 6 becomes 0, 0, 0, 6.
void appendU32(Bytes& out, uint32_t value) { append(out, {int(value >> 24), int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff)}); }

// The header takes bytes 0 to 13, with the track count in 10 and 11, so the first track's length
// sits in bytes 18 to 21 and its events start at 22. Tests that patch a file rely on these
// offsets.
Bytes smf(int format, int division, const std::vector<Bytes>& tracks) {
    Bytes file{'M', 'T', 'h', 'd'};
    appendU32(file, 6);
    append(file, {0, format, 0, int(tracks.size()), division >> 8 & 0xff, division & 0xff});
    for (const Bytes& track : tracks) {
        append(file, {'M', 'T', 'r', 'k'});
        appendU32(file, static_cast<uint32_t>(track.size()));
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

// Two tracks at 480 ticks per quarter: 120 BPM, then 240 BPM from tick 960 (1.0 s).
Bytes songWithTempoChange() {
    // Delta times hold seven bits per byte, the high bit meaning that more follow: 0x87 0x40 is 7
    // * 128 + 64 = 960 ticks.
    const Bytes tempo = {0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20,    // 500000 us per quarter
                         0x87, 0x40, 0xff, 0x51, 0x03, 0x03, 0xd0, 0x90,  // tick 960: 250000
                         0x00, 0xff, 0x2f, 0x00};
    // Each 0x83 0x60 is 3 * 128 + 96 = 480 ticks after the event before it.
    const Bytes notes = {0x00, 0x90, 60, 100,                 // tick 0 note on
                         0x00, 0xff, 0x01, 0x02, 'h', 'i',    // a text meta event
                         0x83, 0x60, 0x90, 64, 90,            // tick 480 note on
                         0x83, 0x60, 0xf0, 0x03, 0x7e, 0x01, 0xf7,  // tick 960 sysex
                         0x83, 0x60, 0x90, 60, 0,             // tick 1440 note off as velocity 0
                         0x00, 64, 0,                         // running status
                         0x00, 0xff, 0x2f, 0x00};
    return smf(1, 480, {tempo, notes});
}

TEST(MidiFile, TimesFollowTheTempoMap) {
    const MidiSequence song = vsthost::parseMidiFile(songWithTempoChange());
    // The tempo, text and end-of-track events yield no message, which leaves three note messages
    // with a status byte, one under running status and the sysex.
    ASSERT_EQ(song.messages.size(), 5u);
    const struct {
        double seconds;
        Bytes bytes;
    } expected[] = {{0.0, {0x90, 60, 100}},
                    {0.5, {0x90, 64, 90}},
                    {1.0, {0xf0, 0x7e, 0x01, 0xf7}},
                    {1.25, {0x90, 60, 0}},
                    {1.25, {0x90, 64, 0}}};
    // The sysex loses its length byte but keeps 0xf0, and the running-status note gets its 0x90
    // back. Tick 1440 lies 480 ticks past the tempo change, one quarter of 0.25 s, hence 1.25 s.
    for (size_t i = 0; i < song.messages.size(); ++i) {
        EXPECT_NEAR(song.messages[i].seconds, expected[i].seconds, 1e-12) << i;
        EXPECT_EQ(song.messages[i].bytes, expected[i].bytes) << i;
    }
    EXPECT_EQ(song.tempo.tempoAt(0.9), 120.0);
    EXPECT_EQ(song.tempo.tempoAt(1.1), 240.0);
    EXPECT_NEAR(song.tempo.quartersAt(1.25), 3.0, 1e-12);
}

TEST(MidiFile, InitialTempoAndTimeCodeDivision) {
    const Bytes oneNote = {0x83, 0x60, 0x90, 60, 100, 0x00, 0xff, 0x2f, 0x00};  // at tick 480
    // The track has no tempo event, so the 60 BPM passed in hold and one quarter lasts a second.
    EXPECT_DOUBLE_EQ(vsthost::parseMidiFile(smf(0, 480, {oneNote}), 60.0).messages[0].seconds, 1.0);
    // 25 frames per second of 40 ticks: 1000 ticks per second.
    EXPECT_DOUBLE_EQ(vsthost::parseMidiFile(smf(0, 0xe728, {oneNote})).messages[0].seconds, 0.48);
}

TEST(MidiFile, MalformedFilesAreRefused) {
    const Bytes end = {0x00, 0xff, 0x2f, 0x00};
    Bytes shortTrack = smf(0, 480, {end});
    // Byte 21 is the lowest byte of the length, which now claims 64 bytes where 4 follow.
    shortTrack[21] = 0x40;  // track length past the end of the file
    const struct {
        Bytes file;
        const char* reason;
    } cases[] = {
        {{}, "no MThd header"},
        {Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xe0}, "no MThd header"},
        {smf(2, 480, {end}), "format 2"},
        {smf(0, 0, {end}), "no time division"},
        {shortTrack, "longer than the file"},
        {smf(0, 480, {{0x00, 60, 100}}), "data byte"},
        {smf(0, 480, {{0x00, 0x90, 60, 0x80}}), "cut short"},
        {smf(0, 480, {{0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1}}), "longer than four bytes"},
        {smf(0, 480, {{0x00, 0xf2, 0x00, 0x00}}), "system message"},
        {smf(0, 480, {{0x00, 0xff, 0x01, 0x10, 'a'}}), "ends in the middle"},
    };
    for (const auto& c : cases) {
        try {
            vsthost::parseMidiFile(c.file);
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const HostError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
        }
    }
    Bytes missingTrack = smf(1, 480, {end});
    // Byte 11 is the low byte of the track count, while only one track follows.
    missingTrack[11] = 2;  // declares two tracks
    EXPECT_THROW(vsthost::parseMidiFile(missingTrack), HostError);
}

// Nothing is expected of the result: a damaged file may parse or raise HostError, but another
// exception or a crash fails the test.
TEST(MidiFile, DamagedCopiesNeverReadOutside) {
    const Bytes song = songWithTempoChange();
    for (size_t length = 0; length < song.size(); ++length) {
        try {
            // The copy ends exactly at the cut, so the parser is not handed the rest of the song
            // behind it.
            vsthost::parseMidiFile(Bytes(song.begin(), song.begin() + length));
        } catch (const HostError&) {
        }
    }
    for (size_t at = 0; at < song.size(); ++at) {
        // The lowest and highest values with the top bit clear and with it set, the bit that marks
        // status bytes and continued delta times.
        for (uint8_t value : {0x00, 0x7f, 0x80, 0xff}) {
            Bytes damaged = song;
            damaged[at] = value;
            try {
                vsthost::parseMidiFile(damaged);
            } catch (const HostError&) {
            }
        }
    }
}

TEST(NoteList, NotesBecomeTimedNoteOnsAndOffs) {
    // Velocity defaults to 100 and channel to 1; channel 16 becomes the low nibble 0xf. Key 60
    // ends and starts again at 1.0 s, so note offs must come before note ons at the same time, or
    // the new note would be ended at once.
    const MidiSequence notes = vsthost::parseNoteList("C4:0:1, 64:0.5:0.5:90  67:1:0.25:127:16,60:1:0.5");
    const struct {
        double seconds;
        Bytes bytes;
    } expected[] = {{0.0, {0x90, 60, 100}}, {0.5, {0x90, 64, 90}}, {1.0, {0x80, 60, 0}}, {1.0, {0x80, 64, 0}},
                    {1.0, {0x9f, 67, 127}}, {1.0, {0x90, 60, 100}}, {1.25, {0x8f, 67, 0}}, {1.5, {0x80, 60, 0}}};
    ASSERT_EQ(notes.messages.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_DOUBLE_EQ(notes.messages[i].seconds, expected[i].seconds) << i;
        EXPECT_EQ(notes.messages[i].bytes, expected[i].bytes) << i;
    }
}

TEST(NoteList, MistakesAreNamed) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "holds no note"},
        {"60:0", "expected KEY:START:LENGTH"},
        {"60:0:1:100:1:9", "expected KEY:START:LENGTH"},
        {"128:0:1", "the key"},
        {"X4:0:1", "the key"},
        {"60:-1:1", "the start"},
        {"60:0:0", "the length"},
        {"60:0:nan", "the length"},
        {"60:0:1:0", "the velocity"},
        {"60:0:1:100:17", "the channel"},
    };
    for (const auto& c : cases) {
        try {
            vsthost::parseNoteList(c.text);
            ADD_FAILURE() << "accepted \"" << c.text << '"';
        } catch (const HostError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason)) << c.text;
        }
    }
}

TEST(NoteList, KeyNames) {
    // An octave n starts at 12 * (n + 1), so F#3 is 48 + 6 = 54. G#9 would be 128 and Cb-1 would
    // be below 0, and both give -1 like text that is no key.
    const struct {
        const char* text;
        int key;
    } cases[] = {{"60", 60}, {"C4", 60}, {"c4", 60}, {"F#3", 54}, {"Bb2", 46}, {"C-1", 0},
                 {"G9", 127}, {"G#9", -1}, {"Cb-1", -1}, {"H4", -1}, {"128", -1}, {"C", -1}, {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(vsthost::parseKey(c.text), c.key) << c.text;
}

}  // namespace
