/*
 * Exercises the operations that act on many objects or on a whole packet: copying between packets,
 * nesting one packet in another, writing copies to disk, and listing, renaming and deleting by
 * pattern. The packets are mostly memory images from PacketOver, filled through Put, and the
 * results are read back with Get or compared byte for byte. Several tests open a second packet
 * over the image of the first, because a lookup in the same packet shows what is in memory and not
 * what was written.
 */
#include "storage/files/file_bytes.h"
#include "fpack_helpers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using testing_support::TempDir;

// Deleted entries that still hold a place in the catalog are in the result too, and a name held by
// two entries counts once because of the set.
std::set<std::string> Names(FPACK& packet, const char* mask = "*") {
    FOBJLIST<qx> list;
    packet.CreateListOfObjects(mask, list);
    std::set<std::string> out;
    for (qx* n = list.First(); n; n = list.Next()) out.insert(n->c_str());
    return out;
}

TEST(FpackBulk, CopyObjectsCarriesCatalogDataAndSkipsPocketsInfoAndDeleted) {
    MessageLog log;
    auto source = PacketOver("", nullptr, &log);
    ASSERT_TRUE(Put(*source, "plain", "value one"));
    ASSERT_TRUE(Put(*source, "packed", std::string(500, 'p'), -1, "zlib_best"));
    ASSERT_TRUE(Put(*source, "gone", "x"));
    source->DeleteObject("gone");
    ONEOBJECTDESCRIPTOR* plain = source->GetObjectRecByName("plain");
    plain->attribute = 9;
    plain->address = 4096;
    plain->readOnly = 1;
    source->SavePocketsInfo();

    auto target = PacketOver("");
    ASSERT_TRUE(Put(*target, "packed", std::string(800, 'q')));  // a plain body the copy outgrows
    EXPECT_TRUE(source->CopyObjectsTo(*target, qx("")));
    EXPECT_EQ(Get(*target, "plain"), "value one");
    EXPECT_EQ(Get(*target, "packed"), std::string(500, 'p'));
    EXPECT_EQ(target->GetObjectRecByName("gone"), nullptr);
    EXPECT_EQ(target->GetObjectRecByName(FPACK::kPocketsInfoName), nullptr);
    // The catalog data reached the image, not only the catalog in memory.
    auto reopened = PacketOver(ImageOf(*target));
    const ONEOBJECTDESCRIPTOR* copied = reopened->GetObjectRecByName("plain");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->attribute, 9);
    EXPECT_EQ(copied->address, 4096);
    EXPECT_EQ(copied->readOnly, 1);
    bool checkOk = false;
    EXPECT_EQ(Get(*reopened, "packed", &checkOk), std::string(500, 'p'));
    EXPECT_TRUE(checkOk);

    // Onto a read-only object: refused by message, still true.
    EXPECT_TRUE(source->CopyObjectTo(*reopened, "plain", false));
    EXPECT_EQ(log.texts.back(), "[CopyObjectTo]:\xCA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xEE\xE1\xFA\xE5\xEA\xF2\xE0 \xEE\xF2\xEC\xE5\xED\xE5\xED\xEE");
    EXPECT_FALSE(source->CopyObjectTo(*reopened, "missing", false));
    // A comma-separated list names the objects.
    auto chosen = PacketOver("");
    // A name in the list that the source lacks does not fail the call, although CopyObjectTo
    // returns false for the same name on its own.
    EXPECT_TRUE(source->CopyObjectsTo(*chosen, qx("packed,missing")));
    EXPECT_EQ(Names(*chosen), (std::set<std::string>{"packed"}));
}

TEST(FpackBulk, PocketsTravelWithOperatorAndEquals) {
    auto source = PacketOver("");
    ASSERT_TRUE(Put(*source, "top", "0"));
    source->ForcePocket("voices");
    const int32_t voices = source->pocket;
    ASSERT_TRUE(Put(*source, "v1", "one"));
    auto target = PacketOver("");
    *target &= *source;
    // Lookups go by the current pocket, so the target has to be switched to the same pocket number
    // before v1 can be found.
    target->pocket = voices;
    EXPECT_EQ(Get(*target, "v1"), "one");
    EXPECT_EQ(target->GetObjectRecByName("top"), nullptr);  // another pocket of the source

    auto none = PacketOver("");
    // With kAllPockets selected in the source the operator copies nothing, not everything.
    source->pocket = FPACK::kAllPockets;
    *none &= *source;
    EXPECT_EQ(none->ObjectCount(), 0);
}

TEST(FpackBulk, PacketsStoredAsObjects) {
    auto inner = PacketOver("");
    ASSERT_TRUE(Put(*inner, "a", "alpha"));
    ASSERT_TRUE(Put(*inner, "b", std::string(300, 'b'), -1, "zlib_pak1"));
    auto outer = PacketOver("");
    // The image of inner becomes one value in outer, packed again as a whole even though b is
    // already packed inside it.
    ASSERT_TRUE(outer->AddPacket(inner.get(), "inner", "zlib_pak1"));
    EXPECT_EQ(outer->GetObjectRecByName("inner")->type, QX::NODETYPE);

    auto restored = PacketOver("");
    ASSERT_TRUE(Put(*restored, "kept", "old"));
    // GetPacket replaces the contents of the target and does not merge into them, which is why
    // kept is gone afterwards.
    ASSERT_TRUE(outer->GetPacket(restored.get(), "inner"));
    EXPECT_EQ(Get(*restored, "a"), "alpha");
    EXPECT_EQ(Get(*restored, "b"), std::string(300, 'b'));
    EXPECT_EQ(restored->GetObjectRecByName("kept"), nullptr);

    // A value that is not an image leaves the target as it was.
    ASSERT_TRUE(Put(*outer, "junk", std::string(400, 'j')));
    EXPECT_FALSE(outer->GetPacket(restored.get(), "junk"));
    EXPECT_FALSE(outer->GetPacket(restored.get(), "missing"));
    EXPECT_EQ(Get(*restored, "a"), "alpha");

    // The image into a caller's buffer stops at its size.
    const std::string image = ImageOf(*inner);
    std::vector<char> buffer(image.size());
    EXPECT_EQ(inner->GetBody(buffer.data(), static_cast<int32_t>(buffer.size())), static_cast<int32_t>(image.size()));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), image);
    EXPECT_EQ(inner->GetBody(buffer.data(), static_cast<int32_t>(buffer.size()) - 1), 0);
    // The sum covers the bodies alone, from the end of the 338-byte header up to the catalog. A
    // packet without bodies gives 0, whereas the checksum stored for an empty value is -1.
    EXPECT_EQ(inner->GetBodyCRC(), FPACK::GenerateCheckSum(image.data() + 338, inner->header.catalogOffset - 338));
    EXPECT_EQ(PacketOver("")->GetBodyCRC(), 0);
}

TEST(FpackBulk, CopiesOnDisk) {
    TempDir dir;
    MessageLog log;
    FPACK packet(dir.file("own.pak").c_str(), nullptr, FPACK::kDiskMode);
    packet.messageSink = &log;
    ASSERT_TRUE(Put(packet, "a", "alpha"));
    // The old file is far longer than the packet, which takes 338 + 5 + 121 = 464 bytes, so any
    // tail left over from it would break the comparison.
    WriteBytes(dir.file("longer.pak"), std::string(5000, 'z'));
    ASSERT_TRUE(packet.SaveToDisk(dir.file("longer.pak").c_str()));
    EXPECT_EQ(ReadBytes(dir.file("longer.pak")), ReadBytes(dir.file("own.pak")));
    ASSERT_TRUE(packet.SaveAs(dir.file("copy.pak").c_str()));
    EXPECT_EQ(ReadBytes(dir.file("copy.pak")), ReadBytes(dir.file("own.pak")));
    EXPECT_EQ(packet.name, AnsiString(dir.file("copy.pak").c_str()));
    EXPECT_FALSE(packet.CreateCopy(dir.file("no/such/folder.pak").c_str()));
    {
        // A packet opened on a file already there copies that file.
        FPACK reopened(dir.file("own.pak").c_str(), nullptr, FPACK::kDiskMode);
        ASSERT_TRUE(reopened.CreateCopy(dir.file("reopened.pak").c_str()));
        EXPECT_EQ(ReadBytes(dir.file("reopened.pak")), ReadBytes(dir.file("own.pak")));
    }

    TMEM value;
    // The path, the pocket and the object name are joined by bars; nothing between the two bars
    // here means that no pocket is named.
    EXPECT_TRUE(LoadOnePacketObject((dir.file("own.pak") + "||a").c_str(), &value));
    EXPECT_EQ(std::string(value.data, static_cast<size_t>(value.size)), "alpha");
    EXPECT_FALSE(LoadOnePacketObject((dir.file("own.pak") + "||b").c_str(), &value));
    EXPECT_FALSE(LoadOnePacketObject((dir.file("missing.pak") + "||a").c_str(), &value));
    WriteBytes(dir.file("empty.pak"), "");
    EXPECT_FALSE(LoadOnePacketObject((dir.file("empty.pak") + "||a").c_str(), &value));
    EXPECT_EQ(ReadBytes(dir.file("empty.pak")), "");  // not made into a packet

    // An object of another pocket, named with its pocket.
    packet.ForcePocket("side");
    ASSERT_TRUE(Put(packet, "s", "side value"));
    // (the storer stayed on own.pak after SaveAs)
    EXPECT_TRUE(LoadOnePacketObject((dir.file("own.pak") + "|side|s").c_str(), &value));
    EXPECT_EQ(std::string(value.data, static_cast<size_t>(value.size)), "side value");
}

TEST(FpackBulk, RenameListNumberAndDelete) {
    MessageLog log;
    auto packet = PacketOver("", nullptr, &log);
    for (const char* n : {"item1", "item12", "itemX", "other"}) ASSERT_TRUE(Put(*packet, n, n));
    // Only item1 and item12 end in a number after the prefix, so the last is 12. For the first, 0
    // is expected although 1 is the lowest number present, and a prefix without matches gives -1.
    EXPECT_EQ(packet->GetLastNumerated("item"), 12);
    EXPECT_EQ(packet->GetFirstNumerated("item"), 0);
    EXPECT_EQ(packet->GetLastNumerated("none"), -1);

    EXPECT_FALSE(packet->RenameObject("item1", std::string(64, 'n').c_str()));
    EXPECT_FALSE(packet->RenameObject("missing", "x"));
    EXPECT_FALSE(packet->RenameObject("item1", "other"));
    EXPECT_EQ(log.texts.size(), 2u);
    ASSERT_TRUE(packet->RenameObject("item1", "renamed"));
    // The value still says item1, since each object was stored with its own name as its value and
    // a rename changes only the name.
    auto reopened = PacketOver(ImageOf(*packet));
    EXPECT_EQ(Get(*reopened, "renamed"), "item1");

    struct Collect : TFPCataloger {
        std::set<std::string> names;
        void OnObject(ONEOBJECTDESCRIPTOR* e) override { names.insert(e->name); }
    } collect;
    // A type of -1 accepts every type. None of the entries is a NODETYPE, so the second call finds
    // nothing and returns false.
    EXPECT_TRUE(reopened->FillCatalog(&collect, "item", -1));
    EXPECT_EQ(collect.names, (std::set<std::string>{"item12", "itemX"}));
    EXPECT_FALSE(reopened->FillCatalog(&collect, "item", QX::NODETYPE));
    EXPECT_EQ(Names(*reopened, "item?"), (std::set<std::string>{"itemX"}));

    EXPECT_TRUE(reopened->DeleteObjects("item*", true));
    EXPECT_EQ(Names(*reopened).size(), 4u);  // deleted entries are still listed
    // With false the entries are removed outright and the image shrinks to its bare header; with
    // true, as above, they were only marked.
    ASSERT_TRUE(reopened->DeleteObjects("*", false));
    EXPECT_EQ(reopened->ObjectCount(), 0);
    EXPECT_EQ(ImageOf(*reopened).size(), 338u);
}

}  // namespace
