/*
 * Checks the text form of a sample's settings in both directions, from single note names up to
 * whole file names. The tests climb in steps: notes, then quoted or plain key values, then lists
 * of ranges, then the full line of name, keys, velocities, root and optional tail. The last tests
 * apply such a line to a sample's header, and the final one formats settings, reads them into a
 * fresh sample and formats that header again. The tests share no state, so they can run in any
 * order.
 */
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_settings_text.h"

#include <gtest/gtest.h>

namespace {

// Joins the parsed ranges as "low..high" with spaces, so "5,7-9" gives "5..5 7..9". The ranges are
// listed even when the parse reports failure, which lets a test see what was kept; that result
// goes to `all` if given.
std::string Ranges(const char* text, bool* all = nullptr) {
    vArray<NRNG> ranges;
    const bool ok = ParseKeyRanges(qx(text), ranges);
    if (all) *all = ok;
    std::string out;
    for (int32_t i = 0; i < ranges.count; ++i)
        out += (i ? " " : "") + std::to_string(ranges[i].low) + ".." + std::to_string(ranges[i].high);
    return out;
}

TEST(NoteNames, NumbersToTextAndBack) {
    const struct {
        int32_t note;
        const char* text;
    } cases[] = {{0, "C-0"}, {11, "B-0"}, {12, "C-1"}, {48, "C-4"}, {63, "D#5"}, {119, "B-9"}, {127, "G-10"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(NoteNumberToText(c.note).c_str(), c.text) << c.note;
        // A note is 12 times its octave plus its semitone, so D#5 is 60 + 3 = 63. From 120 on the
        // octave has two digits, and only the text direction is checked here; KeyValues reads such
        // names.
        if (c.note < 120) {
            EXPECT_EQ(NoteTextToNumber(c.text), c.note) << c.text;
        }
    }
    // A negative root note (a stored base value above 96) stays inside the table.
    EXPECT_STREQ(NoteNumberToText(-5).c_str(), "C-0");
}

TEST(NoteNames, OnlyUpperCaseSemitonesAreNotes) {
    EXPECT_EQ(NoteTextToNumber("c-4"), 255);
    EXPECT_EQ(NoteTextToNumber("=-4"), 255);
    // The name table goes on past the twelve semitones 0 to 11, so a name found in it need not be
    // a note: "=-" has an index, yet NoteTextToNumber answers 255 for it.
    EXPECT_EQ(NoteNameIndex("=-"), 12);
    EXPECT_EQ(NoteNameIndex(".-"), 15);
    EXPECT_EQ(NoteNameIndex(nullptr), 255);
    EXPECT_EQ(NoteNameIndex("x"), 255);
}

// Quoted text is read as a note in either case, unlike in NoteTextToNumber, and gives 128 when it
// is no note up to 127: 'G#10' would be 120 + 8, and 'C-1x' has a character too many. Unquoted
// text is read as a number, and as 0 when it holds none.
TEST(KeyValues, NumbersAndQuotedNotes) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"'D#3'", 39}, {"\"D#3\"", 39}, {"'c-4'", 48}, {"'C-10'", 120}, {"'g-10'", 127},
                 {"'G#10'", 128}, {"'C-11'", 128}, {"'C-1x'", 128}, {"60", 60},  {" -3", -3},
                 {"x", 0},        {"", 0},         {"'C-'", 128}};
    for (const auto& c : cases) EXPECT_EQ(ParseKeyValue(qx(c.text)), c.value) << c.text;
}

// An empty text means the full range, and reversed ends are put in order. A bad item is left out
// and makes the result false while the others stay, as in "1-2-3,4". 128 is cut to 127 as the
// upper end of a pair but refused as a single key.
TEST(KeyRanges, ListsOfValuesAndPairs) {
    const struct {
        const char* text;
        const char* ranges;
        bool all;
    } cases[] = {
        {"", "0..127", true},
        {"60", "60..60", true},
        {"72-60", "60..72", true},
        {"'C-4'-'B-4'", "48..59", true},
        {"'C-0'-'G-10'", "0..127", true},
        {"'C-0'-'G#10'", "0..127", true},  // as earlier versions wrote a range read as 0..128
        {"'F-10'-'G-10'", "125..127", true},
        {"5,7-9", "5..5 7..9", true},
        {"200", "", false},
        {"1-2-3", "", false},
        {"1-2-3,4", "4..4", false},
        {"'G-10'", "127..127", true},
        {"'G#10'", "", false},
    };
    for (const auto& c : cases) {
        bool all = false;
        EXPECT_EQ(Ranges(c.text, &all), c.ranges) << c.text;
        EXPECT_EQ(all, c.all) << c.text;
    }
}

TEST(SampleSettingsText, TailOnlyWhenNotDefault) {
    qx out;
    EXPECT_STREQ(FormatSampleSettings(out, 36, 47, 1, 100, 40, vSampleTail{}).c_str(), "'C-3'-'B-3',1-100,'E-3'");
    vSampleTail tail;
    // One field off its default brings out the whole tail, since the fields are told apart by
    // position alone: default volume, volume, pan mode, frequency shift, fine tune.
    tail.fineTune = 2;
    EXPECT_STREQ(FormatSampleSettings(out, 36, 47, 1, 100, 40, tail).c_str(),
                 "'C-3'-'B-3',1-100,'E-3',1.000,1.000,0.500,0.000,2");
    tail = vSampleTail{};
    tail.freqShift = -1.25f;
    EXPECT_STREQ(FormatSampleSettings(out, 0, 127, 0, 127, 48, tail).c_str(),
                 "'C-0'-'G-10',0-127,'C-4',1.000,1.000,0.500,-1.250,0");
}

TEST(SampleSettingsText, ParsesEveryField) {
    vSampleSettings s;
    EXPECT_TRUE(ParseSampleSettings(qx("piano,'C-2'-'C-5',10-100,'D-4',0.5,0.25,3,1.5,7.wav"), s));
    EXPECT_STREQ(s.name.c_str(), "piano");
    EXPECT_EQ(s.keyLow, 24);
    EXPECT_EQ(s.keyHigh, 60);
    EXPECT_EQ(s.velocityLow, 10);
    EXPECT_EQ(s.velocityHigh, 100);
    EXPECT_EQ(s.rootKey, 50);
    EXPECT_FLOAT_EQ(s.defaultVolume, 0.5f);
    EXPECT_FLOAT_EQ(s.volume, 0.25f);
    EXPECT_FLOAT_EQ(s.panMode, 3.0f);
    EXPECT_FLOAT_EQ(s.freqShift, 1.5f);
    EXPECT_EQ(s.fineTune, 7);  // the last field carries ".wav" after its value
}

TEST(SampleSettingsText, FailedRangesKeepOldValues) {
    vSampleSettings s;
    s.keyLow = 3;
    s.keyHigh = 9;
    s.velocityLow = 4;
    s.velocityHigh = 8;
    s.rootKey = 33;
    // Each field fails in its own way: 200 is beyond the last key, "1-2-3" is no pair, and '=-4'
    // is in the name table without being a note. The name is still taken although the result is
    // false.
    EXPECT_FALSE(ParseSampleSettings(qx("n,200,1-2-3,'=-4'.wav"), s));
    EXPECT_EQ(s.keyLow, 3);
    EXPECT_EQ(s.keyHigh, 9);
    EXPECT_EQ(s.velocityLow, 4);
    EXPECT_EQ(s.velocityHigh, 8);
    EXPECT_EQ(s.rootKey, 33);
    EXPECT_STREQ(s.name.c_str(), "n");
}

TEST(SampleFileName, AppliesSettingsToTheHeader) {
    vSample sample;
    vSample::ApplyFileNameSettings(&sample, "piano,'C-2'-'G-10',0-127,'C-5',1.000,1.000,0.500,0.000,-3.wav");
    EXPECT_STREQ(sample.GetName().c_str(), "piano");
    // The header stores 96 minus the root note: C-5 is 60, so 36 is kept. The creation value 48
    // stands for note 48.
    EXPECT_EQ(sample.header.baseValue, 36);
    EXPECT_EQ(sample.header.keyLow, 24);
    EXPECT_EQ(sample.header.keyHigh, 127);
    EXPECT_FLOAT_EQ(sample.header.panMode, 0.5f);
    EXPECT_EQ(sample.header.fineTune, -3);

    vSample plain;
    plain.header.SetName("keep");
    // A single piece carries no settings, and the name already set stays.
    vSample::ApplyFileNameSettings(&plain, "piano.wav");
    EXPECT_STREQ(plain.GetName().c_str(), "keep");
    vSample::ApplyFileNameSettings(&plain, "organ,C3.wav");  // two pieces: a name only
    EXPECT_STREQ(plain.GetName().c_str(), "organ,C3.wav");
    EXPECT_EQ(plain.header.baseValue, 48);
    EXPECT_EQ(plain.header.keyHigh, 127);
    // Without a sample the call must simply return, even for a text with enough pieces for name,
    // keys, velocities and root.
    vSample::ApplyFileNameSettings(nullptr, "a,b,c,d");
}

// What a library folder's file name carries reads back as it was written, up to the last key.
TEST(SampleFileName, WrittenTextReadsBack) {
    const struct {
        // The cases sit at the edges: keys 0 and 127, ranges of one key, and 119 to 120, where the
        // octave goes from one digit to two.
        int32_t keyLow, keyHigh, root;
    } cases[] = {{0, 127, 48}, {120, 127, 60}, {127, 127, 127}, {0, 0, 0}, {36, 47, 40}, {119, 120, 119}};
    for (const auto& c : cases) {
        vSample sample;
        vSampleTail tail;
        // Values off their defaults make the tail appear in the text; 0.75 survives its three
        // decimals exactly.
        tail.defaultVolume = 0.75f;
        tail.fineTune = -12;
        qx text;
        FormatSampleSettings(text, c.keyLow, c.keyHigh, 5, 90, c.root, tail);
        const AnsiString fileName = (qx("x,") + text + qx(".wav")).ToAnsiString();
        SCOPED_TRACE(fileName.c_str());
        vSample::ApplyFileNameSettings(&sample, fileName);
        EXPECT_EQ(sample.header.keyLow, c.keyLow);
        EXPECT_EQ(sample.header.keyHigh, c.keyHigh);
        EXPECT_EQ(sample.header.velocityLow, 5);
        EXPECT_EQ(sample.header.velocityHigh, 90);
        EXPECT_EQ(sample.header.GetBaseNote(), c.root);
        EXPECT_FLOAT_EQ(sample.header.defaultVolume, 0.75f);
        EXPECT_EQ(sample.header.fineTune, -12);
        // and is written again the same way
        EXPECT_STREQ((qx("x,") + SampleSettingsText(sample.header) + qx(".wav")).c_str(), fileName.c_str());
    }
}

}  // namespace
