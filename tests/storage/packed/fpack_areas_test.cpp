/*
 * Tests how a packet lays out the objects named in its sequence text as a memory image.
 * GenerateAreas works by mode: 0 plans address ranges in a holder, 1 copies bytes into the ranges
 * planned before, and 2 writes a flat buffer together with an index of fixed-size records. Filling
 * therefore depends on an earlier planning pass with the same holder and base. The remaining tests
 * cover parsing sequence items and reporting objects that have no planned memory.
 */
#include "fpack_helpers.h"
#include "platform/win/windows/message_box.h"
#include "storage/memory/range_holder.h"

#include <gtest/gtest.h>

namespace {

// Objects a (3 bytes) and b (2 bytes), and a virtual object v with its own address.
std::unique_ptr<FPACK> ImagePacket(const std::string& sequence) {
    auto packet = PacketOver("");
    Put(*packet, "a", "ABC");
    Put(*packet, "b", "de");
    Put(*packet, "v", "", QX::ADDRESS);
    ONEOBJECTDESCRIPTOR* v = packet->GetObjectRecByName("v");
    v->address = 0x2000;
    v->declaredSize = 64;
    v->attribute = 7;
    packet->sequenceText = sequence;
    packet->indexStructure = "name4,type2,addr4,size4,attr1,misc9";
    return packet;
}

TEST(MemoryImages, PlanningThenFillingLaysObjectsFromTheBase) {
    auto packet = ImagePacket("a,$$skip:(0,4),b,$$fill:(90,2)");
    TRangeHolder holder;
    packet->GenerateAreas(holder, nullptr, 0, nullptr, 0, 0, 4096);
    EXPECT_EQ(holder.count, 2);
    // From 4096, a takes 3 bytes and the skip moves on by 4 without a range, so b starts at 4103.
    // Its 2 bytes and the 2 fill bytes make one range of 4.
    EXPECT_EQ(holder.ranges[0].start, 4096u);
    EXPECT_EQ(holder.ranges[0].length, 3u);
    EXPECT_EQ(holder.ranges[1].start, 4103u);
    EXPECT_EQ(holder.ranges[1].length, 4u);  // b and the fill touch and merge
    packet->GenerateAreas(holder, nullptr, 0, nullptr, 0, 1, 4096);
    EXPECT_EQ(std::string(holder.GetMemoryOf(4096, 3), 3), "ABC");
    EXPECT_EQ(std::string(holder.GetMemoryOf(4103, 4), 4), "deZZ");
}

TEST(MemoryImages, FlatBufferAndIndexStopAtTheirSizes) {
    auto packet = ImagePacket("a:(1,100),$$fill:(33,2),b,missing,v");
    // The call is told of 5 bytes; the sixth is a guard that must stay a dot.
    std::string data(6, '.');
    std::string index(15 * 3, '#');
    TRangeHolder unused;
    packet->GenerateAreas(unused, data.data(), 5, index.data(), 15 * 3, 2, 0x100);
    EXPECT_EQ(data, "BC!!d.");  // a from its byte 1; b cut at the buffer's end

    char binary[32];
    // Five fields take 10 bytes, two each, and the unknown misc9 is dropped. With room for 5 bytes
    // only two whole fields fit, hence 4.
    EXPECT_EQ(FPACK::ConvertTextIndexStructureToBinary(binary, sizeof binary, packet->indexStructure.c_str()), 10);
    EXPECT_EQ(FPACK::ConvertBinaryIndexStructureToText(binary).str(), "name4,type2,addr4,size4,attr1");
    EXPECT_EQ(FPACK::ConvertTextIndexStructureToBinary(binary, 5, "name4,type2,addr4"), 4);
    // Converts the full structure again, since the short call left just two fields and the records
    // below are decoded with it.
    EXPECT_EQ(FPACK::ConvertTextIndexStructureToBinary(binary, sizeof binary, packet->indexStructure.c_str()), 10);
    struct Record {
        std::string name;
        int type;
        unsigned address, size;
        unsigned char attribute;
    };
    // Fill bytes and the missing object get no record. The entry for b keeps its full size 2
    // although the buffer took one byte, and v reports its own address and declared size.
    const Record expected[] = {{"a", -1, 0x100, 2, 0}, {"b", -1, 0x104, 2, 0}, {"v", QX::ADDRESS, 0x2000, 64, 7}};
    int at = 0;
    for (const Record& r : expected) {
        TMEM name;
        int type = 0, length = 0;
        unsigned address = 0, size = 0;
        unsigned char attribute = 0;
        FPACK::ExtractObjectDescription(index.data() + at, binary, &name, &type, &address, &size, &attribute, length);
        EXPECT_EQ(length, 15);
        EXPECT_STREQ(name.data, r.name.c_str());
        EXPECT_EQ(type, r.type);
        EXPECT_EQ(address, r.address);
        EXPECT_EQ(size, r.size);
        EXPECT_EQ(attribute, r.attribute);
        at += length;
    }
    // A record that does not fit is not written.
    std::string small(20, '#');
    packet->GenerateAreas(unused, nullptr, 0, small.data(), 20, 2, 0);
    EXPECT_EQ(small.substr(15), "#####");
}

TEST(MemoryImages, SequenceItemsParse) {
    auto packet = ImagePacket("");
    char name[8];
    int64_t offset = -1, length = -1;
    int consumed = 0;
    packet->ParseSequenceObject("cfg:(16,32),x", name, sizeof name, &offset, &length, &consumed);
    EXPECT_STREQ(name, "cfg");
    EXPECT_EQ(offset, 16);
    EXPECT_EQ(length, 32);
    // The count includes the comma after the item, 11 + 1, so the next item starts right there.
    EXPECT_EQ(consumed, 12);
    packet->ParseSequenceObject("a", name, sizeof name, &offset, &length, &consumed);
    // Without a range the item covers the whole object, here the 3 bytes of a.
    EXPECT_EQ(length, 3);
    EXPECT_EQ(offset, 0);
    packet->ParseSequenceObject("averyveryverylongname:(1", name, sizeof name, &offset, &length, &consumed);
    // The name is cut to 7 characters plus the terminator, while parsing goes on to the offset
    // even without a closing bracket.
    EXPECT_STREQ(name, "averyve");
    EXPECT_EQ(offset, 1);
}

TEST(MemoryImages, ObjectWithoutPlannedMemoryIsReported) {
    MessageBoxScript script;
    auto packet = ImagePacket("a,b");
    TRangeHolder holder;
    packet->GenerateAreas(holder, nullptr, 0, nullptr, 0, 1, 0);
    ASSERT_EQ(script.Shown().size(), 2u);
    // The position still advances past an object that could not be placed: b is reported at 3,
    // right after the 3 bytes of a.
    EXPECT_EQ(script.Shown()[1].text.substr(script.Shown()[1].text.size() - 9), ": 3,len=2");
}

}  // namespace
