/*
 * Checks that a list of VS sorts by number and is searched by first text, and that a list of qx is
 * searched by exact text.
 */
#include "foundation/obj_list.h"
#include "foundation/vs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QxPair, ListsSortPairsByNumberAndFindThemByFirstText) {
    FOBJLIST<VS> list;
    list.Append(new VS("c", "3", 3));
    list.Append(new VS("a", "1", 1));
    list.Append(new VS("b", "2", 2));
    // Shares the number 1 with "a", so the sort must put both ahead of 2 and 3.
    list.Append(new VS("a2", "1b", 1));
    list.Sort();
    std::string order;
    for (VS* p = list.First(); p; p = list.Next()) order += std::string(p->first.c_str()) + " ";
    EXPECT_EQ(order, "a a2 b c ");

    VS* found = list.FindByName("b");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->second == "2");
    EXPECT_EQ(list.Find("", 3, false)->first, qx("c"));
}

TEST(QxPair, StringListsFindByText) {
    FOBJLIST<qx> list;
    list.AddCopy(qx("one"));
    list.AddCopy(qx("two"));
    ASSERT_NE(list.FindByName("two"), nullptr);
    EXPECT_EQ(list.FindByName("Two"), nullptr);
}

}  // namespace
