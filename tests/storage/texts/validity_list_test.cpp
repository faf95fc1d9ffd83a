/*
 * Checks a value against a list of allowed values, ranges written as 1~10 and exclusions written
 * with a leading ~. Numbers are compared by value and quoted texts exactly.
 */
#include <gtest/gtest.h>

#include "storage/texts/validity_list.h"

namespace {

TEST(ITolvValid, ListsOfValuesRangesAndExclusions) {
    struct Case {
        const char* list;
        const char* value;
        bool valid;
    };
    // Both ends of a range belong to it. The first entry that matches decides, so "1~10,~5"
    // accepts 5 and "~5,1~10" refuses it. An exclusion admits nothing by itself: "~0" refuses 1 as
    // well, while an empty list accepts everything.
    const Case cases[] = {
        {"", "anything", true},
        {"", "", true},
        {"1~10", "1", true},
        {"1~10", "10", true},
        {"1~10", "5.5", true},
        {"1~10", "0", false},
        {"1~10", "11", false},
        {"'on','off'", "'off'", true},
        {"'on','off'", "'Off'", false},
        {"\"a,b\",c", "\"a,b\"", true},  // the quoted comma does not separate
        {"~0", "0", false},
        {"~0", "1", false},
        {"0x10", "16", true},
        {"1~10,~5", "5", true},
        {"~5,1~10", "5", false},
        {"~1~3,0~9", "2", false},
        {"~1~3,0~9", "4", true},
        {"1~2~3,7", "2", false},  // three parts with a first part: passed over
        {"1~2~3,7", "7", true},
        {",,,", "1", false},
        {"3", "3.0", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ITolvValid(c.list, c.value), c.valid) << c.list << " / " << c.value;
}

TEST(ITolvValid, StringsWithoutTextAreEmptyTexts) {
    EXPECT_TRUE(ITolvValid(qx(), "5"));
    EXPECT_TRUE(ITolvValid("0~3", qx()));  // reads as 0
    EXPECT_FALSE(ITolvValid("1~3", qx()));
}

}  // namespace
