/*
 * Pins down the byte layout of a packet image and the checks made when one is opened. An image is
 * a 338-byte header, then the bodies one after another, then a catalog of 121 bytes per entry
 * whose position the header holds. The tests build an image through FPACK and read it at fixed
 * offsets with Fields, or damage it and open it again. The offsets are written out as numbers, so
 * a change of layout shows up here even if writing and reading change together.
 */
#include "fpack_helpers.h"
#include "storage/packed/checksum.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// The identifier fills bytes 0 to 79, the object count is at 80 and the catalog offset at 84, and
// 250 zero bytes bring the header to 80 + 4 + 4 + 250 = 338. With no entries the catalog offset
// still points just past the header.
TEST(FpackFormat, NewImageIsAHeaderWithAnEmptyCatalog) {
    auto packet = PacketOver("");
    const std::string image = ImageOf(*packet);
    ASSERT_EQ(image.size(), 338u);
    EXPECT_EQ(image.substr(0, 5), std::string("TOLV\0", 5));
    EXPECT_EQ(image.substr(5, 75), std::string(75, '\0'));
    EXPECT_EQ(Fields(image, 0).I32(80), 0);
    EXPECT_EQ(Fields(image, 0).I32(84), 338);
    EXPECT_EQ(image.substr(88), std::string(250, '\0'));
}

TEST(FpackFormat, TwoAddsLayBodiesFromTheHeaderAndTheCatalogAfterThem) {
    auto packet = PacketOver("", "APP");
    const std::string first = "first body", second = std::string(3000, 'z');
    ASSERT_TRUE(packet->AddObject("one", first.data(), 10, QX::STRING, ""));
    ASSERT_TRUE(packet->AddObject("two", second.data(), 3000, QX::DFILEBODY, "zlib_best"));
    ONEOBJECTDESCRIPTOR* two = packet->GetObjectRecByName("two");
    ASSERT_NE(two, nullptr);
    // These changes are made in memory only; adding "three" below writes the catalog again, and
    // that carries them into the image.
    two->attribute = 9;
    two->address = 0x1122334455667788;
    two->declaredSize = -5;
    two->readOnly = 1;
    const int32_t packed = two->storedSize;
    packet->pocket = -3;
    ASSERT_TRUE(packet->AddObject("three", "", 0, -1, "an_unknown_packer"));

    const std::string image = ImageOf(*packet);
    ASSERT_LT(packed, 3000);
    const size_t catalog = 338 + 10 + packed;
    ASSERT_EQ(image.size(), catalog + 3 * 121);
    EXPECT_EQ(image.substr(0, 4), std::string("APP\0", 4));
    EXPECT_EQ(Fields(image, 0).I32(80), 3);
    EXPECT_EQ(Fields(image, 0).I32(84), static_cast<int32_t>(catalog));
    EXPECT_EQ(image.substr(338, 10), first);

    // Offsets within an entry: 0 body offset, 4 name in 64 bytes, 68 checksum, 72 size, 76 stored
    // size, 80 packer name in 12 bytes, 92 type, 94 read-only flag, 95 attribute, 96 address, 104
    // declared size, 112 pocket.
    const RecordReader e1 = Fields(image, catalog);
    EXPECT_EQ(e1.I32(0), 338);
    EXPECT_EQ(image.substr(catalog + 4, 64), std::string("one") + std::string(61, '\0'));
    EXPECT_EQ(e1.I32(68), static_cast<int16_t>(CRC16(reinterpret_cast<const unsigned char*>(first.data()), 10)));
    EXPECT_EQ(e1.I32(72), 10);
    EXPECT_EQ(e1.I32(76), 10);
    EXPECT_EQ(image.substr(catalog + 80, 12), std::string(12, '\0'));
    EXPECT_EQ(e1.U16(92), QX::STRING);
    EXPECT_EQ(image.substr(catalog + 94, 2), std::string(2, '\0'));
    EXPECT_EQ(image.substr(catalog + 96, 8), std::string(8, '\xFF'));
    EXPECT_EQ(image.substr(catalog + 104, 17), std::string(17, '\0'));

    const RecordReader e2 = Fields(image, catalog + 121);
    EXPECT_EQ(e2.I32(0), 348);
    EXPECT_EQ(e2.I32(72), 3000);
    EXPECT_EQ(e2.I32(76), packed);
    EXPECT_EQ(image.substr(catalog + 121 + 80, 12), std::string("zlib_best") + std::string(3, '\0'));
    EXPECT_EQ(e2.U16(92), QX::DFILEBODY);
    EXPECT_EQ(image.substr(catalog + 121 + 94, 2), "\x01\x09");
    EXPECT_EQ(e2.U32(96), 0x55667788u);
    EXPECT_EQ(e2.U32(100), 0x11223344u);
    // The declared size takes 64 bits: the low half holds -5 and the high half is all ones, which
    // reads as -1.
    EXPECT_EQ(e2.I32(104), -5);
    EXPECT_EQ(e2.I32(108), -1);

    // An empty value, untyped, in pocket -3, its packer name too long to keep.
    const RecordReader e3 = Fields(image, catalog + 242);
    // An empty value still gets an offset, the place where its body would start, which here is the
    // start of the catalog.
    EXPECT_EQ(e3.I32(0), static_cast<int32_t>(catalog));
    EXPECT_EQ(e3.I32(68), -1);  // CRC of nothing: 0xFFFF
    EXPECT_EQ(e3.I32(76), 0);
    EXPECT_EQ(image[catalog + 242 + 80], '\0');
    EXPECT_EQ(e3.U16(92), 0xFFFF);
    EXPECT_EQ(static_cast<int16_t>(e3.U16(112)), -3);

    auto reopened = PacketOver(image, "APP");
    EXPECT_EQ(reopened->ObjectCount(), 3);
    EXPECT_EQ(Get(*reopened, "one"), first);
    EXPECT_EQ(Get(*reopened, "two"), second);
    EXPECT_EQ(reopened->GetObjectRecByName("two")->address, 0x1122334455667788);
}

TEST(FpackFormat, NamesOfSixtyThreeCharactersFit) {
    MessageLog log;
    auto packet = PacketOver("", nullptr, &log);
    // The name field has 64 bytes and one is needed for the closing zero, so 63 is the limit. A
    // longer name is refused before anything is written.
    const std::string fits(63, 'n'), tooLong(64, 'n');
    EXPECT_TRUE(Put(*packet, fits, "v"));
    const std::string before = ImageOf(*packet);
    EXPECT_FALSE(Put(*packet, tooLong, "v"));
    EXPECT_EQ(packet->lastError, FPACK::kNameTooLong);
    EXPECT_EQ(ImageOf(*packet), before);
    EXPECT_EQ(packet->ObjectCount(), 1);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0].substr(0, 10), "[SetName]:");
    EXPECT_EQ(Get(*PacketOver(before), fits), "v");
}

TEST(FpackFormat, ChecksumsAreSignExtendedFromSixteenBits) {
    for (int c = 0; c < 256; ++c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const uint16_t crc = CRC16(&byte, 1);
        // A CRC of 0x8000 or more comes out negative, for instance 0xFFFF as 0xFFFF - 0x10000 =
        // -1.
        const int64_t expected = crc >= 0x8000 ? static_cast<int64_t>(crc) - 0x10000 : crc;
        ASSERT_EQ(FPACK::GenerateCheckSum(&byte, 1), expected) << c;
    }
    EXPECT_EQ(FPACK::GenerateCheckSum("123456789", 9), 0x4B37);
    // The length that counts is capped at 65535. A length cut to 16 bits would instead cover 70000
    // - 65536 = 4464 bytes.
    const std::string big(70000, 'q');
    EXPECT_EQ(FPACK::GenerateCheckSum(big.data(), 70000), FPACK::GenerateCheckSum(big.data(), 65535));
}

TEST(FpackFormat, IdsAndObjectCountsDecideWhetherAnImageOpens) {
    auto packet = PacketOver("", "MINE");
    Put(*packet, "a", "1");
    const std::string image = ImageOf(*packet);
    EXPECT_EQ(PacketOver(image, "MINE")->ObjectCount(), 1);
    EXPECT_EQ(PacketOver(image)->ObjectCount(), 1);
    // A mere prefix of the stored id does not match it, while opening without an id accepts the
    // image.
    auto other = PacketOver(image, "MIN");
    EXPECT_EQ(other->ObjectCount(), 0);
    EXPECT_EQ(Get(*other, "a"), "<missing>");

    std::string many = ImageOf(*PacketOver(""));
    PutI32At(many, 80, 10001);
    MessageLog log;
    // Built by hand because PacketOver drops the result of Open, which is checked here. The count
    // of 10001 is one above the bound.
    auto refused = std::make_unique<FPACK>(FPACK::kMemoryMode);
    refused->messageSink = &log;
    refused->memoryFile.Write(many.data(), static_cast<uint32_t>(many.size()), 1);
    EXPECT_FALSE(refused->Open("x", nullptr, FPACK::kDefaultMaxObjects, true));
    EXPECT_EQ(log.texts.size(), 2u);
}

// Damaged images: each is refused whole when it is opened, and the packet is left empty.
TEST(FpackFormat, DamagedImagesAreRefusedWhenOpened) {
    auto packet = PacketOver("");
    Put(*packet, "a", "alpha");
    Put(*packet, "b", std::string(500, 'b'), -1, "zlib_fast");
    const std::string good = ImageOf(*packet);
    const size_t catalog = static_cast<size_t>(Fields(good, 0).I32(84));
    const size_t second = catalog + 121;

    struct Damage { const char* what; std::function<void(std::string&)> apply; };
    // Each case breaks one rule in a copy of the good image, whose entry "a" has a plain body of 5
    // bytes and whose catalog has 2 entries. A count of 3 needs 363 bytes where 242 are left; a
    // body moved to 2 bytes before the catalog ends 3 bytes inside it; a size of 6 does not fit a
    // plain body of 5.
    const Damage damages[] = {
        {"short header", [](std::string& s) { s.resize(200); }},
        {"truncated catalog", [](std::string& s) { s.resize(s.size() - 1); }},
        {"negative count", [](std::string& s) { PutI32At(s, 80, -1); }},
        {"count past the end", [](std::string& s) { PutI32At(s, 80, 3); }},
        {"catalog inside the header", [](std::string& s) { PutI32At(s, 84, 100); }},
        {"catalog offset negative", [](std::string& s) { PutI32At(s, 84, -2000000000); }},
        {"body in the header", [=](std::string& s) { PutI32At(s, catalog, 0); }},
        {"body past the catalog", [=](std::string& s) { PutI32At(s, catalog, static_cast<int32_t>(catalog) - 2); }},
        {"negative size", [=](std::string& s) { PutI32At(s, catalog + 72, -1); }},
        {"negative stored size", [=](std::string& s) { PutI32At(s, catalog + 76, -1); }},
        {"plain size over its body", [=](std::string& s) { PutI32At(s, catalog + 72, 6); }},
        {"stored size past the catalog", [=](std::string& s) { PutI32At(s, second + 76, 0x7FFFFFFF); }},
        {"packed size beyond any inflation", [=](std::string& s) { PutI32At(s, second + 72, 0x7FFFFFFF); }},
        {"deleted size beyond any inflation", [=](std::string& s) {
             // The deletion mark sits in the packer name field. A deleted entry still has its
             // sizes checked.
             s.replace(second + 80, 8, std::string("DELETED\0", 8));
             PutI32At(s, second + 72, 0x7FFFFFFF);
         }},
    };
    for (const Damage& d : damages) {
        std::string image = good;
        d.apply(image);
        MessageLog log;
        auto damaged = PacketOver(image, nullptr, &log);
        EXPECT_EQ(damaged->ObjectCount(), 0) << d.what;
        EXPECT_TRUE(damaged->catalog.empty()) << d.what;
        EXPECT_FALSE(log.texts.empty()) << d.what;
        // The short header and the negative count leave lastError at kNoError; the other cases set
        // kReadFailed.
        const bool headerRead = image.size() >= 338 && Fields(image, 0).I32(80) >= 0;
        EXPECT_EQ(damaged->lastError, headerRead ? FPACK::kReadFailed : FPACK::kNoError) << d.what;
        EXPECT_EQ(Get(*damaged, "a"), "<missing>") << d.what;
    }
    // Inside the limits the same image opens.
    EXPECT_EQ(Get(*PacketOver(good), "b"), std::string(500, 'b'));
}

TEST(FpackFormat, DiskPacketCreatesAMissingFileAndKeepsWhatItWrote) {
    testing_support::TempDir dir;
    const std::string path = dir.file("store.pak");
    {
        FPACK packet(path.c_str(), nullptr, FPACK::kDiskMode);
        EXPECT_EQ(std::filesystem::file_size(path), 338u);
        EXPECT_TRUE(Put(packet, "k", "value", QX::STRING));
    }
    FPACK again(path.c_str(), "TOLV", FPACK::kDiskMode);
    EXPECT_EQ(Get(again, "k"), "value");
    // One header, 5 bytes of value and one catalog entry make 464 bytes; reopening adds nothing.
    EXPECT_EQ(std::filesystem::file_size(path), 338u + 5 + 121);
}

}  // namespace
