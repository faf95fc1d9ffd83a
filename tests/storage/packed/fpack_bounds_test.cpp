// What the packed objects of one file may unpack to: a file whose catalog declares more
// than the bound in all is refused whole before anything is unpacked.
#include "fpack_helpers.h"
#include "storage/packed/fpack_messages.h"
#include "support/cpu_time.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

constexpr int kMiB = 1 << 20;

// A packet image of n objects of 1 MiB of zeros each, packed: about 1 KB each on disk.
std::string PackOfZeros(int n) {
    auto packet = PacketOver("");
    const std::string zeros(kMiB, '\0');
    for (int i = 0; i < n; ++i) EXPECT_TRUE(Put(*packet, "z" + std::to_string(i), zeros, -1, "zlib_best"));
    return ImageOf(*packet);
}

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM").
int64_t StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1)) * 1024;
    return -1;
}

}  // namespace

TEST(FpackBounds, ABookWithinTheBoundOpensAndReads) {
    const int n = static_cast<int>(kMaxUnpackedTotal / kMiB) - 1;
    MessageLog log;
    auto packet = PacketOver(PackOfZeros(n), nullptr, &log);
    EXPECT_TRUE(log.texts.empty());
    ASSERT_NE(packet->GetObjectRecByName("z0"), nullptr);
    EXPECT_EQ(Get(*packet, "z" + std::to_string(n - 1)), std::string(kMiB, '\0'));
}

// The bomb: a few hundred KB that would unpack to more than the bound. Refused within a
// second of processor time, and the memory it costs stays far below what it claims.
TEST(FpackBounds, APackedFileBombIsRefusedWhole) {
    const int n = static_cast<int>(kMaxUnpackedTotal / kMiB) + 16;
    const std::string image = PackOfZeros(n);
    EXPECT_LT(image.size(), 400u * 1024);

    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const int64_t before = StatusBytes("VmRSS");
    const double start = CpuSeconds();
    MessageLog log;
    FPACK packet(FPACK::kMemoryMode);
    packet.messageSink = &log;
    packet.memoryFile.Assign("bomb");
    packet.memoryFile.Write(image.data(), static_cast<uint32_t>(image.size()), 1);
    EXPECT_FALSE(packet.Open("bomb", nullptr, FPACK::kDefaultMaxObjects, true));
    const double spent = CpuSeconds() - start;

    EXPECT_EQ(packet.GetObjectRecByName("z0"), nullptr);
    EXPECT_EQ(Get(packet, "z0"), "<missing>");
    ASSERT_FALSE(log.texts.empty());
    EXPECT_EQ(log.texts[0], fpack_messages::kUnpackedTooLargeText);
    EXPECT_LT(spent, 1.0) << "seconds of processor time";
    const int64_t peak = StatusBytes("VmHWM");
    ASSERT_GT(before, 0);
    EXPECT_LT(peak - before, 100 * kMiB);
}
