/*
 * Checks how a packet divides its objects among pockets. The current pocket is state the packet
 * carries from call to call: it decides which pocket a new object is put in and which objects a
 * lookup by name can see, so each check depends on the SetPocket before it. Some tests also take
 * the packet's bytes with ImageOf and open them again through PacketOver, to show that the pocket
 * list survives in the image.
 */
#include "fpack_helpers.h"
#include "storage/packed/checksum.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FpackPockets, SelectingAndCreatingPockets) {
    auto packet = PacketOver("");
    EXPECT_FALSE(packet->SetPocket("absent", 5, false, false));
    EXPECT_EQ(packet->pocket, 0);

    EXPECT_TRUE(packet->SetPocket("a", 5, true, true));
    EXPECT_EQ(packet->pocket, 5);
    EXPECT_TRUE(Put(*packet, "x", "in a"));
    EXPECT_TRUE(packet->SetPocket("", 5, false, false));  // by id
    EXPECT_EQ(Get(*packet, "x"), "in a");

    // An id of -1 asks for one made from the name: the CRC16 of its nine bytes, read as a signed
    // 16-bit number. Asking again finds the same pocket, so the count stays at 2.
    const uint16_t crc = CRC16(reinterpret_cast<const unsigned char*>("generated"), 9);
    EXPECT_TRUE(packet->SetPocket("generated", -1, true, true));
    EXPECT_EQ(packet->pocket, static_cast<int16_t>(crc));
    EXPECT_TRUE(packet->SetPocket("generated", -1, true, true));
    EXPECT_EQ(packet->pockets.GetCount(), 2);
    EXPECT_EQ(FPACK::GenerateIndividualCode(""), -1);

    EXPECT_TRUE(packet->SetPocket(nullptr, 0, false, false));
    EXPECT_EQ(packet->pocket, 0);
    EXPECT_EQ(Get(*packet, "x"), "<missing>");
    EXPECT_TRUE(Put(*packet, "x", "in default"));
    // "x" now exists in pockets 5 and 0, and a search across pockets has to choose one.
    EXPECT_TRUE(packet->SetPocket("", -2, false, false));
    EXPECT_EQ(Get(*packet, "x"), "in a");  // the first in catalog order
    packet->pocket = FPACK::kNoPocket;
    EXPECT_EQ(packet->GetNumObjectByName("x"), -1);
}

TEST(FpackPockets, ObjectAddedWithAllPocketsIsSeenOnlyThen) {
    auto packet = PacketOver("");
    packet->SetPocket("", FPACK::kAllPockets, false, false);
    ASSERT_TRUE(Put(*packet, "wide", "w"));
    EXPECT_EQ(packet->GetObjectRecByName("wide")->pocket, -2);
    packet->SetPocket(nullptr, 0, false, false);
    EXPECT_EQ(packet->GetObjectRecByName("wide"), nullptr);
}

TEST(FpackPockets, ListIsStoredInTheFileAndLoadedOnOpen) {
    auto packet = PacketOver("");
    packet->SetPocket("a", 5, true, true);
    Put(*packet, "x", "five");
    packet->SetPocket("b", -3, true, true);
    EXPECT_EQ(packet->pocket, -3);  // saving went through pocket 0 and came back
    EXPECT_EQ(std::string(packet->GetPocketsString().c_str()), "a\n5\rb\n-3\r");
    // The list is itself an object in pocket 0, so that pocket must be current before Get can find
    // it.
    packet->SetPocket(nullptr, 0, false, false);
    EXPECT_EQ(Get(*packet, FPACK::kPocketsInfoName), "a\n5\rb\n-3\r");
    EXPECT_EQ(packet->GetObjectRecByName(FPACK::kPocketsInfoName)->type, QX::STRING);

    auto reopened = PacketOver(ImageOf(*packet));
    EXPECT_EQ(reopened->pocket, 0);
    ASSERT_EQ(reopened->pockets.GetCount(), 2);
    EXPECT_TRUE(reopened->SetPocket("", 5, false, false));
    EXPECT_EQ(Get(*reopened, "x"), "five");
    EXPECT_TRUE(reopened->SetPocket("", -3, false, false));
}

TEST(FpackPockets, MoreThanFiveHundredTwelvePocketsLoadWithoutThrowing) {
    auto packet = PacketOver("");
    std::string list;
    // Writes the list object directly, in its stored form of name, newline, id, carriage return:
    // "p1\n1\r" for the first.
    for (int i = 1; i <= 600; ++i) list += "p" + std::to_string(i) + "\n" + std::to_string(i) + "\r";
    ASSERT_TRUE(Put(*packet, FPACK::kPocketsInfoName, list, QX::STRING));
    std::unique_ptr<FPACK> reopened;
    ASSERT_NO_THROW(reopened = PacketOver(ImageOf(*packet)));
    EXPECT_EQ(reopened->pockets.GetCount(), 600);
    EXPECT_TRUE(reopened->SetPocket("p600", 0, false, false));
    EXPECT_TRUE(reopened->SetPocket("", 600, false, false));
    EXPECT_EQ(reopened->pocket, 600);
}

}  // namespace
