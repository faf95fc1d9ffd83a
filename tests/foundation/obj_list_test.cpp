/*
 * Exercises the linked list FOBJLIST through its public links, cursor and index cache. The cursor
 * and the cache are separate state: the cursor is what Current, Next and Prev work with, while the
 * cache pairs an index with its node to shorten indexed access. Tests change the list, then
 * compare the ids in link order, the cursor's item and the cached index. Items are handed over as
 * raw pointers and belong to the list, which deletes them.
 */
#include "foundation/obj_list.h"

#include "list_items.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ObjItemList = FOBJLIST<Item>;

// A list of items with ids 0..n-1, named "i0", "i1", ...
void FillList(ObjItemList& list, int n) {
    // Each id equals the item's index, so later checks can compare the two directly.
    for (int i = 0; i < n; ++i) list.Append(new Item(i, ("i" + std::to_string(i)).c_str()));
}

// Reads the ids in list order and also checks the list's structure: a broken prev link or a wrong
// count fails here even if the forward walk looks right.
std::vector<int> Ids(ObjItemList& list) {
    std::vector<int> ids;
    for (auto* node = list.head; node; node = node->next) ids.push_back(node->item->id);
    // The links must agree in both directions.
    std::vector<int> backwards;
    for (auto* node = list.tail; node; node = node->prev) backwards.insert(backwards.begin(), node->item->id);
    EXPECT_EQ(ids, backwards);
    EXPECT_EQ(static_cast<int>(ids.size()), list.GetCount());
    return ids;
}

// Gives -1 when the cursor is on no item, so test ids must not be negative.
int CursorId(const ObjItemList& list) { return list.Current() ? list.Current()->id : -1; }

TEST(ObjList, EmptyListGivesNothingAndTakesDeletions) {
    ObjItemList list;
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Prev(), nullptr);
    EXPECT_EQ(list[0], nullptr);
    list.DeleteAll();
    list.DeleteRange(0, 5);
    list.DeleteCurrent(true);
    list.DeleteCached();
    list.Sort();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.IsValidIndex(0));
}

TEST(ObjList, IteratesAndInsertsWhereAsked) {
    ItemLifeCheck check;
    ObjItemList list;
    auto* x = new Item(1);
    list.AddAfter(x);
    EXPECT_EQ(list.head, list.tail);
    EXPECT_EQ(list.Current(), x);
    EXPECT_EQ(list[0], x);

    list.Append(new Item(3));
    list.AddAfter(new Item(2), list.head);
    EXPECT_EQ(CursorId(list), 2);
    list.AddFirst(new Item(0));
    EXPECT_EQ(CursorId(list), 2);  // AddFirst leaves the cursor
    // An index past the end appends. Index 3 then puts 4 behind item 3, and -1 puts 9 behind the
    // head, at index 1.
    list.AddAfterIndex(new Item(5), 99);
    list.AddAfterIndex(new Item(4), 3);
    list.AddAfterIndex(new Item(9), -1);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 9, 1, 2, 3, 4, 5}));
    // The empty name matches the first item, id 0, so 7 lands right behind it. A name that no item
    // has appends instead.
    list.AddAfterNamed(new Item(7, "seven"), "");  // every item here has the empty name
    list.AddAfterNamed(new Item(8), "nobody");
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 7, 9, 1, 2, 3, 4, 5, 8}));
    list.AddCopy(Item(6));
    EXPECT_EQ(list.tail->item->id, 6);

    std::vector<int> walked;
    for (Item* item = list.First(); item; item = list.Next()) walked.push_back(item->id);
    EXPECT_EQ(walked, Ids(list));
    // Stepping past the tail has cleared the cursor, and a further Next does not wrap round to the
    // head.
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Current(), nullptr);
}

TEST(ObjList, IndexedAccessWalksFromTheNearestKnownNode) {
    ObjItemList list;
    FillList(list, 10);
    // (index asked, then index asked): every pair must give the right items and cache.
    const std::pair<int, int> walks[] = {{4, 8}, {8, 4}, {4, 5}, {5, 4}, {2, 7}, {7, 2}, {1, 6},
                                         {6, 3}, {3, 3}, {9, 1}, {0, 5}, {5, 9}, {8, 1}, {2, 8}};
    for (auto [first, second] : walks) {
        // The first access starts without a cached node and the second starts with one. The pairs
        // put the target before, behind, beside and far from the cached node, as well as near
        // either end: {8, 1} is closer to the head than to the cache.
        list.ResetIndexCache();
        EXPECT_EQ(list[first]->id, first);
        EXPECT_EQ(list.cachedIndex, first);
        EXPECT_EQ(list.Get(second)->id, second);
        EXPECT_EQ(list.cachedIndex, second);
        EXPECT_EQ(list.cachedNode->item->id, second);
        // Fetching an item that is not cached takes the cursor along to it.
        EXPECT_EQ(CursorId(list), second);
    }
}

TEST(ObjList, CachedIndexAnswersWithoutMovingTheCursor) {
    ObjItemList list;
    FillList(list, 10);
    EXPECT_EQ(list[4]->id, 4);
    // Next moves the cursor to 5 but leaves the cache at 4, so the second list[4] is a cache hit
    // and the cursor stays on 5.
    EXPECT_EQ(list.Next()->id, 5);
    EXPECT_EQ(list[4]->id, 4);
    EXPECT_EQ(CursorId(list), 5);

    // Just outside either end: the result is null, and neither the cache nor the cursor is
    // disturbed.
    for (int outside : {-1, 10}) {
        EXPECT_EQ(list[outside], nullptr);
        EXPECT_EQ(list.cachedIndex, 4);
        EXPECT_EQ(CursorId(list), 5);
    }
}

TEST(ObjList, DeleteRangeRelinksAndKeepsTheCursorOffDeletedNodes) {
    struct Case {
        int start, end;
        int cursorAt;  // index of the cursor before, -1 for none
        std::vector<int> remaining;
        int cursorAfter;  // id, -1 for none
    };
    // An end past the tail is clamped, but a negative start, a start past the tail or a reversed
    // range deletes nothing. A cursor on a deleted node falls back to the node before the range:
    // deleting 1..3 with the cursor at 2 leaves it on 0. If the range starts at the head there is
    // no such node, and the cursor becomes null.
    const Case cases[] = {
        {3, 100, 4, {0, 1, 2}, 2},       {2, 1, 4, {0, 1, 2, 3, 4}, 4}, {0, 1, 0, {2, 3, 4}, -1},
        {1, 3, 2, {0, 4}, 0},            {1, 3, 4, {0, 4}, 4},          {1, 2, -1, {0, 3, 4}, -1},
        {-1, 2, 1, {0, 1, 2, 3, 4}, 1}, {5, 6, 1, {0, 1, 2, 3, 4}, 1}, {0, 4, 3, {}, -1},
    };
    for (const Case& c : cases) {
        ItemLifeCheck check;
        ObjItemList list;
        FillList(list, 5);
        // Ids equal indexes here, so the search by id finds the node at position cursorAt.
        list.SetCursor(c.cursorAt < 0 ? nullptr : list.FindNodeByIdForward(c.cursorAt, list.head));
        list.DeleteRange(c.start, c.end);
        EXPECT_EQ(Ids(list), c.remaining) << c.start << ".." << c.end;
        EXPECT_EQ(CursorId(list), c.cursorAfter) << c.start << ".." << c.end;
        // Once nodes are gone the later indexes have shifted, so a cached index could name the
        // wrong node and has to be dropped.
        if (c.remaining.size() < 5) {
            EXPECT_LT(list.cachedIndex, 0);
        }
    }
}

TEST(ObjList, DeleteCurrentAtHeadAndTail) {
    ItemLifeCheck check;
    ObjItemList list;
    FillList(list, 3);
    list.First();
    list.DeleteCurrent(true);
    EXPECT_EQ(list.head->item->id, 1);
    EXPECT_EQ(list.cursor, nullptr);
    // Ids 1 and 2 are left, so this puts both cursor and cache on the tail. Deleting it moves the
    // cursor back to id 1.
    list[1];
    list.DeleteCurrent(true);
    EXPECT_EQ(list.tail->item->id, 1);
    EXPECT_EQ(CursorId(list), 1);
    EXPECT_EQ(Ids(list), (std::vector<int>{1}));
    list.DeleteCurrent(false);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.cachedNode, nullptr);  // the cache never keeps a deleted node
}

TEST(ObjList, DeleteCachedKeepsTheIndexValid) {
    ItemLifeCheck check;
    ObjItemList list;
    FillList(list, 5);
    // Caches index 2. After the deletion the successor, id 3, has moved up to index 2, so the
    // cache keeps its number and only changes its node.
    list[2];
    list.DeleteCached();
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(list.cachedIndex, 2);
    EXPECT_EQ(list[2]->id, 3);
    // Index 3 is now the tail, id 4. It has no successor to take over the index, so the cache is
    // emptied.
    list[3];
    list.DeleteCached();
    EXPECT_LT(list.cachedIndex, 0);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 3}));
}

TEST(ObjList, SearchesByNameAndId) {
    ObjItemList list;
    FillList(list, 4);
    list.Append(new Item(5, "abc"));
    list.Append(new Item(5, "five"));
    // Puts the cursor on id 1, so that the hit below visibly moves it to 2 and the miss after it
    // visibly does not.
    list[1];

    EXPECT_EQ(list.FindByName("i2")->id, 2);
    EXPECT_EQ(CursorId(list), 2);
    EXPECT_EQ(list.FindByName("I2"), nullptr);  // names compare exactly
    EXPECT_EQ(CursorId(list), 2);

    // With an empty name the id decides. Two items have id 5: the forward search meets "abc"
    // first, the backward one from the tail meets "five".
    EXPECT_EQ(list.Find("", 5, false)->name, "abc");
    EXPECT_EQ(list.Find("", 5, true, list.tail)->name, "five");
    EXPECT_EQ(list.Find("abc", 2, false)->name, "abc");  // a name ignores the id
    EXPECT_EQ(list.Find("", 6, false), nullptr);
    EXPECT_EQ(CursorId(list), 5);

    EXPECT_EQ(list.FindNodeByIdForward(3, list.head)->item->id, 3);
    // The start node is included, but nothing lies before the head, so id 3 is out of reach.
    EXPECT_EQ(list.FindNodeByIdBackward(3, list.head), nullptr);
    EXPECT_EQ(list.FindNodeByNameBackward("i0", list.tail), list.head);
    EXPECT_EQ(list.FindNodeByNameForward("i0", list.head->next), nullptr);
}

TEST(ObjList, ReplaceAndDeleteByName) {
    ItemLifeCheck check;
    ObjItemList list;
    FillList(list, 4);
    // The old "i1" is deleted and the new item goes to the tail, not into the old place.
    list.ReplaceByName(new Item(9, "i1"));
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 2, 3, 9}));
    EXPECT_TRUE(list.DeleteByName("i2"));
    EXPECT_FALSE(list.DeleteByName("i2"));
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 3, 9}));
}

TEST(ObjList, SortIsStable) {
    ObjItemList list;
    // Ids 1 and 3 share key 1 and must keep their order, which gives 1, 3, 2, 0.
    const int keys[] = {3, 1, 2, 1};
    for (int i = 0; i < 4; ++i) list.Append(new Item(i, "", keys[i]));
    // Fills the cache so that the check after Sort can see it being dropped.
    list[2];
    list.Sort();
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_LT(list.cachedIndex, 0);
    EXPECT_EQ(list[0]->key, 1);
}

TEST(ObjList, DestroyingTheListDeletesEveryItemOnce) {
    ItemLifeCheck check;
    auto* list = new ObjItemList;
    FillList(*list, 20);
    list->First()->id = 100;
    list->head->SetItem(list->head->item);  // the same item again is not deleted
    // A different item replaces the old one, which the node deletes; otherwise the life check
    // would find one item too many.
    list->head->next->SetItem(new Item(50));
    delete list;
}

TEST(ObjList, ListsOfTextsTakeZeroTerminatedTexts) {
    FOBJLIST<AnsiString> texts;
    texts.Add("one");
    texts.Add("two");
    EXPECT_EQ(*texts[1], "two");
}

}  // namespace
