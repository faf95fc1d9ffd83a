/*
 * Reads a MIDI file into one time-ordered list of messages stamped in seconds. Tracks are read one
 * after another into shared lists of messages and tempo changes with tick positions, then both
 * lists are sorted and the ticks turned into time. That last step has to wait for all tracks,
 * since a tempo change in one track moves the messages of the others. A file found to be malformed
 * ends in a HostError, not in a partial result.
 */
#include "midi_file.h"

#include "binary_file.h"
#include "host_error.h"

#include <algorithm>

namespace vsthost {

namespace {

// Ticks beyond this are taken for a broken file rather than a very long song.
constexpr uint64_t kMaxTicks = uint64_t{1} << 40;

// Reads big-endian values from bytes it does not own, which must outlive it. Each read is checked
// against the end before a byte is touched.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return pos_ >= size_; }
    size_t remaining() const { return size_ - pos_; }
    uint8_t peek() const {
        need(1);
        return data_[pos_];
    }
    uint8_t u8() {
        need(1);
        return data_[pos_++];
    }
    uint32_t u16() {
        const uint32_t high = u8();
        // Read in its own statement because C++ does not fix which side of | is evaluated first.
        return high << 8 | u8();
    }
    uint32_t u32() {
        const uint32_t high = u16();
        return high << 16 | u16();
    }
    // Variable-length quantity: at most four bytes of seven bits.
    uint32_t vlq() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t byte = u8();
            // The bytes 83 60 give 3, then 3 * 128 + 96 = 480.
            value = value << 7 | (byte & 0x7f);
            if (!(byte & 0x80)) return value;
        }
        throw HostError("a variable-length number is longer than four bytes");
    }
    const uint8_t* take(size_t count) {
        need(count);
        const uint8_t* start = data_ + pos_;
        pos_ += count;
        return start;
    }
    std::string tag() {
        const uint8_t* bytes = take(4);
        return std::string(bytes, bytes + 4);
    }

private:
    void need(size_t count) const {
        // Compared with what is left instead of added to the position, a sum that a huge count
        // could overflow.
        if (count > remaining()) throw HostError("the file ends in the middle of a record");
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

struct TickedMessage {
    uint64_t tick;
    std::vector<uint8_t> bytes;
};

struct TempoEvent {
    uint64_t tick;
    uint32_t microsPerQuarter;
};

size_t dataBytesOf(uint8_t status) {
    // Program change and channel pressure carry one data byte, the other channel messages two.
    const uint8_t kind = status & 0xf0;
    return kind == 0xc0 || kind == 0xd0 ? 1 : 2;
}

void readTrack(ByteReader track, std::vector<TickedMessage>& messages, std::vector<TempoEvent>& tempi) {
    // Starts at 0 for each track, as the tracks run side by side and not one after another.
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!track.atEnd()) {
        tick += track.vlq();
        // One step adds less than 2^28, so the sum cannot wrap before this check.
        if (tick > kMaxTicks) throw HostError("an event lies implausibly far in the song");
        uint8_t status = track.peek();
        if (status < 0x80) {
            if (!running) throw HostError("a data byte appears where a status byte belongs");
            // Running status: the byte stays unread as the first data byte, so after 90 3C 40 the
            // bytes 3E 40 are another note-on.
            status = running;
        } else {
            track.u8();
        }

        if (status == 0xff) {
            const uint8_t type = track.u8();
            const uint32_t length = track.vlq();
            const uint8_t* data = track.take(length);
            running = 0;
            if (type == 0x2f) return;  // end of track
            if (type == 0x51 && length >= 3) {
                const uint32_t micros = uint32_t{data[0]} << 16 | uint32_t{data[1]} << 8 | data[2];
                // A tempo of zero is ignored, as the conversion to beats per minute divides by it.
                if (micros > 0) tempi.push_back({tick, micros});
            }
        } else if (status == 0xf0) {
            const uint32_t length = track.vlq();
            const uint8_t* data = track.take(length);
            running = 0;
            // The length in the file leaves out the status byte, so F0 goes back in front.
            std::vector<uint8_t> bytes{0xf0};
            bytes.insert(bytes.end(), data, data + length);
            messages.push_back({tick, std::move(bytes)});
        } else if (status == 0xf7) {
            track.take(track.vlq());  // escaped bytes: not a message of their own
            running = 0;
        } else if (status > 0xf0) {
            throw HostError("a system message appears inside a track");
        } else {
            std::vector<uint8_t> bytes{status};
            for (size_t i = dataBytesOf(status); i > 0; --i) {
                const uint8_t value = track.u8();
                if (value >= 0x80) throw HostError("a channel message is cut short by a status byte");
                bytes.push_back(value);
            }
            running = status;
            messages.push_back({tick, std::move(bytes)});
        }
    }
}

}  // namespace

MidiSequence parseMidiFile(const std::vector<uint8_t>& bytes, double initialTempo) {
    ByteReader file(bytes.data(), bytes.size());
    if (bytes.size() < 14 || file.tag() != "MThd") throw HostError("not a Standard MIDI File (no MThd header)");
    const uint32_t headerLength = file.u32();
    if (headerLength < 6) throw HostError("the MIDI file header is too short");
    const uint32_t format = file.u16();
    const uint32_t trackCount = file.u16();
    const uint32_t division = file.u16();
    // A longer header is accepted and its extra bytes are skipped.
    file.take(headerLength - 6);
    if (format > 1) throw HostError("MIDI file format " + std::to_string(format) + " is not supported (only 0 and 1)");
    // The ticks per quarter note or per frame become a divisor below, so neither may be zero.
    if (division == 0 || (division & 0x8000 && (division & 0xff) == 0))
        throw HostError("the MIDI file gives no time division");

    std::vector<TickedMessage> messages;
    std::vector<TempoEvent> tempi;
    uint32_t tracksRead = 0;
    while (tracksRead < trackCount && !file.atEnd()) {
        const std::string tag = file.tag();
        const uint32_t length = file.u32();
        if (length > file.remaining()) throw HostError("a track is longer than the file");
        const uint8_t* data = file.take(length);
        if (tag != "MTrk") continue;  // unknown chunks are skipped
        readTrack(ByteReader(data, length), messages, tempi);
        ++tracksRead;
    }
    if (tracksRead < trackCount)
        throw HostError("the MIDI file declares " + std::to_string(trackCount) + " tracks but holds " +
                        std::to_string(tracksRead));

    auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    // Stable, so messages at the same tick keep the order they were read in, such as a program
    // change before its note.
    std::stable_sort(messages.begin(), messages.end(), byTick);
    std::stable_sort(tempi.begin(), tempi.end(), byTick);

    MidiSequence sequence{{}, TempoMap(initialTempo)};
    const bool timeCode = division & 0x8000;
    double ticksPerSecond = 0.0;
    if (timeCode) {
        // Time code: frames per second in the high byte (negative), ticks per frame in the low.
        const int fps = -static_cast<int8_t>(division >> 8);
        if (fps <= 0) throw HostError("the MIDI file gives an invalid frame rate");
        // E7 28 means 25 frames of 40 ticks, so 1000 ticks a second.
        ticksPerSecond = (fps == 29 ? 29.97 : fps) * (division & 0xff);
    } else {
        // Positions are in quarter notes: with 480 ticks each, tick 960 is 2.0, and 500000
        // microseconds give 120 beats per minute.
        for (const TempoEvent& t : tempi)
            sequence.tempo.change(static_cast<double>(t.tick) / division, 60.0e6 / t.microsPerQuarter);
    }
    sequence.messages.reserve(messages.size());
    for (TickedMessage& m : messages) {
        const double tick = static_cast<double>(m.tick);
        const double seconds = timeCode ? tick / ticksPerSecond : sequence.tempo.secondsAt(tick / division);
        sequence.messages.push_back({seconds, std::move(m.bytes)});
    }
    return sequence;
}

MidiSequence readMidiFile(const std::string& path, double initialTempo) {
    // Stays outside the try block because its errors already name the path.
    const std::vector<uint8_t> bytes = readBinaryFile(path, kMaxMidiFileBytes);
    try {
        return parseMidiFile(bytes, initialTempo);
    } catch (const HostError& error) {
        throw HostError(path + ": " + error.what());
    }
}

}  // namespace vsthost
