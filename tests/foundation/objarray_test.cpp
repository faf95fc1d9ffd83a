/*
 * Tests ObjArray, a growing array that can carry several sort indexes beside its elements.
 * CreateIndex fills a numbered slot of indexStore with storage positions in sorted order and makes
 * that slot active; Get and GetSorted then read through it while data keeps the storage order.
 * Edits to the array leave index entries stale unless autoRebuild is set, and ApplyIndex moves the
 * elements into the active order and drops the store. The tests compare three views: raw data, the
 * index entries and the elements read through the index.
 */
#include "foundation/obj_array.h"

#include "cells/sheet/one_file_clipboard_record.h"
#include "foundation/qx.h"
#include "index_entries.h"
#include "platform/vcl/core/ansi_string.h"
#include "tracked.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

template <class T>
void Fill(ObjArray<T>& a, const std::vector<T>& values) {
    for (const T& v : values) a.Add(v);
}

// Reads with Get, so the texts come in the order of the active index, or in storage order without
// one.
std::vector<std::string> Texts(ObjArray<AnsiString>& a) {
    std::vector<std::string> out;
    for (int i = 0; i < a.count; ++i) out.push_back(a.Get(i).c_str());
    return out;
}

TEST(ObjArray, WithoutIndexGetIsStorageAccess) {
    ObjArray<int> a;
    EXPECT_EQ(a.indexStore, nullptr);
    EXPECT_EQ(a.activeIndex, -1);
    EXPECT_TRUE(a.IsCopyByElement());
    Fill(a, {4, 5, 6});
    EXPECT_EQ(&a.Get(1), &a.data[1]);
    // Three elements are stored; asking for position 4 grows the count to 5 and yields a zero
    // element.
    EXPECT_EQ(a.GetSorted(4), 0);  // grows like operator[]
    EXPECT_EQ(a.count, 5);
    EXPECT_THROW(a.Get(-1), const char*);
    a.SetAutoGrow(false);
    // With growth off, the first position beyond the allocated room throws instead of enlarging
    // the array.
    EXPECT_THROW(a.Get(a.capacity), const char*);
}

TEST(ObjArray, IdentityIndex) {
    ObjArray<int> a;
    Fill(a, {9, 8, 7, 6, 5});
    a.CreateIndex(ObjArray<int>::kIdentityOrder, 0);
    EXPECT_EQ(a.activeIndex, 0);
    EXPECT_EQ(Entries(a, 0), (std::vector<unsigned>{0, 1, 2, 3, 4}));
    // tagValue records the order the index was created with: 0 for identity here, 2 for descending
    // in a later test.
    EXPECT_EQ(a.indexStore->data[0].tagValue, 0);
    EXPECT_TRUE(a.indexStore->data[0].IsAutoGrow());
    EXPECT_EQ(a.GetSorted(3), 6);
}

TEST(ObjArray, AscendingAndDescendingIndexesLiveSideBySide) {
    ObjArray<AnsiString> a;
    Fill<AnsiString>(a, {"b", "c", "a"});
    a.CreateIndex(ObjArray<AnsiString>::kAscending, 0);
    // Entries are storage positions, not ranks: "a" is stored at 2, "b" at 0 and "c" at 1.
    EXPECT_EQ(Entries(a, 0), (std::vector<unsigned>{2, 0, 1}));
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"a", "b", "c"}));
    a.CreateIndex(ObjArray<AnsiString>::kDescending, 1);
    EXPECT_EQ(a.activeIndex, 1);
    EXPECT_EQ(Entries(a, 1), (std::vector<unsigned>{1, 0, 2}));
    // Building slot 1 must leave the entries in slot 0 alone; only the active number moves.
    EXPECT_EQ(Entries(a, 0), (std::vector<unsigned>{2, 0, 1}));
    EXPECT_EQ(a.indexStore->data[1].tagValue, 2);
}

TEST(ObjArray, IndexNumbersBeyondTheStoreAreCreatedEmpty) {
    ObjArray<int> a;
    Fill(a, {1, 2});
    // Slot 3 of an empty store brings slots 0 to 2 into being as empty indexes, hence a count of
    // 4.
    a.CreateIndex(1, 3);
    ASSERT_EQ(a.indexStore->count, 4);
    EXPECT_EQ(a.indexStore->data[0].count, 0);
    EXPECT_EQ(Entries(a, 3), (std::vector<unsigned>{0, 1}));
    EXPECT_THROW(a.CreateIndex(1, -1), const char*);
    // The rejected call must not have changed the active slot.
    EXPECT_EQ(a.activeIndex, 3);
}

// A record sorted by key only, so that equal keys can be told apart by tag.
struct Keyed {
    int key = 0;
    int tag = 0;
    bool operator>(const Keyed& o) const { return key > o.key; }
    bool operator<(const Keyed& o) const { return key < o.key; }
};

// Checks that index k names each element exactly once, then that neighbouring keys are in order.
// The first check matters by itself: an index that repeats one entry would also look sorted.
void ExpectSortedPermutation(ObjArray<Keyed>& a, int k, bool ascending) {
    std::vector<unsigned> entries = Entries(a, k);
    std::vector<unsigned> sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    std::vector<unsigned> all(a.count);
    std::iota(all.begin(), all.end(), 0u);
    // Has to stop the helper on failure, because the loop below uses the entries as subscripts
    // into data.
    ASSERT_EQ(sorted, all) << "not a permutation";
    for (size_t i = 1; i < entries.size(); ++i) {
        const int before = a.data[entries[i - 1]].key, after = a.data[entries[i]].key;
        if (ascending)
            ASSERT_LE(before, after) << "at " << i;
        else
            ASSERT_GE(before, after) << "at " << i;
    }
}

TEST(ObjArray, SortsRunsWithManyEqualElements) {
    struct Case {
        const char* name;
        int n;
        int distinct;  // keys drawn from 0..distinct-1; 0 = keys in ascending order
    };
    // Sizes 10 and 11 are meant to lie on either side of the change from insertion sort to
    // quicksort. Runs of equal or already sorted keys are hard on a quicksort, so they appear in
    // large sizes too.
    const Case cases[] = {
        {"ten, insertion", 10, 2}, {"eleven, quicksort", 11, 2}, {"twelve equal", 12, 1},
        {"many duplicates", 300, 4}, {"all equal, large", 4000, 1}, {"presorted, large", 4000, 0},
    };
    // The fixed seed makes a failing run repeatable.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjArray<Keyed> a;
        for (int i = 0; i < c.n; ++i)
            a.Add(Keyed{c.distinct ? static_cast<int>(random() % c.distinct) : i, i});
        a.CreateIndex(ObjArray<Keyed>::kAscending, 0);
        ExpectSortedPermutation(a, 0, true);
        a.CreateIndex(ObjArray<Keyed>::kDescending, 1);
        ExpectSortedPermutation(a, 1, false);
    }
}

// Keys that count the comparisons made of them.
struct Counted {
    // Shared by all Counted objects, so it has to be reset before each measured sort. It is 64
    // bits wide because a quadratic sort of 200000 elements would make about 2e10 comparisons,
    // beyond an int.
    static inline int64_t comparisons = 0;
    int key = 0;
    bool operator>(const Counted& o) const { return ++comparisons, key > o.key; }
    bool operator<(const Counted& o) const { return ++comparisons, key < o.key; }
};

TEST(ObjArray, SortingCostStaysNearNLogNOnEqualAndPresortedRuns) {
    constexpr int n = 200000;
    struct Case {
        const char* name;
        int (*key)(int i);
    };
    const Case cases[] = {
        {"all equal", [](int) { return 5; }},
        {"ascending", [](int i) { return i; }},
        {"descending", [](int i) { return -i; }},
        {"two values", [](int i) { return i % 2; }},
        {"sawtooth", [](int i) { return i % 1000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjArray<Counted> a;
        // Reserves the room at once, so the elements need not be moved while the array fills.
        a.SetCapacity(n);
        for (int i = 0; i < n; ++i) a.Add(Counted{c.key(i)});
        // Both orders use slot 0, so the second build also shows that an old index is replaced and
        // not extended.
        for (char type : {ObjArray<Counted>::kAscending, ObjArray<Counted>::kDescending}) {
            Counted::comparisons = 0;
            a.CreateIndex(type, 0);
            // The limit is 8 million comparisons. n log2 n is about 3.5 million, so a constant
            // factor of two still passes while quadratic behaviour fails by far.
            EXPECT_LT(Counted::comparisons, int64_t{40} * n);  // n log2 n is 18 n; n * n / 2 was the old cost
            const auto& index = a.indexStore->data[0];
            // Guards the loop below, which reads n entries.
            ASSERT_EQ(index.count, n);
            for (int i = 1; i < n; ++i) {
                const int before = a.data[index.data[i - 1]].key, after = a.data[index.data[i]].key;
                ASSERT_TRUE(type == ObjArray<Counted>::kAscending ? before <= after : before >= after) << i;
            }
        }
    }
}

TEST(ObjArray, DeleteLeavesNoIndexEntryPastTheEnd) {
    ObjArray<int> a;
    Fill(a, {50, 10, 40, 20, 30});
    a.CreateIndex(ObjArray<int>::kAscending, 0);   // 1, 3, 4, 2, 0
    a.CreateIndex(ObjArray<int>::kDescending, 1);  // 0, 2, 4, 3, 1
    a.Delete(1, 2);                                // 50, 20, 30
    // Three elements remain, so entries 3 and 4 have to go: 1, 3, 4, 2, 0 becomes 1, 2, 0, and the
    // descending 0, 2, 4, 3, 1 becomes 0, 2, 1.
    EXPECT_EQ(Entries(a, 0), (std::vector<unsigned>{1, 2, 0}));
    EXPECT_EQ(Entries(a, 1), (std::vector<unsigned>{0, 2, 1}));
    for (int i = 0; i < 3; ++i) a.GetSorted(i);
    EXPECT_EQ(a.count, 3);  // reading through the index grew nothing back
    // A count of -1 deletes everything from the start position on.
    a.Delete(0, -1);
    EXPECT_EQ(Entries(a, 1), std::vector<unsigned>{});
    EXPECT_EQ(a.count, 0);
}

TEST(ObjArray, InsertionSortKeepsEqualElementsInOrder) {
    ObjArray<Keyed> a;
    Fill<Keyed>(a, {{2, 0}, {1, 1}, {2, 2}, {1, 3}, {0, 4}});
    a.CreateIndex(ObjArray<Keyed>::kAscending, 0);
    // Equal keys stay in storage order in both directions. Descending is therefore not ascending
    // reversed, which would give 2, 0, 3, 1, 4.
    EXPECT_EQ(Entries(a, 0), (std::vector<unsigned>{4, 1, 3, 0, 2}));
    a.CreateIndex(ObjArray<Keyed>::kDescending, 0);
    EXPECT_EQ(Entries(a, 0), (std::vector<unsigned>{0, 2, 1, 3, 4}));
}

TEST(ObjArray, GetPastTheIndexExtendsItWithIdentityEntries) {
    ObjArray<int> a;
    Fill(a, {50, 40, 30, 20, 10});
    a.CreateIndex(ObjArray<int>::kAscending, 0);
    a.Add(60);
    a.Add(70);
    EXPECT_EQ(a.GetSorted(0), 10);
    // The index still has five entries. Asking for position 6 appends 5 and 6, each pointing at
    // its own position; nothing is sorted again.
    EXPECT_EQ(a.GetSorted(6), 70);
    EXPECT_EQ(Entries(a, 0), (std::vector<unsigned>{4, 3, 2, 1, 0, 5, 6}));
    EXPECT_EQ(a.ExtendIndex(2), 2);  // an existing entry
    // A negative position is handed back unchanged and adds no entry.
    EXPECT_EQ(a.ExtendIndex(-1), -1);
}

TEST(ObjArray, ChangedMarksIndexesStaleOrRebuildsThem) {
    ObjArray<int> a;
    Fill(a, {3, 1, 2});
    a.Changed();
    EXPECT_EQ(a.indexesStale, 0);  // no store yet
    a.CreateIndex(ObjArray<int>::kAscending, 0);
    a.CreateIndex(ObjArray<int>::kDescending, 1);
    a.CreateIndex(ObjArray<int>::kIdentityOrder, 2);
    a.Add(0);
    a.Delete(0, 1);
    EXPECT_EQ(a.indexesStale, 1);
    // Storage now holds 1, 2, 0, whose ascending order would be 2, 0, 1. The old entries remain
    // because the edits only set the stale flag.
    EXPECT_EQ(Entries(a, 0), (std::vector<unsigned>{1, 2, 0}));

    a.autoRebuild = 1;
    // Starts from slot 0 so that the move to slot 2 during the rebuild can be seen.
    a.activeIndex = 0;
    a.InsertItem(0, 5);  // elements 5, 1, 2, 0
    EXPECT_EQ(a.indexesStale, 0);
    EXPECT_EQ(Entries(a, 0), (std::vector<unsigned>{3, 1, 2, 0}));
    EXPECT_EQ(Entries(a, 1), (std::vector<unsigned>{0, 2, 1, 3}));
    EXPECT_EQ(Entries(a, 2), (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(a.activeIndex, 2);  // the last one rebuilt
}

TEST(ObjArray, ApplyIndexWritesTheOrderIntoStorage) {
    ObjArray<AnsiString> a;
    Fill<AnsiString>(a, {"x", "y", "z"});
    // Without an index there is no order to write, so the storage stays as it is.
    a.ApplyIndex();
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"x", "y", "z"}));

    a.CreateIndex(ObjArray<AnsiString>::kIdentityOrder, 0);
    // Sets the order 2, 0, 1 by hand. It moves all three elements in one cycle, so a careless move
    // in place would overwrite one before it is read.
    a.indexStore->data[0].data[0] = 2;
    a.indexStore->data[0].data[1] = 0;
    a.indexStore->data[0].data[2] = 1;
    a.ApplyIndex();
    // The entries described the old storage order, so the store has to go once the elements have
    // moved.
    EXPECT_EQ(a.indexStore, nullptr);
    EXPECT_EQ(a.activeIndex, -1);
    EXPECT_EQ(std::string(a.data[0].c_str()) + a.data[1].c_str() + a.data[2].c_str(), "zxy");
}

TEST(ObjArray, ApplyIndexPreservesEveryElementOfALongShuffle) {
    ObjArray<Keyed> a;
    std::mt19937 random(3);
    for (int i = 0; i < 500; ++i) a.Add(Keyed{static_cast<int>(random() % 50), i});
    a.CreateIndex(ObjArray<Keyed>::kDescending, 0);
    // Tags are unique, so the order read through the index before ApplyIndex can be compared
    // exactly with storage afterwards.
    std::vector<int> shown;
    for (int i = 0; i < a.count; ++i) shown.push_back(a.Get(i).tag);
    a.ApplyIndex();
    for (int i = 0; i < a.count; ++i) ASSERT_EQ(a.data[i].tag, shown[i]) << i;
}

TEST(ObjArray, ApplyingAStaleIndexLosesAndDoublesNothing) {
    // Declared outside the inner block, so it outlives the array and its elements.
    LifeCheck check;
    {
        ObjArray<Tracked> a;
        for (int v : {10, 11, 12, 13, 14}) a.Add(Tracked(v));
        a.CreateIndex(ObjArray<Tracked>::kIdentityOrder, 0);
        auto& index = a.indexStore->data[0];
        // Without the two entries that go out of range, 0, 1, 2 remain, so the elements are
        // expected to keep their storage order.
        const unsigned order[] = {4, 3, 0, 1, 2};
        std::copy(std::begin(order), std::end(order), index.data);
        a.Delete(0, 2);  // elements 12, 13, 14; entries 4 and 3 now point past the end
        a.ApplyIndex();
        std::vector<int> values;
        for (int i = 0; i < a.count; ++i) values.push_back(a.data[i].value);
        EXPECT_EQ(values, (std::vector<int>{12, 13, 14}));
    }
}

TEST(ObjArray, CopyFromCopiesIndexesAndAssignDoesNot) {
    ObjArray<int> source;
    Fill(source, {3, 1, 2});
    source.CreateIndex(ObjArray<int>::kAscending, 0);
    source.CreateIndex(ObjArray<int>::kDescending, 1);
    // Both values differ from what the copy would hold otherwise: the last CreateIndex made slot 1
    // active, and autoRebuild starts at 0.
    source.activeIndex = 0;
    source.autoRebuild = 1;

    ObjArray<int> assigned;
    // Assign takes over the elements only; CopyFrom below also brings the indexes and their
    // settings.
    assigned.Assign(source);
    EXPECT_EQ(assigned.count, 3);
    EXPECT_EQ(assigned.indexStore, nullptr);
    EXPECT_EQ(assigned.autoRebuild, 0);

    ObjArray<int> copied;
    copied.CopyFrom(source);
    ASSERT_NE(copied.indexStore, nullptr);
    // A shared store would tie the two arrays together, so the copy needs its own.
    EXPECT_NE(copied.indexStore, source.indexStore);
    EXPECT_EQ(copied.activeIndex, 0);
    EXPECT_EQ(copied.autoRebuild, 1);
    EXPECT_EQ(Entries(copied, 1), (std::vector<unsigned>{0, 2, 1}));
    EXPECT_EQ(copied.indexStore->data[1].tagValue, 2);
    EXPECT_EQ(copied.GetSorted(0), 1);
}

TEST(ObjArray, CopiesAreDeepAndIndependent) {
    ObjArray<int> source;
    Fill(source, {3, 1, 2});
    source.CreateIndex(ObjArray<int>::kAscending, 0);
    ObjArray<int> constructed(source);
    ObjArray<int> assigned;
    // Gives the target an index of its own, which the assignment has to replace with the ascending
    // one.
    assigned.CreateIndex(ObjArray<int>::kIdentityOrder, 0);
    assigned = source;
    // Changes the source after copying; both copies must still find 1 as their smallest element.
    source.DeleteIndexes();
    source.data[1] = 9;
    EXPECT_EQ(constructed.GetSorted(0), 1);
    EXPECT_EQ(assigned.GetSorted(0), 1);
    assigned = source;  // a source without indexes leaves none behind
    EXPECT_EQ(assigned.indexStore, nullptr);
    EXPECT_EQ(assigned.GetSorted(1), 9);
}

TEST(ObjArray, ValidIndexAndClear) {
    ObjArray<int> a;
    EXPECT_FALSE(a.IsValidIndex(0));
    Fill(a, {1, 2});
    EXPECT_TRUE(a.IsValidIndex(1));
    EXPECT_FALSE(a.IsValidIndex(2));
    EXPECT_FALSE(a.IsValidIndex(-1));
    a.Clear();
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.data, nullptr);
}

TEST(ObjArray, ArraysAsElementsSortByTheirCounts) {
    // The columns hold 5, 0 and 1 elements, so ordering them by count gives 1, 2, 0.
    ObjArray<ObjArray<int>> nested;
    nested.Resize(3);
    nested.data[0].Resize(5);
    nested.data[2].Resize(1);
    nested.CreateIndex(ObjArray<int>::kAscending, 0);
    EXPECT_EQ(Entries(nested, 0), (std::vector<unsigned>{1, 2, 0}));
    EXPECT_FALSE(nested.data[1] > ObjArray<int>());

    ObjArray<vArray<float>> plain;
    plain.Resize(2);
    plain.data[0].Resize(4);
    plain.data[1].Resize(2);
    plain.CreateIndex(ObjArray<int>::kAscending, 0);
    EXPECT_EQ(Entries(plain, 0), (std::vector<unsigned>{1, 0}));
}

TEST(ObjArray, SortsTheLibraryRecordTypes) {
    // The key is the first field plus 20000 times the second, in 32 bits: 200000 * 20000 =
    // 4000000000 wraps to -294967296, which sorts that record first.
    ObjArray<ONEFILECLIPBOARDRECORD> clips;
    clips.Add({5, 1, {}});   // key 20005
    clips.Add({30000, 0, {}});  // key 30000
    clips.Add({0, 2, {}});   // key 40000
    clips.Add({0, 200000, {}});  // 4e9 wraps below zero
    clips.CreateIndex(ObjArray<int>::kAscending, 0);
    EXPECT_EQ(Entries(clips, 0), (std::vector<unsigned>{3, 0, 1, 2}));

    ObjArray<vRect<int>> rects;
    rects.Add(vRect<int>(3, 0, 0, 0));
    // The first value decides: -1 puts this rectangle last in descending order although its other
    // values are larger.
    rects.Add(vRect<int>(-1, 9, 9, 9));
    rects.CreateIndex(ObjArray<int>::kDescending, 0);
    EXPECT_EQ(Entries(rects, 0), (std::vector<unsigned>{0, 1}));

    ObjArray<bool> flags;
    Fill(flags, {true, false, true});
    flags.CreateIndex(ObjArray<int>::kAscending, 0);
    EXPECT_EQ(Entries(flags, 0), (std::vector<unsigned>{1, 0, 2}));

    // Pointers sort by address. They point into one array because only there does the language
    // define their order.
    int cells[3];
    ObjArray<int*> pointers;
    Fill<int*>(pointers, {&cells[2], &cells[0], &cells[1]});
    pointers.CreateIndex(ObjArray<int>::kAscending, 0);
    EXPECT_EQ(Entries(pointers, 0), (std::vector<unsigned>{1, 2, 0}));
}

TEST(ObjArray, ElementsWithoutAnOrderKeepIdentity) {
    // Has no comparison operators, so CreateIndex must compile without them and fall back to
    // storage order.
    struct Unordered {
        int v = 0;
    };
    ObjArray<Unordered> a;
    a.Add({2});
    a.Add({1});
    a.CreateIndex(ObjArray<int>::kAscending, 0);
    EXPECT_EQ(Entries(a, 0), (std::vector<unsigned>{0, 1}));
}

TEST(ObjArray, OwnedElementsAndIndexesAreReleasedOnce) {
    LifeCheck check;
    ObjArray<ObjArray<Tracked>> outer;
    outer.Resize(2);
    outer.data[0].Add(Tracked(1));
    outer.data[0].CreateIndex(ObjArray<int>::kAscending, 0);
    outer.CreateIndex(ObjArray<int>::kDescending, 0);
    // Three new columns in front move the filled one from 0 to 3. Its inner index has to come
    // along, and each Tracked element must still be destroyed only once.
    outer.Insert(0, 3);  // reallocates: every column is copied with its indexes
    ASSERT_NE(outer.data[3].indexStore, nullptr);
    EXPECT_EQ(outer.data[3].GetSorted(0).value, 1);
    outer.Clear();
}

}  // namespace

namespace {

TEST(ObjArray, SortsLibraryStrings) {
    ObjArray<qx> words;
    for (const char* w : {"pear", "apple", "fig", "apple"}) words.Add(qx(w));
    words.CreateIndex(ObjArray<qx>::kAscending, 0);
    std::vector<std::string> shown;
    for (int i = 0; i < words.count; ++i) shown.push_back(words.Get(i).c_str());
    EXPECT_EQ(shown, (std::vector<std::string>{"apple", "apple", "fig", "pear"}));
    words.ApplyIndex();
    // Reads data directly, so the sorted order must now be in the storage itself.
    EXPECT_STREQ(words.data[3].c_str(), "pear");
    EXPECT_STREQ(words.data[0].c_str(), "apple");
}

}  // namespace
