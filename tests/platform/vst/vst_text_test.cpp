/*
 * Checks the text helpers at their edges: values that need more room than they get, infinity and
 * NaN, and texts that are too long or null.
 */
#include "platform/vst/audioeffect.h"
#include "platform/vst/vst_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(VstValueText, DecibelsAndNumbersFitTheirLength) {
    struct Case {
        bool decibels;
        float value;
        int maxLen;
        const char* expected;
    };
    // Decibels are 20 * log10(value): 0.5 gives -6.0206, and zero or less gives "-oo". The sign
    // and the point count towards maxLen, so -6.02060 has one decimal fewer than 6.020600, and
    // nine digits in eight places become "Huge".
    const Case cases[] = {
        {true, 0.0f, 8, "-oo"},
        {true, -1.0f, 8, "-oo"},
        {true, 1.0f, 8, "0.000000"},
        {true, 0.5f, 8, "-6.02060"},
        {true, 2.0f, 8, "6.020600"},
        {false, 1234.5f, 8, "1234.500"},
        {false, -0.25f, 4, "-0.2"},
        {false, 99.4f, 2, "99"},
        {false, 123456789.0f, 8, "Huge"},
        {false, INFINITY, 8, "oo"},
        {false, NAN, 8, "NaN"},
    };
    for (const Case& c : cases) {
        char text[32];
        if (c.decibels)
            AudioEffect::dB2string(c.value, text, c.maxLen);
        else
            AudioEffect::float2string(c.value, text, c.maxLen);
        EXPECT_STREQ(text, c.expected) << c.value;
        EXPECT_LE(std::strlen(text), static_cast<size_t>(c.maxLen));
    }
}

TEST(VstTextCopy, CutsToTheBufferAndTerminates) {
    char target[6] = "?????";
    // Six bytes hold five characters and the terminator.
    vst::copyText(target, "overlong", sizeof target);
    EXPECT_STREQ(target, "overl");
    // A null source counts as an empty text.
    vst::copyText(target, nullptr, sizeof target);
    EXPECT_STREQ(target, "");
}

}  // namespace
