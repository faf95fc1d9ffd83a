/*
 * Checks that a module counts as the host edition only when its file name ends in .qdp, in any
 * letter case.
 */
#include "engine/host_interface/tolvsampler.h"

#include <gtest/gtest.h>

namespace {

TEST(HostEdition, TheModuleExtensionDecidesInAnyLetterCase) {
    struct Case {
        const char* fileName;
        bool hostEdition;
    };
    // The negative cases rule out a plain text search: .qdpx goes on, qdp lacks the dot, and
    // plugins.qdp is a folder before either kind of slash.
    const Case cases[] = {
        {"/usr/lib/vst/brovanta.qdp", true},
        {"/usr/lib/vst/BROVANTA.QDP", true},
        {"C:\\Plugins\\Brovanta.Qdp", true},
        {".qdp", true},
        {"/usr/lib/vst/brovanta.so", false},
        {"/usr/lib/vst/brovanta.qdpx", false},
        {"/usr/lib/vst/brovanta.qd", false},
        {"/usr/lib/vst/qdp", false},
        {"/plugins.qdp/brovanta", false},
        {"C:\\plugins.qdp\\brovanta", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHostEditionFile(c.fileName), c.hostEdition) << (c.fileName ? c.fileName : "(null)");
    // The test program is no tracker edition.
    EXPECT_FALSE(IsHostEditionModule());
}

}  // namespace
