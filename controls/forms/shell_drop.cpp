/*
 * Copies the dropped names into a list, then calls the handlers, the whole-list one first.
 */
#include "shell_drop.h"

#include <string>

namespace {
// The DragQueryFile index that asks for the number of files.
constexpr UINT kDropFileCount = 0xFFFFFFFF;
}  // namespace

void HandleShellDrop(HDROP drop, const TDropNamesHandler& onAll, const TDropNameHandler& onEach) {
    // Declared before names, so it is destroyed after it and DragFinish runs last, even when a
    // handler throws.
    struct Finish {
        HDROP drop;
        ~Finish() { DragFinish(drop); }
    } finish{drop};
    FOBJLIST<WideString> names;
    const UINT count = DragQueryFileW(drop, kDropFileCount, nullptr, 0);
    POINT pt{};
    DragQueryPoint(drop, &pt);
    for (UINT i = 0; i < count; ++i) {
        // The first call returns the length without the terminator; the second passes one more,
        // for the null that the string already has room for.
        std::u16string name(DragQueryFileW(drop, i, nullptr, 0), u'\0');
        DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
        names.Append(new WideString(std::move(name)));
    }
    if (onAll) onAll(pt, names);
    if (onEach)
        for (WideString* name = names.First(); name; name = names.Next()) onEach(*name);
}
