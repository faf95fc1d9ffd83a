/*
 * Checks that the case functions rewrite a Windows-1251 buffer in place and return the count
 * handled.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win/windows.h"   // the whole subset compiles together

namespace {

TEST(CharCase, BuffersChangeCaseByWindows1251InPlaceForTheGivenLength) {
    std::string text = "Quendlor \xC0\xC1\xA8\xAF-\xE0\xB8";   // АБЁЇ-аё
    EXPECT_EQ(CharLowerBuffA(text.data(), static_cast<DWORD>(text.size())), text.size());
    EXPECT_EQ(text, "quendlor \xE0\xE1\xB8\xBF-\xE0\xB8");
    // A count of 4 raises only "quen"; the rest stays lower case.
    EXPECT_EQ(CharUpperBuffA(text.data(), 4), 4u);
    EXPECT_EQ(text, "QUENdlor \xE0\xE1\xB8\xBF-\xE0\xB8");
    EXPECT_EQ(CharLowerBuffA(nullptr, 3), 0u);
}

}  // namespace
