/*
 * Follows single objects through their life in a packet: stored, rewritten, moved, read, deleted
 * and compacted, and what remains when the storer fails. Several tests fill a memory packet with
 * Put and then open a second one over its image, since the catalog in memory can differ from what
 * was written. Calls report failure by returning false, and the tests look for the reason in
 * lastError. The last tests start from FaultyPacket and compare the image after a failed call with
 * the one saved before it.
 */
#include "storage/files/faulty_file.h"
#include "fpack_helpers.h"

#include <gtest/gtest.h>

namespace {

// The first body of "a" has 10 bytes. A 3-byte value fits there, so index 0, offset 338 and the
// stored size of 10 stay, only the size drops to 3, and the rest of the room is filled with zeros.
TEST(FpackObjects, ShorterValueIsRewrittenInPlaceAndLongerOneMoves) {
    auto packet = PacketOver("");
    ASSERT_TRUE(Put(*packet, "a", "0123456789"));
    ASSERT_TRUE(Put(*packet, "b", "bee"));
    ASSERT_TRUE(Put(*packet, "a", "xyz"));
    const ONEOBJECTDESCRIPTOR* a = packet->GetObjectRecByName("a");
    EXPECT_EQ(packet->GetNumObjectByName("a"), 0);
    EXPECT_EQ(a->bodyOffset, 338);
    EXPECT_EQ(a->size, 3);
    EXPECT_EQ(a->storedSize, 10);
    bool checkOk = false;
    EXPECT_EQ(Get(*packet, "a", &checkOk), "xyz");
    EXPECT_TRUE(checkOk);
    EXPECT_EQ(ImageOf(*packet).substr(338, 10), std::string("xyz\0\0\0\0\0\0\0", 10));

    ONEOBJECTDESCRIPTOR* entry = packet->GetObjectRecByName("a");
    entry->attribute = 4;
    entry->address = 77;
    entry->declaredSize = 12;
    // 40 bytes do not fit into 10, so "a" gets a new entry at the end and "b" moves up to index 0.
    // The attribute, address and declared size have to follow "a" into that entry, which is looked
    // up again because the old pointer belongs to the entry before the move.
    ASSERT_TRUE(Put(*packet, "a", std::string(40, 'L')));
    EXPECT_EQ(packet->GetNumObjectByName("a"), 1);
    EXPECT_EQ(packet->lastIndex, 1);
    entry = packet->GetObjectRecByName("a");
    EXPECT_EQ(entry->attribute, 4);
    EXPECT_EQ(entry->address, 77);
    EXPECT_EQ(entry->declaredSize, 12);

    const std::string image = ImageOf(*packet);
    // The 10 bytes of the old body are gone as well: 338 + 3 + 40 + 242 = 623.
    EXPECT_EQ(image.size(), 338u + 3 + 40 + 2 * 121);
    auto reopened = PacketOver(image);
    EXPECT_EQ(Get(*reopened, "b"), "bee");
    EXPECT_EQ(Get(*reopened, "a", &checkOk), std::string(40, 'L'));
    EXPECT_TRUE(checkOk);
    EXPECT_EQ(reopened->GetObjectRecByName("a")->address, 77);
}

TEST(FpackObjects, TypesAndReadOnlyGuardUpdates) {
    MessageLog log;
    auto packet = PacketOver("", nullptr, &log);
    ASSERT_TRUE(Put(*packet, "n", "abcd", QX::INT32));
    // A live object keeps its type: another type is refused, while -1 leaves the type open and
    // INT32 stays.
    EXPECT_FALSE(Put(*packet, "n", "abcdabcd", QX::DOUBLE));
    EXPECT_EQ(packet->lastError, FPACK::kTypeMismatch);
    EXPECT_TRUE(Put(*packet, "n", "wxyz", -1));
    EXPECT_EQ(packet->GetObjectRecByName("n")->type, QX::INT32);
    EXPECT_EQ(packet->lastError, FPACK::kNoError);

    packet->GetObjectRecByName("n")->readOnly = 1;
    EXPECT_FALSE(Put(*packet, "n", "1234"));
    EXPECT_EQ(packet->lastError, FPACK::kReadOnly);
    EXPECT_FALSE(packet->DeleteObject("n"));
    EXPECT_EQ(Get(*packet, "n"), "wxyz");
    EXPECT_EQ(log.texts.size(), 3u);
}

TEST(FpackObjects, ReadingChecksTheBufferAndThePackedBodies) {
    auto packet = PacketOver("");
    const std::string text(5000, 't');
    for (const char* name : {"zlib_pak1", "zlib_best", "zlib_fast"}) ASSERT_TRUE(Put(*packet, name, text, -1, name));
    ASSERT_TRUE(Put(*packet, "plain", "12345"));
    char buffer[16] = {};
    // The third argument is the room in the buffer. 4 is too little for 5 bytes and 0 means no
    // room at all, whereas Get passes -1 to read without a limit.
    EXPECT_FALSE(packet->GetObject("plain", buffer, 4, nullptr));
    EXPECT_EQ(packet->lastError, FPACK::kWriteFailed);
    EXPECT_FALSE(packet->GetObject("plain", buffer, 0, nullptr));
    EXPECT_FALSE(packet->GetObject("nothing", buffer, 16, nullptr));
    EXPECT_EQ(packet->lastError, FPACK::kNotFound);
    EXPECT_TRUE(packet->GetObject("plain", buffer, 5, nullptr));
    EXPECT_EQ(std::string(buffer), "12345");

    for (const char* name : {"zlib_pak1", "zlib_best", "zlib_fast"}) {
        EXPECT_LT(packet->GetObjectRecByName(name)->storedSize, 100) << name;
        bool checkOk = false;
        EXPECT_EQ(Get(*packet, name, &checkOk), text) << name;
        EXPECT_TRUE(checkOk) << name;
    }
    TMEM body;
    EXPECT_TRUE(packet->GetObjBody("zlib_best", &body));
    EXPECT_EQ(std::string(body.data, static_cast<size_t>(body.size)), text);

    // Without a packer the packed bodies cannot be read.
    packet->SetPacker(nullptr);
    EXPECT_EQ(Get(*packet, "zlib_best"), "<missing>");
    EXPECT_EQ(packet->lastError, FPACK::kReadFailed);
}

TEST(FpackObjects, ChecksumFlagsADamagedBodyWithoutReadingPastTheValue) {
    auto packet = PacketOver("");
    Put(*packet, "v", std::string(100, 'v'));
    // Rewritten in place, so the body keeps 100 bytes of which 5 are the value, and the checksum
    // must cover just those 5.
    Put(*packet, "v", "short");
    std::string image = ImageOf(*packet);
    bool checkOk = false;
    EXPECT_EQ(Get(*PacketOver(image), "v", &checkOk), "short");
    EXPECT_TRUE(checkOk);
    // The value read exactly into a buffer of its size (ASan would see a read beyond).
    auto exact = PacketOver(image);
    std::vector<char> tight(5);
    EXPECT_TRUE(exact->GetObject("v", tight.data(), 5, &checkOk));
    EXPECT_TRUE(checkOk);

    // Hits the second byte of the value, since the body starts at 338. The read still succeeds and
    // hands over the damaged text; only checkOk reports it.
    image[338 + 1] = 'X';
    EXPECT_EQ(Get(*PacketOver(image), "v", &checkOk), "sXort");
    EXPECT_FALSE(checkOk);
}

TEST(FpackObjects, DeletedObjectsAreNotFoundAndGoOnCompaction) {
    auto packet = PacketOver("");
    Put(*packet, "a", "aaaa");
    Put(*packet, "b", "bb");
    Put(*packet, "c", "cccccc");
    const std::string unchanged = ImageOf(*packet);
    EXPECT_TRUE(packet->RemoveDeleted());
    EXPECT_EQ(ImageOf(*packet), unchanged);

    EXPECT_TRUE(packet->DeleteObject("b"));
    EXPECT_FALSE(packet->DeleteObject("b"));
    EXPECT_FALSE(packet->DeleteObject("zz"));
    char buffer[8];
    EXPECT_EQ(packet->GetObjectRecByName("b"), nullptr);
    EXPECT_FALSE(packet->GetObject("b", buffer, 8, nullptr));
    EXPECT_EQ(packet->lastError, FPACK::kNotFound);
    // It keeps its place in the catalog until compaction.
    EXPECT_EQ(packet->ObjectCount(), 3);
    EXPECT_TRUE(packet->GetObjectRecByNum(1)->IsDeleted());
    EXPECT_TRUE(packet->RemoveDeleted());
    EXPECT_FALSE(packet->GetObject("b", buffer, 8, nullptr));
    EXPECT_EQ(packet->lastError, FPACK::kNotFound);

    const std::string image = ImageOf(*packet);
    // Only the bodies of "a" and "c" and two entries remain, 338 + 4 + 6 + 242 = 590 bytes, and
    // "c" now starts at 338 + 4 = 342.
    EXPECT_EQ(image.size(), 338u + 4 + 6 + 2 * 121);
    auto reopened = PacketOver(image);
    EXPECT_EQ(reopened->ObjectCount(), 2);
    EXPECT_EQ(Get(*reopened, "a"), "aaaa");
    EXPECT_EQ(Get(*reopened, "c"), "cccccc");
    EXPECT_EQ(reopened->GetObjectRecByName("c")->bodyOffset, 342);
}

// A deleted name, as an image holds it after the next catalog write, is free: reading it finds
// nothing, and a value written under it again is the one read, of whatever type.
TEST(FpackObjects, ADeletedNameReadsAsMissingAndTakesANewValue) {
    auto writer = PacketOver("");
    Put(*writer, "v", "old value");
    Put(*writer, "n", "1234", QX::INT32);
    ASSERT_TRUE(writer->DeleteObject("v"));
    ASSERT_TRUE(writer->DeleteObject("n"));
    Put(*writer, "w", "written after");  // writes the catalog with the marks
    auto packet = PacketOver(ImageOf(*writer));
    EXPECT_EQ(packet->ObjectCount(), 3);
    EXPECT_EQ(Get(*packet, "v"), "<missing>");
    TMEM body;
    EXPECT_FALSE(packet->GetObjBody("v", &body));
    body.Set(2, 'k');
    (*packet)["v"] >> body;
    EXPECT_EQ(body.size, 2) << "left as it was";
    EXPECT_TRUE(packet->GetStringValue("n", nullptr, false).IsEmpty());
    EXPECT_EQ(packet->lastError, FPACK::kNotFound);

    // Added beside the deleted entry: the new one is found.
    ASSERT_TRUE(packet->AddObject("v", "new", 3, -1, ""));
    EXPECT_EQ(Get(*packet, "v"), "new");
    EXPECT_EQ(Get(*PacketOver(ImageOf(*packet)), "v"), "new");
    // Updated under another type: added, and the image compacted.
    EXPECT_TRUE(Put(*packet, "n", "text", QX::STRING));
    EXPECT_EQ(Get(*packet, "n"), "text");
    EXPECT_EQ(packet->GetObjectRecByNum(-2), packet->GetObjectRecByName("n"));
    // The entries left are "w", "v" and "n"; both deleted ones went with the compaction. The
    // bodies take 13 + 3 + 4 bytes, so the image has 338 + 20 + 363 = 721.
    EXPECT_EQ(packet->ObjectCount(), 3);
    EXPECT_EQ(ImageOf(*packet).size(), 338u + 13 + 3 + 4 + 3 * 121);
    // Once "w" is deleted its name can be taken by a rename, though renaming onto a live name is
    // refused.
    ASSERT_TRUE(packet->DeleteObject("w"));
    EXPECT_TRUE(packet->RenameObject("v", "w"));
    EXPECT_EQ(Get(*packet, "w"), "new");
}

TEST(FpackObjects, WithoutStorerEveryObjectOperationFails) {
    FPACK packet(2);
    char buffer[4];
    TMEM body;
    EXPECT_FALSE(packet.Open("x", nullptr, 10, false));
    EXPECT_FALSE(packet.CreateNew("x", nullptr));
    EXPECT_FALSE(packet.AddObject("a", "1", 1, -1, ""));
    EXPECT_FALSE(packet.UpdateObject("a", "1", 1, -1, ""));
    EXPECT_FALSE(packet.GetObject("a", buffer, 4, nullptr));
    EXPECT_FALSE(packet.GetObjBody("a", &body));
    EXPECT_FALSE(packet.DeleteObject("a"));
    EXPECT_FALSE(packet.RemoveDeleted());
}

TEST(FpackObjects, MemoryPacketOpenedByNameStartsEmpty) {
    FPACK packet("first", nullptr, FPACK::kMemoryMode);
    Put(packet, "a", "1");
    EXPECT_FALSE(packet.maxStability);
    // Opening under another name drops what the packet held and begins again with a bare header.
    EXPECT_TRUE(packet.Open("second", nullptr, FPACK::kDefaultMaxObjects, false));
    EXPECT_EQ(packet.ObjectCount(), 0);
    EXPECT_EQ(ImageOf(packet).size(), 338u);
}

// A packet over a file that starts failing after it was set up.
struct FaultyPacket {
    FaultyPacket() {
        // The storer has to be set before Open, which fails without one.
        packet.SetStorer(&file);
        packet.Open("faulty", nullptr, FPACK::kDefaultMaxObjects, false);
        Put(packet, "keep", "kept value");
        Put(packet, "other", "other value");
        before = ImageOf(packet);
    }
    // Declared before packet, so it is destroyed after it and outlives the packet that uses it as
    // its storer.
    FaultyFile file;
    FPACK packet{2};
    std::string before;
};

TEST(FpackObjects, FailedBodyWriteLeavesHeaderAndCatalogAsTheyWere) {
    FaultyPacket f;
    const FpackHeader header = f.packet.header;
    // Set after the setup, so that the fault hits the body of the new object, which is written
    // before the header and the catalog change.
    f.file.failingWrites = 1;
    EXPECT_FALSE(Put(f.packet, "new", "new value"));
    EXPECT_EQ(f.packet.lastError, FPACK::kWriteFailed);
    EXPECT_EQ(f.packet.ObjectCount(), 2);
    EXPECT_EQ(f.packet.header.catalogOffset, header.catalogOffset);
    EXPECT_EQ(f.packet.catalog.size(), 2u);
    EXPECT_EQ(f.packet.GetNumObjectByName("new"), -1);
    EXPECT_EQ(ImageOf(f.packet), f.before);
}

TEST(FpackObjects, FailedMoveKeepsTheOldValue) {
    FaultyPacket f;
    f.file.failingWrites = 1;
    // 50 bytes do not fit into the 10 of the old body, so the value has to move. The old entry
    // must stay until the new body is written, or a failure here would lose the value.
    EXPECT_FALSE(Put(f.packet, "keep", std::string(50, 'n')));
    EXPECT_EQ(Get(f.packet, "keep"), "kept value");
    EXPECT_EQ(ImageOf(f.packet), f.before);
    EXPECT_EQ(Get(*PacketOver(f.before), "keep"), "kept value");
}

TEST(FpackObjects, CompactionThatCannotReadABodyKeepsTheImage) {
    FaultyPacket f;
    // The deletion mark is made in memory only, so the image can still be compared with the one
    // saved before the delete.
    ASSERT_TRUE(f.packet.DeleteObject("keep"));
    f.file.failingReads = 1;
    EXPECT_FALSE(f.packet.RemoveDeleted());
    EXPECT_EQ(ImageOf(f.packet), f.before);
    // The count of 2 includes the marked entry, which stays because the compaction gave up.
    EXPECT_EQ(f.packet.ObjectCount(), 2);
    EXPECT_EQ(Get(f.packet, "other"), "other value");
}

}  // namespace
