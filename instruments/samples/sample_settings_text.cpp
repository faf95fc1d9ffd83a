/*
 * Turns note numbers, key ranges and sample settings into text and reads them back. Writing runs
 * from SampleSettingsText through FormatSampleSettings to NoteNumberToText. Reading runs from
 * ParseSampleSettings, which cuts the text at commas, through FirstRange and ParseKeyRanges to
 * ParseKeyValue, so velocities and the root key follow the same rules as key ranges. The written
 * text carries no name, while the parser takes its first piece as the name, so a name and a comma
 * must go in front before it can be read back.
 */
#include "sample_settings_text.h"

#include "foundation/obj_list.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Two characters per entry. The first twelve are the semitones in order, so an entry's index
// equals the note number mod 12; entries 12 to 15 can be found by name but are no semitones, which
// callers rule out by comparing with kSemitones.
constexpr char kNoteTable[] = "C-C#D-D#E-F-F#G-G#A-A#B-=---@-.-";
constexpr int32_t kNoteEntries = 16;
constexpr int32_t kSemitones = 12;
constexpr uint8_t kNoNote = 255;
constexpr int32_t kLastKey = 127;
// What a quoted text naming no key reads as: one past the last key.
constexpr int32_t kQuotedOutOfRange = kLastKey + 1;
constexpr int32_t kOctaveTenFirstKey = 120;
constexpr int32_t kMinTextPieces = 4;

// The C library's text-to-integer, kept inside int32_t.
int32_t TextToInt(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    // Clamping before the cast makes "3000000000" read as INT_MAX instead of wrapping to a
    // negative number.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int32_t>(value);
}

bool StartsWithQuote(const qx& text) {
    // The empty test matters: strchr also finds the terminating zero, so an empty text would
    // otherwise count as quoted.
    return !text.IsEmpty() && std::strchr(quotesSymbols, text.c_str()[0]) != nullptr;
}

// The first range read from text, or false when the list gave none.
bool FirstRange(const qx& text, NRNG& range) {
    vArray<NRNG> ranges;
    ParseKeyRanges(text, ranges);
    // The count decides, not the result of ParseKeyRanges. Pieces cut at commas give at most one
    // range here.
    if (ranges.count == 0) return false;
    range = ranges[0];
    return true;
}

}  // namespace

qx NoteNumberToText(int32_t note) {
    // A negative remainder would index before the start of the table.
    if (note < 0) note = 0;
    const int32_t entry = note % kSemitones;
    qx text;
    text.Printf("%c%c%d", kNoteTable[entry * 2], kNoteTable[entry * 2 + 1], note / kSemitones);
    return text;
}

uint8_t NoteNameIndex(const char* text) {
    if (!text || !text[0]) return kNoNote;
    for (int32_t i = 0; i < kNoteEntries; ++i)
        if (text[0] == kNoteTable[i * 2] && text[1] == kNoteTable[i * 2 + 1]) return static_cast<uint8_t>(i);
    return kNoNote;
}

uint8_t NoteTextToNumber(const char* text) {
    const uint8_t index = NoteNameIndex(text);
    // This one test rejects both the non-semitone entries and the 255 of an unknown name.
    if (index >= kSemitones) return kNoNote;
    const int32_t octave = static_cast<unsigned char>(text[2]);
    // The octave is still a character code, and '0' (48) adds 576 - 64 = 512, which the mask
    // removes. For "C-4": 0 + 12 * 52 - 64 = 560, and 560 & 0xFF = 48.
    return static_cast<uint8_t>((index + kSemitones * octave - 64) & 0xFF);
}

int32_t ParseKeyValue(const qx& value) {
    if (StartsWithQuote(value)) {
        qx inner = value.Unquote(quotesSymbols, true, true);
        const int32_t length = inner.GetLength();
        if (length != 3 && length != 4) return kQuotedOutOfRange;
        char* const text = inner.c_str();
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        if (length == 3) return NoteTextToNumber(text);
        // The last keys, C-10 (120) to G-10 (127), are the only ones with a two-digit octave.
        const uint8_t index = NoteNameIndex(text);
        if (index >= kSemitones || text[2] != '1' || text[3] != '0') return kQuotedOutOfRange;
        // G-10 gives 120 + 7 = 127; G#10 to B-10 all end at 128.
        return std::min(kOctaveTenFirstKey + index, kQuotedOutOfRange);
    }
    return value.IsEmpty() ? 0 : TextToInt(value.c_str());
}

bool ParseKeyRanges(const qx& text, vArray<NRNG>& ranges) {
    if (text.IsEmpty()) {
        ranges.Add(NRNG{0, 127});
        return true;
    }
    FOBJLIST<qx> pieces;
    qx(text).SplitAtChar(pieces, ',');
    bool all = true;
    for (qx* piece = pieces.First(); piece; piece = pieces.Next()) {
        FOBJLIST<qx> parts;
        piece->Split(parts, '-', true);
        if (parts.GetCount() == 1) {
            const int32_t v = ParseKeyValue(*parts[0]);
            if (v <= 127)
                ranges.Add(NRNG{v, v});
            else
                all = false;
        } else if (parts.GetCount() == 2) {
            // The two ends may come in either order: "9-7" gives 7 to 9.
            const int32_t a = ParseKeyValue(*parts[0]);
            const int32_t b = ParseKeyValue(*parts[1]);
            // An end past the last key (a quoted text that names none, or 'G#10', which
            // earlier versions wrote for a range read as ending there) ends at the last key.
            if (a <= kQuotedOutOfRange && b <= kQuotedOutOfRange)
                ranges.Add(NRNG{std::min({a, b, kLastKey}), std::min(std::max(a, b), kLastKey)});
            else
                all = false;
        } else {
            all = false;
        }
    }
    return all;
}

qx& FormatSampleSettings(qx& out, int32_t keyLow, int32_t keyHigh, int32_t velocityLow, int32_t velocityHigh,
                         int32_t rootKey, const vSampleTail& tail) {
    const qx low = NoteNumberToText(keyLow);
    const qx high = NoteNumberToText(keyHigh);
    const qx root = NoteNumberToText(rootKey);
    out.Printf("'%s'-'%s',%d-%d,'%s'", low.c_str(), high.c_str(), velocityLow, velocityHigh, root.c_str());
    const vSampleTail defaults;
    // The tail is positional, so one differing value writes all five.
    if (tail.defaultVolume != defaults.defaultVolume || tail.volume != defaults.volume ||
        tail.panMode != defaults.panMode || tail.freqShift != defaults.freqShift || tail.fineTune != defaults.fineTune) {
        qx more;
        more.Printf(",%.3f,%.3f,%.3f,%.3f,%d", static_cast<double>(tail.defaultVolume), static_cast<double>(tail.volume),
                    static_cast<double>(tail.panMode), static_cast<double>(tail.freqShift), tail.fineTune);
        out += more;
    }
    return out;
}

bool ParseSampleSettings(const qx& text, vSampleSettings& settings) {
    FOBJLIST<qx> pieces;
    qx(text).SplitAtChar(pieces, ',');
    if (pieces.GetCount() < kMinTextPieces) {
        settings.name = text;
        return false;
    }
    settings.name = *pieces[0];
    NRNG range;
    if (FirstRange(*pieces[1], range)) {
        settings.keyLow = static_cast<uint8_t>(range.low & 0xFF);
        settings.keyHigh = static_cast<uint8_t>(range.high & 0xFF);
    }
    if (FirstRange(*pieces[2], range)) {
        settings.velocityLow = static_cast<uint8_t>(range.low & 0xFF);
        settings.velocityHigh = static_cast<uint8_t>(range.high & 0xFF);
    }
    const bool rootRead = FirstRange(*pieces[3], range);
    // The root is read as a range of one key, so its low end is the key: 'C-4' gives 48 to 48.
    if (rootRead) settings.rootKey = range.low;
    float* const tail[] = {&settings.defaultVolume, &settings.volume, &settings.panMode, &settings.freqShift};
    for (int32_t i = 0; i < 4; ++i) {
        qx* piece = pieces[kMinTextPieces + i];
        if (piece && !piece->IsEmpty()) *tail[i] = static_cast<float>(std::strtod(piece->c_str(), nullptr));
    }
    qx* last = pieces[kMinTextPieces + 4];
    // Only the low byte is kept, so "-1" is stored as 255.
    if (last && !last->IsEmpty()) settings.fineTune = static_cast<uint8_t>(TextToInt(last->c_str()) & 0xFF);
    return rootRead;
}

qx SampleSettingsText(const vSampleHeader& header) {
    vSampleTail tail;
    tail.defaultVolume = header.defaultVolume;
    tail.volume = header.volume;
    tail.panMode = header.panMode;
    tail.freqShift = header.freqShift;
    tail.fineTune = header.fineTune;
    qx text;
    // The returned reference is to the local text, which is copied into the result before it goes
    // away.
    return FormatSampleSettings(text, header.keyLow, header.keyHigh, header.velocityLow, header.velocityHigh,
                                header.GetBaseNote(), tail);
}
