#pragma once
// TListView: a list of items, each with a caption and sub-item texts, as far as the grid
// helpers use it.
#include <deque>
#include <vector>

#include "platform/vcl/core/ansi_string.h"

class TListItem {
public:
    AnsiString Caption;
    std::vector<AnsiString> SubItems;
};

class TListItems {
public:
    // A new empty item at the end; it stays at its address while the list lives.
    TListItem* Add() { return &items_.emplace_back(); }
    int Count() const { return static_cast<int>(items_.size()); }
    TListItem& operator[](int index) { return items_.at(static_cast<size_t>(index)); }

private:
    std::deque<TListItem> items_;
};

class TListView {
public:
    TListItems Items;
};
