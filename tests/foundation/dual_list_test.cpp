/*
 * Checks a linked list that keeps an array of item pointers beside its nodes, so that items can be
 * reached by position. After operations that change the list, the tests walk the nodes and compare
 * them with the array. They also check when the add and delete hooks run relative to the change,
 * and that Assign copies items instead of sharing them. The last tests use pens, fonts and brushes
 * as items and check the font's size rules.
 */
#include "foundation/dual_list.h"

#include "list_items.h"
#include "storage/drawing/draw_values.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

using DualItemList = vDualList<Item>;

void FillList(DualItemList& list, int n) {
    for (int i = 0; i < n; ++i) list.Add(new Item(i, ("i" + std::to_string(i)).c_str()));
}

// The index must hold exactly the list's items, in list order.
template <class T>
void ExpectIndexMatches(const vDualList<T>& list) {
    std::vector<T*> nodes;
    for (auto* node = list.head; node; node = node->next) nodes.push_back(node->item);
    // Both counts are settled before the loop, because a shorter nodes vector would be read past
    // its end. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(list.index.count, list.GetCount());
    ASSERT_EQ(static_cast<int>(nodes.size()), list.GetCount());
    for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list[i], nodes[i]) << "index " << i;
}

std::vector<int> Ids(const DualItemList& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i) ids.push_back(list[i]->id);
    return ids;
}

TEST(DualList, StartsEmpty) {
    DualItemList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list[0], nullptr);
    EXPECT_EQ(list.lockCount, 0);
}

TEST(DualList, IndexFollowsEveryOperation) {
    ItemLifeCheck check;
    DualItemList list;
    FillList(list, 6);
    ExpectIndexMatches(list);
    EXPECT_EQ(list.First()->id, 0);
    EXPECT_EQ(list.Current()->id, 5);

    // Removes the items at positions 1 and 2. The current item is cleared as well, even though
    // item 5, which was current, is still in the list.
    list.DeleteRange(1, 2);
    ExpectIndexMatches(list);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 3, 4, 5}));
    EXPECT_EQ(list.Current(), nullptr);

    // The replacement is appended instead of taking the old place: id 3 disappears from position 1
    // and id 9 arrives at the end.
    list.ReplaceByName(new Item(9, "i3"));
    ExpectIndexMatches(list);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 4, 5, 9}));

    EXPECT_TRUE(list.DeleteByName("i4"));
    EXPECT_FALSE(list.DeleteByName("i4"));
    ExpectIndexMatches(list);
    EXPECT_EQ(list.FindByName("i5")->id, 5);
    EXPECT_EQ(list.FindByName("nobody"), nullptr);

    // Three items remain, so a range starting at 7 lies past the end and changes nothing.
    list.DeleteRange(7, 9);
    ExpectIndexMatches(list);

    list.DeleteAll();
    ExpectIndexMatches(list);
    EXPECT_EQ(list.index.data, nullptr);
    EXPECT_EQ(list.lockCount, 0);
}

// The list's own changing members would leave the index on deleted items: none of them
// can be reached through a vDualList.
template <class L>
concept ChangesNodesBehindTheIndex =
    requires(L& list) { list.DeleteCurrent(true); } || requires(L& list) { list.DeleteCached(); } ||
    requires(L& list, Item* item) { list.AddFirst(item); } || requires(L& list) { list.Sort(); } ||
    std::is_convertible_v<L*, FOBJLIST<Item>*>;
// Shows that the concept can detect such a member at all. Without this check, a mistyped
// expression in it would let the next assertion pass for the wrong reason.
static_assert(ChangesNodesBehindTheIndex<FOBJLIST<Item>>);
static_assert(!ChangesNodesBehindTheIndex<DualItemList>);

TEST(DualList, IndexGrowsBy128Entries) {
    DualItemList list;
    list.Add(new Item(0));
    EXPECT_EQ(list.index.capacity, 128);
    // This brings the list to 128 items, which exactly fills the first block. Item 129 is the one
    // that needs the second.
    FillList(list, 127);
    EXPECT_EQ(list.index.capacity, 128);
    list.Add(new Item(128));
    EXPECT_EQ(list.index.capacity, 256);
    ExpectIndexMatches(list);
}

TEST(DualList, HooksSeeItemsWhileTheyExist) {
    ItemLifeCheck check;
    DualItemList list;
    FillList(list, 5);
    std::vector<int> deleted, added;
    list.OnDelete = [&](Item* item) {
        EXPECT_TRUE(item->alive);
        deleted.push_back(item->id);
    };
    list.OnAdd = [&](Item* item) {
        // The hook runs once the item is in the index, so it can already be reached as the last
        // element.
        EXPECT_EQ(list[list.GetCount() - 1], item);
        added.push_back(item->id);
    };

    list.DeleteRange(1, 2);
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));

    deleted.clear();
    // A replacement triggers both hooks, OnDelete for the old item and OnAdd for the new one.
    list.ReplaceByName(new Item(7, "i3"));
    EXPECT_EQ(deleted, (std::vector<int>{3}));
    EXPECT_EQ(added, (std::vector<int>{7}));
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 4, 7}));

    deleted.clear();
    list.DeleteByName("i4");
    EXPECT_EQ(deleted, (std::vector<int>{4}));

    deleted.clear();
    // Taken before DeleteAll, so the hook can tell that no item has been destroyed yet. That
    // requires one pass for the hooks and a later one for the deletions.
    const int liveBefore = Item::live;
    list.OnDelete = [&](Item* item) {
        EXPECT_EQ(Item::live, liveBefore);  // nothing is deleted before every hook ran
        deleted.push_back(item->id);
    };
    list.DeleteAll();
    EXPECT_EQ(deleted, (std::vector<int>{0, 7}));
    EXPECT_EQ(list.lockCount, 0);
}

TEST(DualList, AssignMakesADeepCopy) {
    ItemLifeCheck check;
    DualItemList source, target;
    FillList(source, 3);
    FillList(target, 5);
    int additions = 0;
    target.OnAdd = [&](Item*) { ++additions; };
    target.Assign(source);
    // OnAdd runs for the three copies, and the five earlier items of the target are gone.
    EXPECT_EQ(additions, 3);
    EXPECT_EQ(Ids(target), (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) EXPECT_NE(target[i], source[i]);
    ExpectIndexMatches(target);
    EXPECT_EQ(target.lockCount, 0);

    // Emptying the target first would destroy the source here, so self-assignment has to leave the
    // items intact.
    target.Assign(target);
    EXPECT_EQ(Ids(target), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Ids(source), (std::vector<int>{0, 1, 2}));
}

TEST(DualList, AssignCopiesDrawingValues) {
    vDualList<vPen> pens;
    for (uint32_t color : {0xFFu, 0xFF00u, 0xFF0000u}) {
        auto* pen = new vPen;
        pen->color = color;
        // The widths come out as 3, 5 and 6, so a copy that mixed up the pens would be noticed.
        pen->width = static_cast<int32_t>(color % 7);
        pens.Add(pen);
    }
    vDualList<vPen> copy;
    copy.Assign(pens);
    ASSERT_EQ(copy.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy[i]->color, pens[i]->color);
        EXPECT_EQ(copy[i]->width, pens[i]->width);
        EXPECT_EQ(copy[i]->mode, 4);
    }

    vDualList<vFont> fonts;
    auto* font = new vFont;
    font->name = "Arial";
    font->SetSize(12);
    font->style << vFontStyle::Bold << vFontStyle::Underline;
    fonts.Add(font);
    vDualList<vFont> fontCopy;
    fontCopy.Assign(fonts);
    EXPECT_EQ(fontCopy[0]->name, "Arial");
    EXPECT_EQ(fontCopy[0]->size, 12);
    EXPECT_EQ(fontCopy[0]->height, -16);
    // The style is a bit set: Bold is bit 0 and Underline bit 2, so the byte is 1 + 4 = 5.
    EXPECT_EQ(fontCopy[0]->style.bytes[0], 5);

    vDualList<vBrush> brushes;
    brushes.Add(new vBrush);
    brushes[0]->style = 1;
    vDualList<vBrush> brushCopy;
    brushCopy.Assign(brushes);
    EXPECT_EQ(brushCopy[0]->style, 1);
}

TEST(DrawValues, FontDefaultsAndSizes) {
    vFont font;
    EXPECT_EQ(font.name, "Tahoma");
    EXPECT_EQ(font.size, 8);
    EXPECT_EQ(font.height, -11);
    EXPECT_EQ(font.charset, 1);
    EXPECT_EQ(font.paper, 0x80000000u);
    // The heights fit -size * 96 / 72, rounded: 10 gives -13.33 and so -13, while the negative
    // size -8 gives 10.67 and so 11.
    const std::pair<int, int> sizes[] = {{10, -13}, {12, -16}, {9, -12}, {-8, 11}};
    for (auto [size, height] : sizes) {
        font.SetSize(size);
        EXPECT_EQ(font.height, height) << size;
    }
    vFont bigger;
    bigger.SetSize(20);
    // The loop left font at size -8 with height 11. The ordering agrees with the sizes, -8 and 20,
    // and not with the heights, where font has the larger value.
    EXPECT_TRUE(font < bigger);
    EXPECT_TRUE(bigger > font);
    // The 99 is not carried over: font still has size -8, from which the assignment derives 11.
    font.height = 99;  // assignment recomputes the height from the size
    bigger = font;
    EXPECT_EQ(bigger.height, 11);
}

}  // namespace
