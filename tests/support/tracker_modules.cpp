/*
 * Assembles complete tracker modules byte by byte, each with one empty pattern and 8-bit samples.
 * The three builders share a little-endian appender and the same loop test, but place their data
 * differently: the extended module is purely sequential, the Scream Tracker one reserves pointers
 * and fills them in later, and the Impulse Tracker one computes its offsets beforehand. Field
 * order and block sizes are the format itself, so adding or dropping a field shifts everything
 * behind it.
 */
#include "tracker_modules.h"

#include "riff_bytes.h"

#include <algorithm>

namespace testing_support {

namespace {

// Little-endian fields appended to a module's bytes.
struct TrackerBytes {
    std::vector<uint8_t> out;

    // Keeps the low 8 bits, so negative values come out in two's complement: -1 becomes 0xFF.
    void U8(int v) { out.push_back(static_cast<uint8_t>(v)); }
    void U16(int v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<int>(v >> (8 * i)));
    }
    // Writes exactly size bytes, cutting longer text and filling with zeros. An empty text
    // therefore serves as a run of zero bytes.
    void Text(const std::string& text, size_t size) {
        for (size_t i = 0; i < size; ++i) U8(i < text.size() ? text[i] : 0);
    }
    void PadTo(size_t multiple) {
        while (out.size() % multiple) U8(0);
    }
    size_t Size() const { return out.size(); }
};

uint32_t TrackerFrames(const TrackerSample& s) { return static_cast<uint32_t>(s.frames.size()); }
// A start at or past the end means no loop, as does a negative one, so a sample without frames
// never loops. The default start of 0 loops the whole sample.
bool TrackerLoops(const TrackerSample& s) {
    return s.loopStart >= 0 && s.loopStart < static_cast<int>(s.frames.size());
}

}  // namespace

std::vector<uint8_t> MakeXmFile(const std::vector<XmInstrument>& instruments, int bpm) {
    TrackerBytes b;
    b.Text("Extended Module: ", 17);
    b.Text("fixture", 20);
    b.U8(0x1A);
    b.Text("fixture", 20);
    b.U16(0x0104);
    // The size field counts itself: 4 + eight 16-bit fields + 256 orders = 276.
    b.U32(276);  // the header from here on
    b.U16(1);    // song length
    b.U16(0);    // restart
    b.U16(4);    // channels
    b.U16(1);    // patterns
    b.U16(static_cast<int>(instruments.size()));
    b.U16(1);  // linear frequencies
    b.U16(6);  // speed
    b.U16(bpm);
    b.Text("", 256);  // orders: pattern 0

    // The pattern header's length: 4 + 1 + 2 + 2 bytes. The last field, the packed data's size, is
    // 0, so no row data follows.
    b.U32(9);  // an empty pattern of 64 rows
    b.U8(0);
    b.U16(64);
    b.U16(0);

    for (const XmInstrument& instrument : instruments) {
        const size_t start = b.Size();
        // Instrument header size; the resize below fills up to it with zeros, so the fields in
        // between must not exceed it.
        b.U32(263);
        b.Text(instrument.name, 22);
        b.U8(0);
        b.U16(static_cast<int>(instrument.samples.size()));
        // Size of each sample header written below.
        b.U32(40);
        for (size_t note = 0; note < 96; ++note)
            b.U8(note < instrument.noteSamples.size() ? instrument.noteSamples[note] : 0);
        // Two points at full volume, ticks 0 and 10, form the envelope, and the sustain on point 0
        // holds it there.
        const int points = instrument.sustained ? 2 : 0;
        for (int i = 0; i < 12; ++i) {
            b.U16(i < points ? 10 * i : 0);
            b.U16(i < points ? 64 : 0);
        }
        b.Text("", 48);  // panning envelope
        b.U8(points);
        b.U8(0);
        b.Text("", 6);                           // sustain point 0, no loops
        b.U8(instrument.sustained ? 1 | 2 : 0);  // on, sustained
        b.Text("", 5);                           // panning type, vibrato
        b.U16(instrument.fadeOut);
        b.out.resize(start + 263, 0);

        // All sample headers of an instrument come before the first sample's data, hence two loops
        // over the same samples.
        for (const TrackerSample& s : instrument.samples) {
            b.U32(TrackerFrames(s));
            b.U32(TrackerLoops(s) ? static_cast<uint32_t>(s.loopStart) : 0);
            // This format stores the loop's length, where the other two store its end.
            b.U32(TrackerLoops(s) ? TrackerFrames(s) - static_cast<uint32_t>(s.loopStart) : 0);
            b.U8(64);
            b.U8(s.finetune);
            b.U8(TrackerLoops(s) ? 1 : 0);
            b.U8(128);
            b.U8(s.relativeNote);
            b.U8(0);
            b.Text(instrument.name, 22);
        }
        for (const TrackerSample& s : instrument.samples) {
            int8_t previous = 0;
            for (int8_t f : s.frames) {
                // Differences wrap at 8 bits: going from 90 to -90 stores -180 as 76, and 90 + 76
                // = 166 is -90 again as a signed byte. Each sample starts again from 0.
                b.U8(f - previous);  // stored as differences
                previous = f;
            }
        }
    }
    return b.out;
}

std::vector<uint8_t> MakeTwoSampleXmFile(int frames, int runs) {
    XmInstrument instrument;
    instrument.name = "alternating";
    TrackerSample square;
    // Sixteen frames low, sixteen high: a period of 32 frames. The loop covers the whole sample,
    // so it joins evenly when frames is a multiple of 32.
    for (int i = 0; i < frames; ++i) square.frames.push_back((i / 16) % 2 ? 90 : -90);
    instrument.samples = {square, square};
    // Evaluated left to right: with runs = 4, notes 0..23 take sample 0, 24..47 sample 1, 48..71
    // sample 0 and 72..95 sample 1.
    for (int note = 0; note < 96; ++note) instrument.noteSamples.push_back(static_cast<uint8_t>(note * runs / 96 % 2));
    return MakeXmFile({instrument});
}

std::vector<uint8_t> MakeS3mFile(const std::vector<TrackerSample>& samples) {
    const int count = static_cast<int>(samples.size());
    TrackerBytes b;
    b.Text("fixture", 28);
    b.U8(0x1A);
    b.U8(16);
    b.U16(0);
    b.U16(2);  // orders
    b.U16(count);
    b.U16(1);  // patterns
    b.U16(0);
    b.U16(0x1320);
    b.U16(2);  // unsigned samples
    b.Text("SCRM", 4);
    for (int v : {64, 6, 125, 0x30, 0, 0}) b.U8(v);  // volumes, speed, tempo, mono
    b.Text("", 10);
    // Channels 0 to 3 are in use; 255 marks the others as unused.
    for (int c = 0; c < 32; ++c) b.U8(c < 4 ? c : 255);
    b.U8(0);  // orders: pattern 0, end
    b.U8(255);
    const size_t pointers = b.Size();
    // Room for one 16-bit pointer per sample and one for the pattern, filled in once their places
    // are known.
    b.Text("", 2 * static_cast<size_t>(count) + 2);
    b.PadTo(16);

    std::vector<size_t> headers;
    for (int i = 0; i < count; ++i) {
        // Pointers count 16-byte paragraphs, so their targets must be aligned. Each sample header
        // is 80 bytes, which keeps the next one aligned without padding. With one sample the
        // pointers end at 102, the header starts at 112 (pointer 7) and the pattern at 192
        // (pointer 12).
        Put16At(b.out, pointers + 2 * i, static_cast<uint16_t>(b.Size() / 16));
        headers.push_back(b.Size());
        const TrackerSample& s = samples[i];
        b.U8(1);
        b.Text("", 15);  // file name, data place (set below)
        b.U32(TrackerFrames(s));
        b.U32(TrackerLoops(s) ? static_cast<uint32_t>(s.loopStart) : 0);
        b.U32(TrackerLoops(s) ? TrackerFrames(s) : 0);
        b.U8(64);
        b.U16(0);
        b.U8(TrackerLoops(s) ? 1 : 0);
        b.U32(s.rate);
        b.Text("", 12);
        b.Text("fixture", 28);
        b.Text("SCRS", 4);
    }
    Put16At(b.out, pointers + 2 * count, static_cast<uint16_t>(b.Size() / 16));
    // The length includes its own 2 bytes; each of the 64 zero bytes ends a row.
    b.U16(66);  // an empty pattern: 64 rows that end at once
    b.Text("", 64);
    for (int i = 0; i < count; ++i) {
        b.PadTo(16);
        const size_t paragraph = b.Size() / 16;
        // The data's paragraph is split: its high byte at offset 13 of the sample header, its low
        // 16 bits at 14. With one sample the pattern ends at 258, so the data starts at 272,
        // paragraph 17.
        b.out[headers[i] + 13] = static_cast<uint8_t>(paragraph >> 16);
        Put16At(b.out, headers[i] + 14, static_cast<uint16_t>(paragraph & 0xFFFF));
        // Shifts signed frames to unsigned, as the header declares: -90 becomes 38.
        for (int8_t f : samples[i].frames) b.U8(f + 128);
    }
    return b.out;
}

std::vector<uint8_t> MakeItFile(const std::vector<TrackerSample>& samples,
                                const std::vector<ItInstrument>& instruments) {
    // Bytes per instrument and sample header. The offsets below rest on them, so the blocks
    // written later must have exactly these sizes.
    constexpr size_t kInstrument = 554, kSample = 80;
    const size_t ins = instruments.size(), smp = samples.size();
    TrackerBytes b;
    b.Text("IMPM", 4);
    b.Text("fixture", 26);
    b.U16(0x1004);
    b.U16(2);  // orders
    b.U16(static_cast<int>(ins));
    b.U16(static_cast<int>(smp));
    b.U16(1);  // patterns
    b.U16(0x0214);
    b.U16(0x0214);
    // The instrument bit is set only when there are instruments; without it notes address samples
    // directly.
    b.U16(1 | 8 | (ins ? 4 : 0));  // stereo, linear slides, instruments
    b.U16(0);
    for (int v : {128, 48, 6, 125, 128, 0}) b.U8(v);
    b.Text("", 10);  // no message
    b.Text(std::string(64, 32), 64);
    b.Text(std::string(64, 64), 64);
    b.U8(0);  // orders: pattern 0, end
    b.U8(255);
    // The first header follows the offset table, which has one 4-byte entry per instrument and
    // sample plus one for the pattern. With one sample and no instruments that is 194 + 8 = 202.
    const size_t first = b.Size() + 4 * (ins + smp + 1);
    for (size_t i = 0; i < ins; ++i) b.U32(static_cast<uint32_t>(first + i * kInstrument));
    for (size_t i = 0; i < smp; ++i) b.U32(static_cast<uint32_t>(first + ins * kInstrument + i * kSample));
    b.U32(0);  // pattern 0 empty

    for (const ItInstrument& instrument : instruments) {
        const size_t start = b.Size();
        b.Text("IMPI", 4);
        b.Text("", 18);  // file name, new note action, checks, no fade-out
        for (int v : {0, 60, 128, 32 | 128, 0, 0}) b.U8(v);
        b.U16(0);
        b.U8(1);
        b.U8(0);
        b.Text("fixture", 26);
        for (int v : {0, 0, 0, 255}) b.U8(v);
        b.U16(0xFFFF);
        for (int note = 0; note < 120; ++note) {
            // Each key has a pair: the note to play, and the sample counted from 1. With a
            // transpose of 12, key 60 plays 72 and key 115 stops at 119.
            b.U8(std::clamp(note + instrument.transpose, 0, 119));
            b.U8(instrument.sample + 1);
        }
        b.out.resize(start + kInstrument, 0);  // envelopes off
    }
    // Sample data starts behind all headers; each sample's offset is the sum of the lengths before
    // it, so the final loop must write them in this order and without padding.
    size_t data = first + ins * kInstrument + smp * kSample;
    for (const TrackerSample& s : samples) {
        b.Text("IMPS", 4);
        b.Text("", 13);
        b.U8(64);
        b.U8(1 | (TrackerLoops(s) ? 16 : 0));
        b.U8(64);
        b.Text("fixture", 26);
        b.U8(1);  // signed
        b.U8(32);
        b.U32(TrackerFrames(s));
        b.U32(TrackerLoops(s) ? static_cast<uint32_t>(s.loopStart) : 0);
        // The loop's end is one past its last frame, so it equals the length.
        b.U32(TrackerLoops(s) ? TrackerFrames(s) : 0);
        b.U32(s.rate);
        b.U32(0);
        b.U32(0);
        b.U32(static_cast<uint32_t>(data));
        b.U32(0);
        data += s.frames.size();
    }
    for (const TrackerSample& s : samples)
        for (int8_t f : s.frames) b.U8(f);
    return b.out;
}

}  // namespace testing_support
