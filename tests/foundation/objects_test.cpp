/*
 * Checks the small base objects and the ownership helpers. One template runs the same steps on
 * three root types: start empty, take an id and a name, then Clear back to empty. The ownership
 * tests count destructor calls to show that deleting also nulls the pointer and that a null
 * pointer is accepted.
 */
#include "foundation/fobject.h"
#include "foundation/named_object.h"
#include "foundation/ownership.h"
#include "foundation/vobject.h"

#include <gtest/gtest.h>

namespace {

template <class Root>
void ExpectRootBehaviour() {
    Root object;
    EXPECT_EQ(object.id, 0);
    EXPECT_TRUE(object.name.IsEmpty());
    EXPECT_TRUE(object.GetBodyAsText(";").IsEmpty());
    object.id = 7;
    object.name = "abc";
    // The text body of a root object is empty, and setting one must not disturb id or name.
    object.SetBodyFromText("x;y", ";");
    EXPECT_EQ(object.id, 7);
    EXPECT_EQ(object.name, "abc");
    object.Clear();
    EXPECT_EQ(object.id, 0);
    EXPECT_TRUE(object.name.IsEmpty());
}

TEST(RootObjects, StartEmptyAndClearToEmpty) {
    ExpectRootBehaviour<FOBJECT>();
    ExpectRootBehaviour<vNamedObject>();
    ExpectRootBehaviour<vNamedSoundObject>();
}

// Counts through a reference, so the total can still be read after the object is gone.
struct DeathCounted : vObject {
    explicit DeathCounted(int& deaths) : deaths_(deaths) {}
    ~DeathCounted() override { ++deaths_; }
    int& deaths_;
};

TEST(Ownership, DeleteAndNullRunsTheMostDerivedDestructorOnce) {
    int deaths = 0;
    // Held as a vObject pointer, so the count rises only if deletion goes through the virtual
    // destructor.
    vObject* object = new DeathCounted(deaths);
    VDeleteAndNull(object);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(object, nullptr);
    VDeleteAndNull(object);
    VSafeDelete(object);
    EXPECT_EQ(deaths, 1);

    AnsiString* text = nullptr;
    VSafeCreate(text);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsEmpty());
    VSafeDelete(text);
    EXPECT_EQ(text, nullptr);
}

TEST(Ownership, CharsToAnsiTakesNull) {
    EXPECT_TRUE(CharsToAnsi(nullptr).IsEmpty());
    EXPECT_EQ(CharsToAnsi("abc"), "abc");
}

}  // namespace
