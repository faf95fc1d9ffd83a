/*
 * Checks a 16-bit checksum and two reversible text codings: one that writes three bytes as four
 * characters, and one that changes characters in place. The first exists for streams and for
 * strings, and both forms fill the last group, so what decoding returns depends on how each treats
 * the padding. The tests rely on lengths, line shapes and round trips, not on particular encoded
 * characters.
 */
#include "storage/packed/checksum.h"
#include "storage/texts/text_codecs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint16_t Crc(const std::string& s) {
    return CRC16(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

TEST(Crc16, CheckValues) {
    EXPECT_EQ(Crc("123456789"), 0x4B37);
    EXPECT_EQ(Crc("abc"), 0x5749);
    // No bytes leave the starting value as it is, which also shows that the result is not inverted
    // at the end.
    EXPECT_EQ(Crc(""), 0xFFFF);
}

std::string StreamBytes(const TMemoryStream& stream) {
    // The length is passed along because the data may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

TEST(MimeText, StreamIsPaddedAndDecodesWithPadding) {
    TMemoryStream stream;
    stream.Write("\x01\x02\xFF\x80", 4);
    AnsiString text;
    EncodeMIME(&stream, text, false);
    // The encoder pads the caller's own stream with zeros to whole groups of three, here from 4 to
    // 6 bytes, and rewinds it; 6 bytes give 8 characters. The text does not record the true
    // length, so decoding returns the two zeros as well.
    EXPECT_EQ(stream.GetSize(), 6);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(text.Length(), 8);

    TMemoryStream back;
    back.Write("old", 3);
    DecodeMIME(text, &back);
    EXPECT_EQ(StreamBytes(back), std::string("\x01\x02\xFF\x80\0\0", 6));
}

TEST(MimeText, LineBreaksEveryFifteenGroupsAndAtTheEnd) {
    struct Case { int bytes; std::string shape; };  // shape: 'x' a character, 'r' a return
    // 45 bytes are 15 groups or 60 characters, a full line, so its own return is followed by the
    // closing one. All sizes are multiples of three, which lets the decoded bytes be compared
    // without padding.
    const Case cases[] = {
        {45, std::string(60, 'x') + "rr"},
        {48, std::string(60, 'x') + "r" + std::string(4, 'x') + "r"},
        {0, "r"},
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        for (int i = 0; i < c.bytes; ++i) stream.Write(&i, 1);
        AnsiString text;
        EncodeMIME(&stream, text, true);
        std::string shape;
        for (char ch : text.str()) shape += ch == 13 ? 'r' : 'x';
        EXPECT_EQ(shape, c.shape) << c.bytes;

        TMemoryStream back;
        DecodeMIME(text, &back);
        EXPECT_EQ(StreamBytes(back), StreamBytes(stream)) << c.bytes;
    }
}

TEST(MimeText, TextsRoundTripWhateverTheirLengthAndLineBreaks) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    // 37 leaves remainder 1 when divided by 3, so successive lengths run through all three
    // fillings of the last group. Zero is left out of the characters because strings are padded
    // with it.
    for (size_t length = 0; length <= all.size(); length += 37) {
        const AnsiString s(all.substr(0, length));
        const AnsiString encoded = EncodeMIMEStr(s);
        EXPECT_EQ(encoded.Length() % 4, 0);
        EXPECT_EQ(DecodeMIMEStr(encoded), s) << length;
        std::string broken = encoded.str();
        // The break can fall inside a group: 37 characters encode to 52, and position 26 is two
        // characters into one. The decoder therefore has to skip breaks before it counts off
        // fours.
        broken.insert(broken.size() / 2, "\r\n");
        broken.insert(0, "\n");
        EXPECT_EQ(DecodeMIMEStr(AnsiString(broken)), s) << length;
    }
    EXPECT_EQ(DecodeMIMEStr(EncodeMIMEStr("abcd") + "xy"), AnsiString("abcd"));
}

TEST(MimeText, TextFormsPadToWholeGroupsAndDropAShortGroup) {
    const struct {
        const char* text;
        int encodedLength;
    } cases[] = {{"", 0}, {"a", 4}, {"abc", 4}, {"abcd", 8}};
    for (const auto& c : cases) EXPECT_EQ(EncodeMIMEStr(AnsiString(c.text)).Length(), c.encodedLength) << c.text;
    EXPECT_EQ(DecodeMIMEStr(AnsiString("abc")).Length(), 0);
    // A zero byte ends its own group's contribution only.
    const std::string withZero("ab\0cdef", 7);
    // The groups are "ab" with the zero, "cde" and "f" with padding. The zero is lost but the
    // groups behind it are still decoded.
    EXPECT_EQ(DecodeMIMEStr(EncodeMIMEStr(AnsiString(withZero))), AnsiString("abcdef"));
}

TEST(CrpText, DecodeUndoesEncodeAndControlsStay) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const AnsiString s(all + "\t\r\nline");
    const AnsiString encoded = CRPStringEncode(s);
    EXPECT_NE(encoded, s);
    EXPECT_EQ(CRPStringDecode(encoded), s);
    const std::string& plain = s.str();
    const std::string& coded = encoded.str();
    // Codes below 32 stay as they are, and the others keep their upper three bits. A coded
    // character therefore never turns into a control character, and line breaks stay where they
    // were.
    for (size_t i = 0; i < plain.size(); ++i) {
        if (static_cast<unsigned char>(plain[i]) < 32) EXPECT_EQ(coded[i], plain[i]) << i;
        else EXPECT_EQ(coded[i] & 0xE0, plain[i] & 0xE0) << i;
    }
}

}  // namespace
