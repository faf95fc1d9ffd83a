/*
 * Turns bytes into printable characters and back, and scrambles texts reversibly. Stream and
 * string encoders first pad their input to whole groups of three bytes, then share EncodeBytes;
 * both decoders share DecodeGroups and differ in what they do with each group's bytes. The
 * alphabet and the index table built from it are the two directions of one mapping. The scrambling
 * is separate and runs through one function, with a flag for the direction.
 */
#include "text_codecs.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

// A character's position is the 6-bit value it stands for, so changing the order would make texts
// encoded earlier decode to other bytes.
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-";
static_assert(sizeof(kAlphabet) == 65);

constexpr int kGroupsPerLine = 15;  // 60 characters per line
constexpr char kCarriageReturn = 13;

// The reverse of kAlphabet, built at compile time. Entries for characters outside the alphabet
// stay 0, the same as for '0'.
constexpr std::array<uint8_t, 256> MakeIndexes() {
    std::array<uint8_t, 256> indexes{};
    for (int i = 0; i < 64; ++i) indexes[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
    return indexes;
}

constexpr std::array<uint8_t, 256> kIndexes = MakeIndexes();

// Splits 24 bits into four times six: bytes 1, 2, 3 give the values 0, 16, 8, 3 and so the text
// "0G83".
void AppendGroup(std::string& out, const uint8_t* b) {
    out += kAlphabet[b[0] >> 2];
    out += kAlphabet[((b[0] & 3) << 4) | (b[1] >> 4)];
    out += kAlphabet[((b[1] & 15) << 2) | (b[2] >> 6)];
    out += kAlphabet[b[2] & 63];
}

std::string EncodeBytes(const uint8_t* bytes, size_t length, bool lineBreaks) {
    std::string out;
    out.reserve(length / 3 * 4 + length / 45 + 2);
    // Takes whole groups only; one or two bytes left over would be dropped, which is why the
    // callers pad.
    for (size_t at = 0, group = 1; at + 3 <= length; at += 3, ++group) {
        AppendGroup(out, bytes + at);
        if (lineBreaks && group % kGroupsPerLine == 0) out += kCarriageReturn;
    }
    // Added even after a full line, so 45 bytes give 60 characters and two carriage returns, and
    // no bytes give a single one.
    if (lineBreaks) out += kCarriageReturn;
    return out;
}

// Calls take(b0, b1, b2) for every whole group of four encoded characters.
template <class Take>
void DecodeGroups(const AnsiString& text, Take take) {
    uint8_t quad[4];
    int filled = 0;
    for (const char c : text.str()) {
        // Skipped without touching filled, so a line break may also fall inside a group.
        if (c == 13 || c == 10) continue;
        quad[filled++] = kIndexes[static_cast<unsigned char>(c)];
        if (filled < 4) continue;
        filled = 0;
        // The casts cut off the high bits that belong to the byte before: 0, 16, 8, 3 give 1, 258
        // cut to 2, and 515 cut to 3.
        take(static_cast<uint8_t>(quad[0] << 2 | quad[1] >> 4),
             static_cast<uint8_t>(quad[1] << 4 | quad[2] >> 2),
             static_cast<uint8_t>(quad[2] << 6 | quad[3]));
    }
}

constexpr int kRotations[] = {1, 4, 2, 3, 0};
constexpr int kRotationCycle = sizeof(kRotations) / sizeof(kRotations[0]);

AnsiString RotateLowBits(const AnsiString& text, bool encode) {
    std::string s = text.str();
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 32) continue;
        // Decoding rotates by the rest of the full turn of 5, so 4 is undone by 1; the remainder
        // keeps 0 at 0 instead of 5. The position i also counts the skipped low codes, in both
        // directions.
        const int amount = encode ? kRotations[i % kRotationCycle] : (5 - kRotations[i % kRotationCycle]) % 5;
        const unsigned low = c & 31u;
        // 'A' at position 0 has low bits 1, rotated by 1 to 2, which gives 'B'; decoding rotates 2
        // by 4 back to 1. The top three bits stay, so a code from 32 up never drops below 32 and
        // the decoder skips the same characters.
        const unsigned rotated = ((low << amount) | (low >> (5 - amount))) & 31u;
        s[i] = static_cast<char>((c & ~31u) | rotated);
    }
    return AnsiString(std::move(s));
}

}  // namespace

void EncodeMIME(TMemoryStream* stream, AnsiString& text, bool lineBreaks) {
    const int32_t n = stream->GetSize();
    // Rounds up to a multiple of 3: a size of 4 becomes 4 + 3 - 1 = 6.
    if (n % 3 != 0) stream->SetSize(n + 3 - n % 3);
    stream->Seek(0, soFromBeginning);
    text = AnsiString(EncodeBytes(stream->Memory(), static_cast<size_t>(stream->GetSize()), lineBreaks));
}

void DecodeMIME(const AnsiString& text, TMemoryStream* stream) {
    stream->Clear();
    // Padding bytes are written like any others, so the stream's size is a multiple of 3 and may
    // exceed that of the data first encoded.
    DecodeGroups(text, [stream](uint8_t b0, uint8_t b1, uint8_t b2) {
        const uint8_t group[3] = {b0, b1, b2};
        stream->Write(group, 3);
    });
}

AnsiString EncodeMIMEStr(const AnsiString& s) {
    std::string padded = s.str();
    padded.resize((padded.size() + 2) / 3 * 3, '\0');
    return AnsiString(EncodeBytes(reinterpret_cast<const uint8_t*>(padded.data()), padded.size(), false));
}

AnsiString DecodeMIMEStr(const AnsiString& s) {
    std::string out;
    DecodeGroups(s, [&out](uint8_t b0, uint8_t b1, uint8_t b2) {
        for (uint8_t b : {b0, b1, b2}) {
            // Leaves this group only, and the next one is still decoded. This drops the zeros
            // EncodeMIMEStr pads with.
            if (b == 0) break;
            out += static_cast<char>(b);
        }
    });
    return AnsiString(out);
}

AnsiString CRPStringEncode(AnsiString s) { return RotateLowBits(s, true); }

AnsiString CRPStringDecode(AnsiString s) { return RotateLowBits(s, false); }
