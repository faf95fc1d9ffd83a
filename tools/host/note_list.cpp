/*
 * Turns the command line's note text into a MidiSequence of timed note-on and note-off messages.
 * The text is cut at commas and white space, each piece is cut at its colons and checked field by
 * field, and the resulting note becomes two events. A sort then puts the events of all notes into
 * time order, which MidiSequence expects. A bad field stops the whole parse with a HostError that
 * quotes its note.
 */
#include "note_list.h"

#include "host_error.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace vsthost {

namespace {

constexpr int kDefaultVelocity = 100;

// The number must fill the whole text: "12x", " 5", "+5" and "" all give nullopt, and so does a
// value that does not fit T. from_chars ignores the locale, so the decimal point is a dot
// everywhere.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Keeps empty parts, so "60::1" gives "60", "" and "1" and the later fields hold their positions.
// The parts are views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, auto isSeparator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // The step at i == size emits the last part; testing it first keeps isSeparator off the
        // end of the text.
        if (i == text.size() || isSeparator(text[i])) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

struct Note {
    int key;
    double start;
    double length;
    int velocity;
    int channel;
};

// `fail` always throws, so each optional is dereferenced only after its check has passed.
Note parseNote(std::string_view text) {
    const auto fields = split(text, [](char c) { return c == ':'; });
    auto fail = [&](const std::string& why) {
        throw HostError("note \"" + std::string(text) + "\": " + why);
    };
    if (fields.size() < 3 || fields.size() > 5) fail("expected KEY:START:LENGTH[:VELOCITY[:CHANNEL]]");
    Note note{parseKey(std::string(fields[0])), 0.0, 0.0, kDefaultVelocity, 1};
    if (note.key < 0) fail("the key must be 0..127 or a name such as C4 or F#3");
    const auto start = parseNumber<double>(fields[1]);
    // from_chars accepts "inf" and "nan" as doubles, hence the isfinite test.
    if (!start || !std::isfinite(*start) || *start < 0.0) fail("the start must be seconds, 0 or more");
    const auto length = parseNumber<double>(fields[2]);
    if (!length || !std::isfinite(*length) || *length <= 0.0) fail("the length must be seconds, more than 0");
    note.start = *start;
    note.length = *length;
    if (fields.size() > 3) {
        const auto velocity = parseNumber<int>(fields[3]);
        if (!velocity || *velocity < 1 || *velocity > 127) fail("the velocity must be 1..127");
        note.velocity = *velocity;
    }
    if (fields.size() > 4) {
        const auto channel = parseNumber<int>(fields[4]);
        if (!channel || *channel < 1 || *channel > 16) fail("the channel must be 1..16");
        note.channel = *channel;
    }
    return note;
}

}  // namespace

// A text that is wholly a number is settled here, so "128" gives -1 and is not tried as a name.
// Otherwise it is letter, optional # or b, octave: F#3 is 5 + 1 + (3 + 1) * 12 = 54.
int parseKey(const std::string& text) {
    if (const auto number = parseNumber<int>(text)) return *number >= 0 && *number <= 127 ? *number : -1;
    static constexpr std::string_view kLetters = "CDEFGAB";
    static constexpr int kPitchClass[] = {0, 2, 4, 5, 7, 9, 11};
    if (text.empty()) return -1;
    // The index in kLetters also picks the semitone in kPitchClass, so both must keep the same
    // order. Only the letter ignores case; a flat is a lower-case b.
    const size_t letter = kLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
    if (letter == std::string_view::npos) return -1;
    size_t pos = 1;
    int key = kPitchClass[letter];
    if (pos < text.size() && (text[pos] == '#' || text[pos] == 'b')) key += text[pos++] == '#' ? 1 : -1;
    const auto octave = parseNumber<int>(std::string_view(text).substr(pos));
    if (!octave || *octave < -1 || *octave > 9) return -1;
    key += (*octave + 1) * 12;
    // The octave check alone is not enough: G9 is 127, but G#9 would be 128 and Cb-1 would be -1.
    return key >= 0 && key <= 127 ? key : -1;
}

// The tempo only fills the map; note times are already seconds and do not depend on it.
MidiSequence parseNoteList(const std::string& text, double tempo) {
    MidiSequence sequence{{}, TempoMap(tempo)};
    struct Event {
        double seconds;
        bool on;
        TimedMessage message;
    };
    std::vector<Event> events;
    for (std::string_view part : split(text, [](char c) { return c == ',' || std::isspace(static_cast<unsigned char>(c)); })) {
        // A comma followed by a space leaves an empty part between them.
        if (part.empty()) continue;
        const Note note = parseNote(part);
        // Channels are written 1..16 but sent as 0..15 in the low half of the status byte: a
        // note-on for channel 2 starts with 0x91.
        const auto status = static_cast<uint8_t>(note.channel - 1);
        const auto key = static_cast<uint8_t>(note.key);
        events.push_back({note.start, true, {note.start, {static_cast<uint8_t>(0x90 | status), key,
                                                          static_cast<uint8_t>(note.velocity)}}});
        const double end = note.start + note.length;
        events.push_back({end, false, {end, {static_cast<uint8_t>(0x80 | status), key, 0}}});
    }
    if (events.empty()) throw HostError("the note list holds no note");
    // At the same moment a note ends before the next one starts, so repeated keys sound.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // "60:0:1,60:1:1" plays as on 0, off 1, on 1, off 2. Events equal in both time and kind
        // keep the order in which they were written.
        return a.seconds != b.seconds ? a.seconds < b.seconds : (!a.on && b.on);
    });
    for (Event& e : events) sequence.messages.push_back(std::move(e.message));
    return sequence;
}

}  // namespace vsthost
