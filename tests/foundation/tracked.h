#pragma once
// An element type that counts its lives, so tests can prove every element is destroyed
// exactly once and never used after it was.
#include <gtest/gtest.h>

struct Tracked {
    static inline int live = 0;
    static inline int assignments = 0;

    Tracked() { ++live; }
    Tracked(int v) : value(v) { ++live; }  // NOLINT: tests build them from numbers
    Tracked(const Tracked& other) : value(other.value) {
        EXPECT_TRUE(other.alive);
        ++live;
    }
    Tracked& operator=(const Tracked& other) {
        EXPECT_TRUE(other.alive);
        EXPECT_TRUE(alive);
        value = other.value;
        ++assignments;
        return *this;
    }
    ~Tracked() {
        EXPECT_TRUE(alive) << "destroyed twice";
        alive = false;
        --live;
    }
    bool operator==(const Tracked& other) const { return value == other.value; }

    int value = 0;
    bool alive = true;
};

// Fails the test when elements stayed alive (or died twice) in the scope it watches.
class LifeCheck {
public:
    LifeCheck() : before_(Tracked::live) {}
    ~LifeCheck() { EXPECT_EQ(Tracked::live, before_) << "elements leaked or destroyed twice"; }

private:
    int before_;
};
