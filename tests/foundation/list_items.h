/*
 * Lets tests prove that a container destroys its items exactly once. Item::live rises in the
 * constructors and falls in the destructor; an ItemLifeCheck remembers the count and compares it
 * when it goes out of scope, so declare the check before the container, whose destructor has to
 * run first.
 */
#pragma once
// List items that count their lives and carry an id, a name and a sort key.
#include "platform/vcl/core/ansi_string.h"

#include <gtest/gtest.h>

#include <cstdint>

struct Item {
    static inline int live = 0;

    Item() { ++live; }
    explicit Item(int32_t itemId, const char* itemName = "", int sortKey = 0)
        : id(itemId), name(itemName), key(sortKey) {
        ++live;
    }
    Item(const Item& other) : id(other.id), name(other.name), key(other.key) { ++live; }
    // Assignment creates no object, so live stays as it is.
    Item& operator=(const Item& other) = default;
    ~Item() {
        EXPECT_TRUE(alive) << "item " << id << " destroyed twice";
        alive = false;
        --live;
    }
    bool operator>(const Item& other) const { return key > other.key; }

    int32_t id = 0;
    AnsiString name;
    int key = 0;
    bool alive = true;
};

class ItemLifeCheck {
public:
    ItemLifeCheck() : before_(Item::live) {}
    ~ItemLifeCheck() { EXPECT_EQ(Item::live, before_) << "items leaked or destroyed twice"; }

private:
    int before_;
};
