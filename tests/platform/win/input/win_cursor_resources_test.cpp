/*
 * Checks that a cursor name leads to the same compiled-in picture by direct lookup and through
 * LoadCursorA, in either letter case, and that the standard arrow is kept apart from those
 * pictures.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/input/cursor_resources.h"
#include "platform/win/input/cursors.h"

namespace {

TEST(WinCursorResources, LoadCursorFindsCompiledInCursorsByName) {
    for (const char* name : {"UPDOWNTUNE", "LEFTRIGHTTUNE"}) {
        const CursorResource* resource = FindCursorResource(name);
        ASSERT_NE(resource, nullptr) << name;
        EXPECT_EQ(std::strlen(resource->rows), static_cast<size_t>(resource->width * resource->height)) << name;
        // The picture is one string, row after row without separators, so the hot spot is at hotY
        // * width + hotX and must be on an inked pixel.
        EXPECT_EQ(resource->rows[resource->hotY * resource->width + resource->hotX], '#') << name;
        EXPECT_EQ(CursorResourceOf(LoadCursorA(nullptr, name)), resource);
    }
    EXPECT_EQ(LoadCursorA(nullptr, "upDownTune"), LoadCursorA(nullptr, "UPDOWNTUNE"));
    EXPECT_EQ(LoadCursorA(nullptr, "NOSUCHCURSOR"), nullptr);
    EXPECT_EQ(CursorResourceOf(LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW))), nullptr);
    EXPECT_TRUE(StandardCursorOf(LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW)), nullptr));
}

}  // namespace
