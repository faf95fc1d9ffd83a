// The bounds of an import's sample data: at most four times the file's samples or 64 MiB,
// whichever is more, and never more than 1 GiB in the library with what it holds already.
#include "engine/import/import_size.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint64_t kMiB = (uint64_t{1} << 20) / sizeof(float);  // values

TEST(ImportSize, AnImportIsBoundedByItsSamplesAndByTheLibrary) {
    const struct {
        uint64_t samples, copies, held;
        const char* refusal;  // the start of the reason; null: taken
    } cases[] = {
        {32 * kMiB, 128 * kMiB, 0, nullptr},
        {32 * kMiB, 128 * kMiB + 1, 0, "its key maps would copy the file's samples (32.0 MiB) into 128.0 MiB,"},
        {1, 64 * kMiB, 0, nullptr},
        {1, 64 * kMiB + 1, 0, "its key maps would copy the file's samples (0.0 MiB) into 64.0 MiB,"},
        {256 * kMiB, 1000 * kMiB, 24 * kMiB, nullptr},
        {256 * kMiB, 1000 * kMiB, 24 * kMiB + 1,
         "the import would take 1000.0 MiB of sample data beside the 24.0 MiB the library holds, more than the "
         "1024.0 MiB a library may hold"},
        {1, 1, 2048 * kMiB, "the import would take 0.0 MiB of sample data beside the 2048.0 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " " << c.copies << " " << c.held);
        const std::string refusal = vImportSize{c.samples, c.copies, c.held}.Refusal();
        if (c.refusal) EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
        else EXPECT_EQ(refusal, "");
    }
}

}  // namespace
