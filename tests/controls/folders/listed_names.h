#pragma once
#include "controls/folders/dir_resorter.h"

#include <string>
#include <vector>

// The names of a folder listing, in its order.
inline std::vector<std::string> Names(FOBJLIST<vFileRec>& list) {
    std::vector<std::string> names;
    for (auto* node = list.head; node; node = node->next) names.push_back(node->item->name.str());
    return names;
}
