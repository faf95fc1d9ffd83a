// A packed object file written in place that meets a full disk, a disk failing its write-out
// or an image it cannot read: no call answers success for a value that did not reach the file,
// and the file opens with its former objects and values.
#include "fpack_helpers.h"
#include "storage/files/faulty_file.h"
#include "storage/files/file_bytes.h"
#include "storage/files/read_fault.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>

namespace {

using Values = std::map<std::string, std::string>;

// Five objects of 100 to 104 bytes: a 1,453-byte file.
Values FiveObjects() {
    Values values;
    for (int i = 0; i < 5; ++i) values["o" + std::to_string(i)] = std::string(static_cast<size_t>(100 + i), static_cast<char>('a' + i));
    return values;
}

// The live objects a packet holds, each with its value as read ("<missing>": unreadable).
Values ValuesOf(FPACK& packet) {
    Values values;
    for (int i = 0; i < packet.ObjectCount(); ++i) {
        const ONEOBJECTDESCRIPTOR* entry = packet.GetObjectRecByNum(i);
        if (!entry->IsDeleted()) values[entry->name] = Get(packet, entry->name);
    }
    return values;
}

// What a program that opens the file anew finds in it.
Values OnDisk(const std::string& path) {
    FPACK packet(path.c_str(), "MYAPP", FPACK::kDiskMode);
    return ValuesOf(packet);
}

// Whether the packet's image is well formed: the bodies back to back from the header on, the
// catalog after them, and nothing after the catalog.
bool WellFormed(FPACK& packet) {
    int64_t end = 338;
    for (int i = 0; i < packet.ObjectCount(); ++i) {
        const ONEOBJECTDESCRIPTOR* entry = packet.GetObjectRecByNum(i);
        if (entry->bodyOffset != end) return false;
        end += entry->storedSize;
    }
    return packet.header.catalogOffset == end && packet.storer->GetSize() == end + 121 * packet.ObjectCount();
}

struct DiskPacket {
    DiskPacket() {
        FPACK packet(path.c_str(), "MYAPP", FPACK::kDiskMode);
        for (const auto& [name, value] : FiveObjects()) EXPECT_TRUE(Put(packet, name, value));
    }
    testing_support::TempDir dir;
    std::string path = dir.file("objects.pak");
};

// Under a size limit the disk refuses what does not fit: the write fails and the file opens
// with its five objects; what fits is written and the file ends after its catalog. The same
// packet writes the value once there is room again.
TEST(FpackWriteFaults, AWriteThatDoesNotFitTheDiskFailsAndTheFileKeepsItsObjects) {
    const struct {
        const char* name;  // a new name, or an object grown or rewritten in place
        size_t size;
        rlim_t limit;
        bool fits;
    } cases[] = {
        {"new", 900, 2048, false}, {"new", 100, 4096, true}, {"new", 3500, 4096, false},
        {"o2", 900, 8192, true},   {"o2", 2500, 4096, false}, {"o3", 50, 4096, true},
        {"o3", 50, 1500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.size) + " bytes under " + std::to_string(c.limit));
        DiskPacket disk;
        ASSERT_EQ(ReadBytes(disk.path).size(), 1453u);
        FPACK packet(disk.path.c_str(), "MYAPP", FPACK::kDiskMode);
        Values expected = FiveObjects();
        const std::string value(c.size, 'n');
        bool written = false;
        {
            const testing_support::FileSizeLimit limit(c.limit);
            written = Put(packet, c.name, value);
        }
        EXPECT_EQ(written, c.fits);
        if (c.fits) {
            expected[c.name] = value;
            FPACK reopened(disk.path.c_str(), "MYAPP", FPACK::kDiskMode);
            EXPECT_TRUE(WellFormed(reopened));
        } else {
            EXPECT_EQ(packet.lastError, FPACK::kWriteFailed);
            EXPECT_EQ(ValuesOf(packet), expected) << "the packet holds what the file holds";
        }
        EXPECT_EQ(OnDisk(disk.path), expected);

        ASSERT_TRUE(Put(packet, c.name, value));
        expected[c.name] = value;
        EXPECT_EQ(OnDisk(disk.path), expected);
    }
}

// Every write of a change taken but lost at its write-out, one at a time: the image opens with
// the former values and the call fails, or (a grow whose compaction failed) with the changed
// ones and it succeeds; the packet holds what the image holds and goes on.
TEST(FpackWriteFaults, AWriteOutThatFailsAnywhereInAChangeLeavesAReadableImage) {
    const struct {
        const char* what;
        std::function<void(FPACK&, Values&)> prepare;
        std::function<bool(FPACK&)> change;
        std::function<void(Values&)> expect;
    } changes[] = {
        {"add", nullptr, [](FPACK& p) { return Put(p, "new", "a new value"); },
         [](Values& v) { v["new"] = "a new value"; }},
        {"grow", nullptr, [](FPACK& p) { return Put(p, "o1", std::string(300, 'g')); },
         [](Values& v) { v["o1"] = std::string(300, 'g'); }},
        {"in place", nullptr, [](FPACK& p) { return Put(p, "o3", "short"); }, [](Values& v) { v["o3"] = "short"; }},
        {"compact",
         [](FPACK& p, Values& v) {
             ASSERT_TRUE(p.DeleteObject("o0"));
             ASSERT_TRUE(Put(p, "o1", v["o1"]));  // writes the catalog with the mark
             v.erase("o0");
         },
         [](FPACK& p) { return p.RemoveDeleted(); }, [](Values&) {}},
        {"rename", nullptr, [](FPACK& p) { return p.RenameObject("o4", "renamed"); },
         [](Values& v) {
             v["renamed"] = v["o4"];
             v.erase("o4");
         }},
    };
    for (const auto& change : changes) {
        int failures = 0;
        for (int lost = 1;; ++lost) {
            SCOPED_TRACE(std::string(change.what) + ", write " + std::to_string(lost) + " lost");
            FaultyFile file;
            FPACK packet(2);
            packet.SetStorer(&file);
            packet.Open("faulty", nullptr, FPACK::kDefaultMaxObjects, false);
            Values expected = FiveObjects();
            for (const auto& [name, value] : expected) ASSERT_TRUE(Put(packet, name, value));
            if (change.prepare) change.prepare(packet, expected);
            file.loseWrite = lost;
            const bool succeeded = change.change(packet);
            const bool lostOne = file.loseWrite == 0;
            file.loseWrite = 0;
            if (succeeded) change.expect(expected);
            else EXPECT_EQ(packet.lastError, FPACK::kWriteFailed);
            EXPECT_EQ(ValuesOf(*PacketOver(ImageOf(packet))), expected);
            EXPECT_EQ(ValuesOf(packet), expected);
            if (!lostOne) {
                EXPECT_TRUE(succeeded);
                EXPECT_TRUE(WellFormed(packet));
                break;
            }
            if (!succeeded) {
                ++failures;
                ASSERT_TRUE(change.change(packet));
                change.expect(expected);
                EXPECT_EQ(ValuesOf(*PacketOver(ImageOf(packet))), expected);
            }
        }
        EXPECT_GT(failures, 0) << change.what;
    }
}

// The catalog cannot be read: Open refuses the file, and nothing the packet is asked to write
// goes over it.
TEST(FpackWriteFaults, AFileWhoseCatalogCannotBeReadIsNotWrittenOver) {
    DiskPacket disk;
    const std::string before = ReadBytes(disk.path);
    {
        const ReadFault fault("objects.pak", 1453 - 121, EIO);
        FPACK packet(disk.path.c_str(), "MYAPP", FPACK::kDiskMode);
        EXPECT_EQ(packet.lastError, FPACK::kReadFailed);
        EXPECT_EQ(packet.ObjectCount(), 0);
        EXPECT_FALSE(Put(packet, "new", "value"));
        EXPECT_FALSE(Put(packet, "o1", "value"));
        EXPECT_GT(fault.Hits(), 0);
    }
    EXPECT_EQ(ReadBytes(disk.path), before);
    EXPECT_EQ(OnDisk(disk.path), FiveObjects());
}

// A grow whose compaction cannot read another object's body: the new value is written and
// read back, and the call says so; the deleted body waits for a compaction that can read.
TEST(FpackWriteFaults, AGrowWhoseCompactionFailsStandsAndSaysSo) {
    FaultyFile file;
    MessageLog log;
    FPACK packet(2);
    packet.SetStorer(&file);
    packet.messageSink = &log;
    packet.Open("faulty", nullptr, FPACK::kDefaultMaxObjects, false);
    for (const auto& [name, value] : FiveObjects()) ASSERT_TRUE(Put(packet, name, value));
    Values expected = FiveObjects();
    expected["o1"] = std::string(300, 'g');

    file.failingReads = 1;
    EXPECT_TRUE(Put(packet, "o1", expected["o1"]));
    EXPECT_EQ(file.failingReads, 0);
    EXPECT_EQ(packet.lastError, FPACK::kReadFailed);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(ValuesOf(packet), expected);
    EXPECT_EQ(ValuesOf(*PacketOver(ImageOf(packet))), expected);
    EXPECT_EQ(packet.ObjectCount(), 6) << "the old body still in the image, marked deleted";

    EXPECT_TRUE(packet.RemoveDeleted());
    EXPECT_TRUE(WellFormed(packet));
    EXPECT_EQ(ValuesOf(*PacketOver(ImageOf(packet))), expected);
}

}  // namespace
