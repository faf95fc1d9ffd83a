/*
 * Builds the tune in two stages: messages are first collected with absolute tick positions, in
 * whatever order is handy, then sorted and written out as a single track. One chord table feeds
 * both the pad and the arpeggio, so a changed row changes both parts. Nothing but constants goes
 * in, so repeated calls give the same bytes.
 */
#include "demo_phrase.h"

#include "demo_bank.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace demo {

namespace {

constexpr int32_t kTicksPerBeat = 480;
constexpr int32_t kBeatsPerBar = 4;
constexpr int32_t kEighth = kTicksPerBeat / 2;
constexpr int32_t kBar = kBeatsPerBar * kTicksPerBeat;
// The status byte counts channels from 0, so these are channels 1, 2 and 3 to a user. The number
// is OR-ed into the low four bits and must stay below 16.
constexpr uint8_t kPadChannel = 0, kPluckChannel = 1, kDrumChannel = 2;

struct Event {
    int32_t tick;
    std::vector<uint8_t> bytes;
};

class Phrase {
public:
    void Program(uint8_t channel, int32_t program) {
        // Goes to tick 0. Call it before adding notes there, because the stable sort keeps the
        // order of adding within a tick.
        events.push_back({0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)}});
    }
    void Note(uint8_t channel, int32_t key, int32_t start, int32_t length, int32_t velocity) {
        events.push_back({start, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key),
                                  static_cast<uint8_t>(velocity)}});
        events.push_back({start + length, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0}});
    }

    // The track: the tempo, then the events in time order, note-offs before note-ons of
    // the same tick.
    std::vector<uint8_t> File() {
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            const bool aOff = (a.bytes[0] & 0xF0) == 0x80, bOff = (b.bytes[0] & 0xF0) == 0x80;
            // The off flags are swapped between the sides so that at equal ticks a note-off sorts
            // first. The kick from tick 6720 ends at 6960, where the pushed kick starts; a
            // note-off placed after that note-on would cut the new note.
            return std::tie(a.tick, bOff) < std::tie(b.tick, aOff);
        });
        std::vector<uint8_t> track;
        const auto microsPerBeat = static_cast<uint32_t>(std::lround(60e6 / kPhraseTempo));
        // At 110 beats a minute this is 545455 microseconds, written as the three bytes 08 52 AF.
        Append(track, {0x00, 0xFF, 0x51, 0x03, static_cast<uint8_t>(microsPerBeat >> 16),
                       static_cast<uint8_t>(microsPerBeat >> 8), static_cast<uint8_t>(microsPerBeat)});
        int32_t now = 0;
        for (const Event& event : events) {
            PutLength(track, static_cast<uint32_t>(event.tick - now));
            now = event.tick;
            Append(track, event.bytes);
        }
        Append(track, {0x00, 0xFF, 0x2F, 0x00});

        std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
                                     static_cast<uint8_t>(kTicksPerBeat >> 8), static_cast<uint8_t>(kTicksPerBeat)};
        Append(file, {'M', 'T', 'r', 'k'});
        PutU32(file, static_cast<uint32_t>(track.size()));
        Append(file, track);
        return file;
    }

private:
    static void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
        to.insert(to.end(), bytes.begin(), bytes.end());
    }
    static void PutU32(std::vector<uint8_t>& to, uint32_t v) {
        Append(to, {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v)});
    }
    // A variable-length quantity: 7 bits a byte, the high bit set on all but the last.
    static void PutLength(std::vector<uint8_t>& to, uint32_t v) {
        // Five groups hold any 32-bit value. They come out lowest first and are written from the
        // highest down: 480 gives 0x60 and 3, written as 83 60.
        uint8_t groups[5];
        int n = 0;
        do {
            groups[n++] = static_cast<uint8_t>(v & 0x7F);
            v >>= 7;
        } while (v);
        while (n > 1) to.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
        to.push_back(groups[0]);
    }

    std::vector<Event> events;
};

// Am, F, C, G and Am again, three pad keys each.
constexpr int32_t kChords[][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}, {57, 60, 64}};
// kChords needs one row more than this: the row at this index is the closing chord.
constexpr int32_t kGrooveBars = 4;
// Chord tone of each eighth of the arpeggio.
constexpr int32_t kArpeggio[8] = {0, 1, 2, 1, 0, 2, 1, 2};

}  // namespace

std::vector<uint8_t> MakeDemoPhrase() {
    Phrase phrase;
    phrase.Program(kPluckChannel, kPluckProgram);
    phrase.Program(kDrumChannel, kDrumProgram);
    for (int32_t bar = 0; bar < kGrooveBars; ++bar) {
        const int32_t at = bar * kBar;
        // Lasts 1800 of the bar's 1920 ticks, so that keys shared with the next chord are released
        // before they are struck again.
        for (const int32_t key : kChords[bar]) phrase.Note(kPadChannel, key, at, kBar - kEighth / 2, 72);
        for (int32_t e = 0; e < 8; ++e) {
            const int32_t start = at + e * kEighth;
            // An octave above the pad: bar 0 plays 69, 72, 76, 72, 69, 76, 72, 76.
            phrase.Note(kPluckChannel, kChords[bar][kArpeggio[e]] + 12, start, kEighth * 3 / 4, e % 2 ? 76 : 96);
            phrase.Note(kDrumChannel, kHatKey, start, kEighth / 4, e % 2 ? 60 : 90);
        }
        for (const int32_t beat : {0, 2}) phrase.Note(kDrumChannel, kKickKey, at + beat * kTicksPerBeat, kEighth, 110);
        for (const int32_t beat : {1, 3}) phrase.Note(kDrumChannel, kSnareKey, at + beat * kTicksPerBeat, kEighth, 100);
    }
    // The last bar pushes into the closing chord.
    phrase.Note(kDrumChannel, kKickKey, (kGrooveBars - 1) * kBar + 5 * kEighth, kEighth, 95);
    const int32_t end = kGrooveBars * kBar;
    for (const int32_t key : kChords[kGrooveBars]) phrase.Note(kPadChannel, key, end, 2 * kTicksPerBeat, 80);
    phrase.Note(kPluckChannel, kChords[kGrooveBars][0] + 12, end, kTicksPerBeat, 100);
    phrase.Note(kDrumChannel, kKickKey, end, kEighth, 115);
    return phrase.File();
}

}  // namespace demo
