/*
 * Deletes or checks the direct sub-items of a menu; deeper levels are not visited. Both removal
 * functions pass a test on the tag to one shared loop.
 */
#include "menu_items.h"

#include <algorithm>
#include <functional>

#include "foundation/qx.h"
#include "platform/text/codepage.h"

namespace {

// After a delete the next item slides into position i, so i moves on only when an item is kept;
// otherwise neighbouring matches would be skipped.
int RemoveWhere(TMenuItem* parent, const std::function<bool(int tag)>& doomed) {
    if (!parent) return 0;
    for (int i = 0; i < parent->Count();) {
        if (doomed(parent->Items(i)->Tag))
            parent->Delete(i);
        else
            ++i;
    }
    return parent->Count();
}

}  // namespace

int RemoveMenuItemsByTag(TMenuItem* parent, int tag) {
    return RemoveWhere(parent, [tag](int t) { return t == tag; });
}

int RemoveMenuItemsByTagDist(TPopupMenu* menu, int bound, int otherBound) {
    if (!menu) return 0;
    const int low = std::min(bound, otherBound), high = std::max(bound, otherBound);
    return RemoveWhere(menu->Items(), [=](int t) { return t >= low && t <= high; });
}

int SelectXOrYViewOnMenu(TMenuItem* parent, const AnsiString& view) {
    if (!parent) return 0;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (item->Tag != 256) continue;
        // "&" goes first, so that "&New Table" becomes "New Table" and then "Table".
        const qx caption = qx(item->Caption).Replace("&", "", true).Replace("New ", "", true);
        item->Checked = cp1251::EqualNoCase(caption.c_str() ? caption.c_str() : "", view.str());
    }
    return parent->Count();
}
