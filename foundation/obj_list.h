#pragma once
// FOBJLIST<T>: the owning doubly linked list, with nodes FLISTOBJECT<T>.
//
// Every node owns its item: deleting a node (DeleteCurrent, DeleteCached, DeleteRange,
// DeleteAll, the destructor) or replacing its item deletes the item.
//
// The cursor is the node of the last iteration step, search hit, insertion or indexed
// access; it is shared state, every store into it is an atomic exchange, but the list as
// a whole is for one thread at a time. Indexed access keeps one cached (index, node) pair
// and walks from whichever of the cached node, head and tail is nearest, so loops over
// consecutive indexes cost one step each.
//
// Item types plug in through three free functions found by argument-dependent lookup:
// ListItemName and ListItemId (searches; by default the item's `name` and `id`) and
// ListItemAfter (Sort's order test, true when the first item belongs after the second; by
// default operator>).
#include "fobject.h"
#include "ownership.h"
#include "platform/vcl/core/ansi_string.h"
#include "platform/win/system/interlocked.h"

#include <cstdint>
#include <type_traits>

template <class T>
const auto& ListItemName(const T& item) {
    return item.name;
}

template <class T>
int32_t ListItemId(const T& item) {
    return item.id;
}

template <class T>
bool ListItemAfter(const T& a, const T& b) {
    return a > b;
}

template <class T>
struct FLISTOBJECT {
    FLISTOBJECT() = default;
    FLISTOBJECT(const FLISTOBJECT&) = delete;
    FLISTOBJECT& operator=(const FLISTOBJECT&) = delete;
    ~FLISTOBJECT() { DeleteItem(); }

    // Deletes an owned item and leaves null; an item not owned is left alone.
    void DeleteItem() {
        if (owns) VDeleteAndNull(item);
    }
    // Deletes the previous item (unless it is the same one) and stores the new pointer.
    void SetItem(T* newItem) {
        if (newItem != item) DeleteItem();
        item = newItem;
    }

    bool owns = true;
    T* item = nullptr;
    FLISTOBJECT* next = nullptr;
    FLISTOBJECT* prev = nullptr;
};

template <class T>
class FOBJLIST : public FOBJECT {
public:
    using Node = FLISTOBJECT<T>;
    static constexpr int32_t kNoCachedIndex = static_cast<int32_t>(0x80000001u);

    FOBJLIST() { Reset(); }
    FOBJLIST(const FOBJLIST&) = delete;
    FOBJLIST& operator=(const FOBJLIST&) = delete;
    ~FOBJLIST() override { DeleteAll(); }

    // Forgets every node without deleting anything.
    void Reset() {
        head = tail = nullptr;
        SetCursor(nullptr);
        count = 0;
        ResetIndexCache();
    }

    int32_t GetCount() const { return count; }
    bool IsValidIndex(int32_t i) const { return count > 0 && i >= 0 && i <= count - 1; }

    void SetCursor(Node* node) { InterlockedExchangePointer(&cursor, node); }
    T* First() {
        SetCursor(head);
        return head ? head->item : nullptr;
    }
    T* Next() { return Step(true); }
    T* Prev() { return Step(false); }
    T* Current() const { return cursor ? cursor->item : nullptr; }

    // The item at index n (0 = head), null outside 0..count - 1.
    T* operator[](int32_t n);
    T* Get(int32_t n) { return (*this)[n]; }
    void ResetIndexCache() {
        cachedIndex = kNoCachedIndex;
        cachedNode = nullptr;
    }

    // Insertions: the new node owns its item, count grows by one, the cache is reset,
    // and (AddFirst into a non-empty list aside) the cursor moves to the new node.
    bool AddAfter(T* item, Node* node = nullptr);
    void Append(T* item) { AddAfter(item, nullptr); }
    bool AddFirst(T* item);
    bool AddAfterIndex(T* item, int32_t index);
    void AddAfterNamed(T* item, const AnsiString& itemName) { AddAfter(item, FindNodeByNameForward(itemName, head)); }
    FOBJLIST& AddCopy(const T& value) {
        T* copy = new T();
        *copy = value;
        AddAfter(copy, nullptr);
        return *this;
    }
    void Add(const char* text)
        requires std::is_same_v<T, AnsiString>
    {
        AddCopy(AnsiString(text));
    }

    // First item of that name from the head; the cursor goes to it, or stays when none.
    T* FindByName(const AnsiString& itemName);
    Node* FindNodeByIdForward(int32_t itemId, Node* node) const { return Walk(node, true, ById{itemId}); }
    Node* FindNodeByIdBackward(int32_t itemId, Node* node) const { return Walk(node, false, ById{itemId}); }
    Node* FindNodeByNameForward(const AnsiString& itemName, Node* node) const {
        return Walk(node, true, ByName{itemName});
    }
    Node* FindNodeByNameBackward(const AnsiString& itemName, Node* node) const {
        return Walk(node, false, ByName{itemName});
    }
    // By name, or by id when the name is empty, from start (the head when null).
    T* Find(const AnsiString& itemName, int32_t itemId, bool backward, Node* start = nullptr);

    // Deletes the cursor's node; the cursor moves to its prev. With resetCache false the
    // caller repairs the cache (a cache on the deleted node itself is always dropped).
    void DeleteCurrent(bool resetCache);
    bool DeleteByName(const AnsiString& itemName);
    // The new item takes the place of the old one of its name at the end of the list.
    void ReplaceByName(T* item) {
        DeleteByName(ListItemName(*item));
        Append(item);
    }
    // Deletes the cached node; its successor becomes the cached node under the same index.
    void DeleteCached();
    // Deletes the items at start..end inclusive. The cursor stays where it was, or, when
    // its node was deleted, moves to the node before the range (null at the head).
    void DeleteRange(int32_t start, int32_t end);
    void DeleteAll();
    // Stable bubble sort by ListItemAfter.
    void Sort();

    Node* cursor = nullptr;
    int32_t count = 0;
    int32_t cachedIndex = kNoCachedIndex;
    Node* cachedNode = nullptr;
    Node* head = nullptr;
    Node* tail = nullptr;

private:
    struct ById {
        int32_t id;
        bool operator()(const T& item) const { return ListItemId(item) == id; }
    };
    struct ByName {
        const AnsiString& name;
        bool operator()(const T& item) const { return ListItemName(item) == name; }
    };

    T* Step(bool forward) {
        if (!cursor) return nullptr;
        Node* to = forward ? cursor->next : cursor->prev;
        SetCursor(to);
        return to ? to->item : nullptr;
    }

    template <class Match>
    static Node* Walk(Node* node, bool forward, Match match) {
        for (; node; node = forward ? node->next : node->prev)
            if (node->item && match(*node->item)) return node;
        return nullptr;
    }

    void Unlink(Node* node);
};

template <class T>
T* FOBJLIST<T>::operator[](int32_t n) {
    if (n == 0 && head) {
        cachedIndex = 0;
        cachedNode = head;
        SetCursor(head);
        return head->item;
    }
    if (n == count - 1 && tail) {
        cachedIndex = n;
        cachedNode = tail;
        SetCursor(tail);
        return tail->item;
    }
    if (n >= count || n < 0) return nullptr;
    if (n == cachedIndex && cachedNode) return cachedNode->item;

    const int32_t c = cachedIndex;
    Node* node;
    int32_t at;
    bool forward;
    if (c < 0 || !cachedNode) {
        node = head, at = 0, forward = true;
    } else if (n == c + 1 || n == c - 1) {
        node = cachedNode, at = c, forward = n > c;
    } else if (n > c) {
        if (n - c < count - 1 - n)
            node = cachedNode, at = c, forward = true;
        else
            node = tail, at = count - 1, forward = false;
    } else {
        if (c - n < n)
            node = cachedNode, at = c, forward = false;
        else
            node = head, at = 0, forward = true;
    }
    while (at != n) {
        node = forward ? node->next : node->prev;
        at += forward ? 1 : -1;
    }
    SetCursor(node);
    cachedIndex = n;
    cachedNode = node;
    return node->item;
}

template <class T>
bool FOBJLIST<T>::AddAfter(T* item, Node* node) {
    Node* fresh = new Node();
    fresh->SetItem(item);
    if (node) {
        fresh->next = node->next;
        node->next = fresh;
        fresh->prev = node;
        if (fresh->next)
            fresh->next->prev = fresh;
        else
            tail = fresh;
    } else if (!head) {
        head = tail = fresh;
    } else {
        fresh->prev = tail;
        tail->next = fresh;
        tail = fresh;
    }
    SetCursor(fresh);
    ++count;
    ResetIndexCache();
    return true;
}

template <class T>
bool FOBJLIST<T>::AddFirst(T* item) {
    if (!head) return AddAfter(item, nullptr);
    Node* fresh = new Node();
    fresh->SetItem(item);
    fresh->next = head;
    head->prev = fresh;
    head = fresh;
    ++count;
    ResetIndexCache();
    return true;
}

template <class T>
bool FOBJLIST<T>::AddAfterIndex(T* item, int32_t index) {
    if (index >= count || !head) return AddAfter(item, nullptr);
    Node* node = head;
    for (int32_t i = 0; i < index; ++i) node = node->next;
    return AddAfter(item, node);
}

template <class T>
T* FOBJLIST<T>::FindByName(const AnsiString& itemName) {
    Node* found = Walk(head, true, ByName{itemName});
    if (!found) return nullptr;
    SetCursor(found);
    return found->item;
}

template <class T>
T* FOBJLIST<T>::Find(const AnsiString& itemName, int32_t itemId, bool backward, Node* start) {
    if (!start) start = head;
    if (!start) return nullptr;
    Node* found = itemName.IsEmpty() ? Walk(start, !backward, ById{itemId}) : Walk(start, !backward, ByName{itemName});
    if (!found) return nullptr;
    SetCursor(found);
    return found->item;
}

template <class T>
void FOBJLIST<T>::Unlink(Node* node) {
    if (node->prev)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        tail = node->prev;
    node->next = node->prev = nullptr;
}

template <class T>
void FOBJLIST<T>::DeleteCurrent(bool resetCache) {
    Node* doomed = cursor;
    if (!doomed) return;
    Node* before = doomed->prev;
    Unlink(doomed);
    if (resetCache || cachedNode == doomed) ResetIndexCache();
    SetCursor(before);
    --count;
    delete doomed;
}

template <class T>
bool FOBJLIST<T>::DeleteByName(const AnsiString& itemName) {
    if (!FindByName(itemName)) return false;
    DeleteCurrent(true);
    return true;
}

template <class T>
void FOBJLIST<T>::DeleteCached() {
    if (!cachedNode) return;
    const int32_t index = cachedIndex;
    Node* successor = cachedNode->next;
    SetCursor(cachedNode);
    DeleteCurrent(false);
    if (successor) {
        cachedIndex = index;
        cachedNode = successor;
    } else {
        ResetIndexCache();
    }
}

template <class T>
void FOBJLIST<T>::DeleteRange(int32_t start, int32_t end) {
    if (end < start || start < 0 || start >= count) return;
    Node* const previousCursor = cursor;
    (*this)[start];
    Node* node = cachedNode;
    Node* before = node->prev;
    bool cursorDeleted = false;
    int32_t deleted = 0;
    for (int64_t i = start; i <= end && node; ++i) {
        Node* following = node->next;
        if (node == previousCursor) cursorDeleted = true;
        node->next = node->prev = nullptr;
        delete node;
        ++deleted;
        node = following;
    }
    if (before)
        before->next = node;
    else
        head = node;
    if (node)
        node->prev = before;
    else
        tail = before;
    count -= deleted;
    ResetIndexCache();
    SetCursor(cursorDeleted ? before : previousCursor);
}

template <class T>
void FOBJLIST<T>::DeleteAll() {
    Node* node = head;
    head = tail = nullptr;
    count = 0;
    SetCursor(nullptr);
    ResetIndexCache();
    while (node) {
        Node* following = node->next;
        delete node;
        node = following;
    }
}

template <class T>
void FOBJLIST<T>::Sort() {
    if (count < 2) return;
    bool exchanged;
    do {
        exchanged = false;
        SetCursor(head);
        for (int32_t k = 0; k < count - 1 && cursor && cursor->next; ++k) {
            Node* current = cursor;
            Node* following = current->next;
            if (current->item && following->item && ListItemAfter(*current->item, *following->item)) {
                Unlink(following);
                following->prev = current->prev;
                following->next = current;
                if (current->prev)
                    current->prev->next = following;
                else
                    head = following;
                current->prev = following;
                exchanged = true;
            } else {
                Next();
            }
        }
    } while (exchanged);
    ResetIndexCache();
}
