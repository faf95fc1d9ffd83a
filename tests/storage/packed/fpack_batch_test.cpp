// Writes in a batch: the image the same writes make one by one, its header and catalog written
// once, when the last batch ends, and each entry's bytes written once.
#include "storage/files/faulty_file.h"
#include "fpack_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// New names, a value rewritten in place, one that moves, a name deleted and written again, a
// rename.
void WriteSeries(FPACK& packet) {
    Put(packet, "a", "0123456789");
    Put(packet, "b", "bee");
    Put(packet, "packed", std::string(300, 'p'), QX::STRING, "zlib_best");
    Put(packet, "a", "xyz");
    Put(packet, "b", std::string(40, 'B'));
    packet.DeleteObject("packed");
    Put(packet, "packed", "again", QX::STRING, "zlib_best");
    packet.RenameObject("a", "renamed");
}

TEST(FpackBatch, ABatchWritesTheImageTheSameWritesMakeOneByOne) {
    auto single = PacketOver("");
    WriteSeries(*single);
    auto batched = PacketOver("");
    const std::string empty = ImageOf(*batched);
    {
        FPACK::WriteBatch outer(*batched);
        {
            FPACK::WriteBatch inner(*batched);
            WriteSeries(*batched);
            EXPECT_TRUE(inner.End());
        }
        // Meanwhile every value reads back by its name, and the image still has the empty
        // catalog it began with.
        EXPECT_EQ(Get(*batched, "renamed"), "xyz");
        EXPECT_EQ(Get(*batched, "b"), std::string(40, 'B'));
        EXPECT_EQ(Get(*batched, "packed"), "again");
        EXPECT_EQ(ImageOf(*batched).substr(0, 338), empty.substr(0, 338));
        EXPECT_TRUE(outer.End());
    }
    EXPECT_EQ(ImageOf(*batched), ImageOf(*single));
    auto reopened = PacketOver(ImageOf(*batched));
    EXPECT_EQ(reopened->ObjectCount(), 3);
    EXPECT_EQ(Get(*reopened, "renamed"), "xyz");
    EXPECT_EQ(Get(*reopened, "packed"), "again");
}

// 10,000 entries, a file's bound, written in a batch: every body once, the header and the
// catalog once (written one by one, each write would rewrite the whole catalog).
TEST(FpackBatch, ABatchWritesEachEntryOnce) {
    FaultyFile file;
    FPACK packet(2);
    packet.SetStorer(&file);
    ASSERT_TRUE(packet.Open("entries", nullptr, FPACK::kDefaultMaxObjects, false));
    int64_t written = 0;
    file.onWrite = [&](uint32_t bytes) { written += bytes; };
    {
        FPACK::WriteBatch batch(packet);
        for (int i = 0; i < FPACK::kDefaultMaxObjects; ++i)
            ASSERT_TRUE(Put(packet, "entry" + std::to_string(i), "value " + std::to_string(i)));
        EXPECT_TRUE(batch.End());
    }
    const std::string image = ImageOf(packet);
    EXPECT_EQ(packet.ObjectCount(), FPACK::kDefaultMaxObjects);
    EXPECT_LE(written, static_cast<int64_t>(image.size()) + 338);
    EXPECT_EQ(Get(*PacketOver(image), "entry9999"), "value 9999");

    // What the batch held back and cannot write is reported when it ends.
    {
        FPACK::WriteBatch batch(packet);
        Put(packet, "late", "value");
        file.failingWrites = 1;
        EXPECT_FALSE(batch.End());
        EXPECT_EQ(packet.lastError, FPACK::kWriteFailed);
    }
}

}  // namespace
