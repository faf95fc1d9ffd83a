/*
 * Checks how typed values in a packet turn into text and numbers and back. An object's stored
 * type, not the caller, decides the byte layout: the tests first Put an object with a type and a
 * size, then write it through UpdateVarByTextValue or the << operator, and compare the raw bytes
 * from Get with the text and number read back. Failed conversions are told apart by lastError. The
 * later tests cover what has no plain layout: fixed-size texts, addresses, file bodies and
 * compressed values.
 */
#include "fpack_helpers.h"
#include "storage/texts/vformat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reads an object as text without a default; swap asks for the bytes to be taken in reverse order,
// as the big-endian tests need.
std::string Text(FPACK& packet, const char* name, bool swap = false) {
    return packet.GetStringValue(name, nullptr, swap).ToAnsiString().str();
}

TEST(FpackValues, NewNamesAreWrittenAsText) {
    auto packet = PacketOver("");
    (*packet)["n"] << AnsiString("12");
    EXPECT_EQ(packet->GetObjectRecByName("n")->type, QX::STRING);
    EXPECT_EQ(Get(*packet, "n"), "12");
    int n = 0;
    (*packet)["n"] >> n;
    EXPECT_EQ(n, 12);
    bool flag = false;
    (*packet)["n"] >> flag;
    EXPECT_TRUE(flag);

    (*packet)["half"] << 1.5L;
    EXPECT_EQ(Get(*packet, "half"), "1.5");
    // An object that already exists keeps its type, so the same 1.5 that became the text "1.5"
    // above is now stored as eight binary bytes, and reads back as text with six decimals.
    Put(*packet, "d", std::string(8, '\0'), QX::DOUBLE);
    (*packet)["d"] << 1.5L;
    EXPECT_EQ(packet->GetObjectRecByName("d")->size, 8);
    EXPECT_EQ(packet->GetFloatValue("d"), 1.5L);
    AnsiString text;
    (*packet)["d"] >> text;
    EXPECT_EQ(text, AnsiString("1.500000"));
}

// One row of the conversion table: an object of the given type and width receives the text, and
// its bytes, text and number are then compared.
struct TypedCase {
    int type;
    int width;            // bytes of the object before the write
    const char* in;       // text written
    std::string bytes;    // what is stored
    const char* out;      // text read back
    long double number;   // number read back
};

TEST(FpackValues, TypedObjectsConvertTextBothWays) {
    // Numbers are stored low byte first: "0x102" becomes 02 01 and reads as 258. Fixed-point
    // values are scaled by 65536, so 1.5 is 98304, or 0x00018000, stored as 00 80 01 00. A date
    // holds day, month and a two-byte year, 2024 being 0x07E8. A version keeps its decimal digits
    // as hex digits, minor part first: "2.15" is 15 02.
    const TypedCase cases[] = {
        {QX::INT8, 1, "-3", "\xFD", "-3", -3},
        {QX::UINT8, 1, "253", "\xFD", "253", 253},
        {QX::INT16, 2, "-2", "\xFE\xFF", "-2", -2},
        {QX::UINT16, 2, "0x102", "\x02\x01", "258", 258},
        {QX::INT32, 4, "$FFFFFFFF", "\xFF\xFF\xFF\xFF", "-1", -1},
        {QX::UINT32, 4, "4000000000", std::string("\0\x28\x6B\xEE", 4), "4000000000", 4000000000.0L},
        {QX::INT64, 8, "-5", "\xFB\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "-5", -5},
        {QX::UINT64, 8, "5", std::string("\x05\0\0\0\0\0\0\0", 8), "5", 5},
        {QX::FLOAT, 4, "0.5", std::string("\0\0\0\x3F", 4), "0.500000", 0.5L},
        {QX::LDOUBLE, 10, "2.5", std::string("\0\0\0\0\0\0\0\xA0\x00\x40", 10), "2.500000", 2.5L},
        {QX::FIXFLOAT, 4, "1.5", std::string("\0\x80\x01\0", 4), "1.500000", 1.5L},
        {QX::SFIXFLOAT, 4, "-1.5", std::string("\0\x80\xFE\xFF", 4), "-1.500000", -1.5L},
        {QX::DATE, 4, "07.03.2024", "\x07\x03\xE8\x07", "07.03.2024", 0},
        {QX::TIME, 3, "9:5", std::string("\x09\0\0", 3), "09:00:00", 0},
        {QX::TIME, 3, "23:59:58", "\x17\x3B\x3A", "23:59:58", 0},
        {QX::VERSION, 2, "2.15", "\x15\x02", "2.15", 2.15L},
        {QX::VERSION, 2, "3", std::string("\0\x03", 2), "3.0", 3},
        {QX::STRING, 0, "text", "text", "text", 0},
        {QX::RANGE, 1, "r", "", "", 0},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(QX::GetNameOfType(c.type).str() + " " + c.in);
        auto packet = PacketOver("");
        // The filler bytes only give the object its type and width; the update passes DEFAULTTYPE,
        // so the stored type decides the conversion.
        ASSERT_TRUE(Put(*packet, "v", std::string(static_cast<size_t>(c.width), 'x'), c.type));
        const bool written = packet->UpdateVarByTextValue("v", c.in, QX::DEFAULTTYPE, false, false);
        EXPECT_EQ(written, c.type != QX::RANGE);
        // RANGE has no conversion from text, so its update must be refused and there is nothing to
        // read back.
        if (!written) continue;
        EXPECT_EQ(Get(*packet, "v"), c.bytes);
        EXPECT_EQ(Text(*packet, "v"), c.out);
        EXPECT_EQ(packet->lastError, FPACK::kNoError);
        // Dates and times are compared as bytes and text only. A plain string takes part here and
        // reads as the number 0.
        if (c.type != QX::DATE && c.type != QX::TIME) {
            EXPECT_NEAR(static_cast<double>(packet->GetFloatValue("v")), static_cast<double>(c.number), 1e-9);
        }
    }
}

TEST(FpackValues, SwappedNumbersAreStoredBigEndian) {
    auto packet = PacketOver("");
    Put(*packet, "i", "xx", QX::INT16);
    ASSERT_TRUE(packet->UpdateVarByTextValue("i", "258", QX::DEFAULTTYPE, false, true));
    EXPECT_EQ(Get(*packet, "i"), "\x01\x02");
    EXPECT_EQ(Text(*packet, "i", true), "258");
    // Bytes 01 02 read without the swap are 0x0201, which is 513, so writer and reader must agree
    // on the flag.
    EXPECT_EQ(Text(*packet, "i", false), "513");
    Put(*packet, "v", "xx", QX::VERSION);
    ASSERT_TRUE(packet->UpdateVarByTextValue("v", "1.20", QX::DEFAULTTYPE, false, true));
    EXPECT_EQ(Get(*packet, "v"), "\x01\x20");
    Put(*packet, "f", "xxxx", QX::FIXFLOAT);
    ASSERT_TRUE(packet->UpdateVarByTextValue("f", "1", QX::DEFAULTTYPE, false, true));
    // The flag does not reorder a fixed-point value: 1 is 65536, and its bytes 00 00 01 00 are
    // still low byte first.
    EXPECT_EQ(Get(*packet, "f"), std::string("\0\0\x01\0", 4));
}

TEST(FpackValues, UntypedValuesTakeATypeFromTheirLength) {
    auto packet = PacketOver("");
    Put(*packet, "four", std::string("\x10\0\0\0", 4));
    // Reading four untyped bytes as text settles their type as INT32, but only in the entry held
    // in memory; the image opened next still says DEFAULTTYPE.
    EXPECT_EQ(Text(*packet, "four"), "16");
    EXPECT_EQ(packet->GetObjectRecByName("four")->type, QX::INT32);
    auto reopened = PacketOver(ImageOf(*packet));
    EXPECT_EQ(reopened->GetObjectRecByName("four")->type, QX::DEFAULTTYPE);
    Put(*packet, "x", "a");  // the next catalog write carries the new type
    EXPECT_EQ(PacketOver(ImageOf(*packet))->GetObjectRecByName("four")->type, QX::INT32);

    // Three bytes match no number type, so reads give an empty text or 0 with kNoTextForm, and the
    // update is refused. A missing name also reads as empty, but reports kNotFound.
    Put(*packet, "three", "abc");
    EXPECT_EQ(Text(*packet, "three"), "");
    EXPECT_EQ(packet->lastError, FPACK::kNoTextForm);
    EXPECT_EQ(packet->GetFloatValue("three"), 0);
    EXPECT_EQ(packet->lastError, FPACK::kNoTextForm);
    EXPECT_FALSE(packet->UpdateVarByTextValue("three", "1", QX::DEFAULTTYPE, false, false));
    EXPECT_EQ(Text(*packet, "missing"), "");
    EXPECT_EQ(packet->lastError, FPACK::kNotFound);
}

TEST(FpackValues, ShortValuesAndBadTextsGiveNothing) {
    auto packet = PacketOver("");
    // One byte is too short for an INT16, so nothing is read rather than a partial number.
    Put(*packet, "short", "x", QX::INT16);
    EXPECT_EQ(Text(*packet, "short"), "");
    EXPECT_EQ(packet->GetFloatValue("short"), 0);

    Put(*packet, "date", "\x07\x03\xE8\x07", QX::DATE);
    EXPECT_FALSE(packet->UpdateVarByTextValue("date", "1.2.24", QX::DEFAULTTYPE, false, false));
    // A refused text leaves the former value whole.
    EXPECT_EQ(Text(*packet, "date"), "07.03.2024");

    Put(*packet, "well", "\x01\0\0\xFF", QX::WELL);
    for (const char* bad : {"", "X0012", "no well"})
        EXPECT_FALSE(packet->UpdateVarByTextValue("well", bad, QX::DEFAULTTYPE, false, false)) << bad;
    EXPECT_EQ(Get(*packet, "well"), "\x01\0\0\xFF");
    // The expected number comes from the converter itself, so this checks that the packet agrees
    // with TextToWell, which returns 0 on success. The packet reads the value as unsigned, hence
    // the cast.
    int32_t expected = 0;
    ASSERT_EQ(TextToWell(&expected, "  00042"), 0);
    ASSERT_TRUE(packet->UpdateVarByTextValue("well", "  00042", QX::DEFAULTTYPE, false, false));
    EXPECT_EQ(packet->GetFloatValue("well"), static_cast<uint32_t>(expected));
    char text[8] = {};
    WellToText(static_cast<uint32_t>(expected), text);
    EXPECT_EQ(Text(*packet, "well"), text);
}

TEST(FpackValues, FixedSizeAndFilledTexts) {
    auto packet = PacketOver("");
    Put(*packet, "s", "abcdef", QX::STRING);
    // The fourth argument keeps the object's size: "xy" is padded with zero bytes to the former
    // six.
    ASSERT_TRUE(packet->UpdateVarByTextValue("s", "xy", QX::DEFAULTTYPE, true, false));
    EXPECT_EQ(Get(*packet, "s"), std::string("xy\0\0\0\0", 6));
    // This text is a command, not a value: it fills the object's present six bytes with code 65,
    // the letter A.
    ASSERT_TRUE(packet->UpdateVarByTextValue("s", "__Fill=65", QX::DEFAULTTYPE, false, false));
    EXPECT_EQ(Get(*packet, "s"), "AAAAAA");
    // A declared size takes precedence over the present size of six, so the ten characters are cut
    // to eight.
    packet->GetObjectRecByName("s")->declaredSize = 8;
    ASSERT_TRUE(packet->UpdateVarByTextValue("s", "0123456789", QX::DEFAULTTYPE, true, false));
    EXPECT_EQ(Get(*packet, "s"), "01234567");
    // A new name has no size to keep, so the text is stored at its own length.
    ASSERT_TRUE(packet->UpdateVarByTextValue("new", "fixed", QX::DEFAULTTYPE, true, false));
    EXPECT_EQ(Get(*packet, "new"), "fixed");

    // A null text deletes the object. Its entry stays in the catalog, marked deleted, and only the
    // lookup by name stops finding it.
    EXPECT_TRUE(packet->UpdateVarByTextValue("s", nullptr, QX::DEFAULTTYPE, false, false));
    EXPECT_EQ(packet->GetObjectRecByName("s"), nullptr);
    EXPECT_TRUE(packet->GetObjectRecByNum(-2)->IsDeleted());
}

TEST(FpackValues, AddressesLiveInTheCatalogEntry) {
    auto packet = PacketOver("");
    Put(*packet, "a", "", QX::ADDRESS);
    // An address is kept in the catalog entry instead of a body, and the update changes only the
    // entry in memory, so the image must stay the same byte for byte.
    const std::string before = ImageOf(*packet);
    ASSERT_TRUE(packet->UpdateVarByTextValue("a", "0x10", QX::DEFAULTTYPE, false, false));
    EXPECT_EQ(ImageOf(*packet), before);
    EXPECT_EQ(packet->GetObjectRecByName("a")->address, 16);
    EXPECT_EQ(Text(*packet, "a"), "16");
    // 16 is 0x00000010; with its four bytes reversed it is 0x10000000, or 268435456.
    EXPECT_EQ(Text(*packet, "a", true), "268435456");
    Put(*packet, "stop", "", QX::RESSTOP);
    EXPECT_TRUE(packet->UpdateVarByTextValue("stop", "1", QX::DEFAULTTYPE, false, false));
}

TEST(FpackValues, BodiesAndPackedBlobsHaveSummaryTexts) {
    auto packet = PacketOver("");
    Put(*packet, "body", "\x01\xAB", QX::DFILEBODY);
    EXPECT_EQ(Text(*packet, "body"), "0x01,0xAB");
    Put(*packet, "long", std::string(200, '\x0F'), QX::DFILEBODY);
    // The text stops after 128 of the 200 bytes. Each takes five characters, as in "0x0F,", and
    // the last has no comma: 639 in all.
    EXPECT_EQ(Text(*packet, "long").size(), 128u * 5 - 1);

    TCompressor compressor;
    compressor.packerNameSize = 10;
    TMEM source, blob;
    source.Set(300, 'q');
    const int length = compressor.PackMemory(source, blob, "zlib_best");
    ASSERT_GT(length, 0);
    Put(*packet, "blob", std::string(blob.data, static_cast<size_t>(length)), QX::DFILEBODYCOMPRESSED);
    // The summary counts the packed data without the 18 bytes of the blob that are not part of it.
    EXPECT_EQ(Text(*packet, "blob"),
              "Compressed body by zlib_best;original sz=300,packed sz=" + std::to_string(length - 18));
    // Both sizes fall short of those 18 bytes, so no summary can be made.
    for (const std::string& small : {std::string(14, 'b'), std::string(16, 'b')}) {
        Put(*packet, "small", small, QX::DFILEBODYCOMPRESSED);
        EXPECT_EQ(Text(*packet, "small"), "...error loaded...") << small.size();
        // Deleting and compacting lets the next round add "small" as a new object.
        packet->DeleteObject("small");
        packet->RemoveDeleted();
    }
}

TEST(FpackValues, BuffersAndCompressedTextsThroughTheOperators) {
    auto packet = PacketOver("");
    TMEM data;
    data.Set(3, 'm');
    (*packet)["raw"] << data;
    TMEM back;
    (*packet)["raw"] >> back;
    EXPECT_EQ(std::string(back.data, static_cast<size_t>(back.size)), "mmm");
    // Reading a name that does not exist must leave the caller's buffer as it was.
    TMEM untouched;
    untouched.Set(2, 'u');
    (*packet)["none"] >> untouched;
    EXPECT_EQ(untouched.size, 2);

    const std::string longText(3000, 'c');
    packet->operator[]("packed").UpdateCompressed(qx(longText.c_str()), "zlib_fast");
    const ONEOBJECTDESCRIPTOR* entry = packet->GetObjectRecByName("packed");
    EXPECT_EQ(std::string(entry->packer), "zlib_fast");
    // The entry records the length before packing, and >> unpacks without being told the packer.
    EXPECT_EQ(entry->size, 3000);
    qx read;
    (*packet)["packed"] >> read;
    EXPECT_EQ(read.ToAnsiString().str(), longText);
}

}  // namespace
