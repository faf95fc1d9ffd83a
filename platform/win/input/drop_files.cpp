/*
 * Keeps the records behind drop handles, from MakeDropHandle until DragFinish. The handle is
 * passed to a window, which queries the names and the point through it; queries look it up in a
 * shared map, so an unknown handle gives 0 or FALSE. The map has no lock.
 */
#include "drop_files.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/text/codepage.h"
#include "platform/win/windows/windows_model.h"

namespace {

struct DropRecord {
    std::vector<std::string> files;
    POINT point;
    bool inClientArea;
};

std::map<HDROP, std::unique_ptr<DropRecord>>& Drops() {
    static std::map<HDROP, std::unique_ptr<DropRecord>> drops;
    return drops;
}

const DropRecord* Find(HDROP drop) {
    auto it = Drops().find(drop);
    return it == Drops().end() ? nullptr : it->second.get();
}

constexpr UINT kCountQuery = 0xFFFFFFFF;

// Copies units into buffer as far as it fits, with a closing zero; returns the count copied.
template <typename Unit>
UINT CopyTerminated(const std::basic_string<Unit>& text, Unit* buffer, UINT bufferSize) {
    // The length leaves out the closing zero, so the caller must allocate one unit more.
    if (!buffer) return static_cast<UINT>(text.size());
    if (bufferSize == 0) return 0;
    // A name of 8 characters and a buffer of 5 gives 4 characters, a zero and the result 4. Size 0
    // has returned already, as 0 - 1 would wrap to a huge limit.
    const size_t n = std::min<size_t>(text.size(), bufferSize - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<UINT>(n);
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_EXSTYLE);
    // Changes this one bit and keeps the window's other extended styles.
    SetWindowLongPtrA(window, GWL_EXSTYLE, accept ? style | WS_EX_ACCEPTFILES : style & ~LONG_PTR{WS_EX_ACCEPTFILES});
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT bufferSize) {
    const DropRecord* record = Find(drop);
    if (!record) return 0;
    // Must come before the range check, which would reject this value as an index.
    if (index == kCountQuery) return static_cast<UINT>(record->files.size());
    if (index >= record->files.size()) return 0;
    return CopyTerminated(record->files[index], buffer, bufferSize);
}

UINT DragQueryFileW(HDROP drop, UINT index, char16_t* buffer, UINT bufferSize) {
    const DropRecord* record = Find(drop);
    if (!record) return 0;
    if (index == kCountQuery) return static_cast<UINT>(record->files.size());
    if (index >= record->files.size()) return 0;
    std::u16string wide;
    // Each byte becomes one UTF-16 unit, so both query functions report the same lengths.
    for (char c : record->files[index]) wide.push_back(static_cast<char16_t>(cp1251::ToUnicode(c)));
    return CopyTerminated(wide, buffer, bufferSize);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    const DropRecord* record = Find(drop);
    if (!record || !point) return FALSE;
    *point = record->point;
    // The point is filled in even when the result is FALSE.
    return record->inClientArea ? TRUE : FALSE;
}

void DragFinish(HDROP drop) { Drops().erase(drop); }

HDROP MakeDropHandle(const std::vector<std::string>& files, POINT point, bool inClientArea) {
    auto record = std::make_unique<DropRecord>(DropRecord{files, point, inClientArea});
    // The address is taken before the move, which leaves record null; the record itself stays
    // where it is on the heap.
    auto handle = reinterpret_cast<HDROP>(record.get());
    Drops()[handle] = std::move(record);
    return handle;
}

int OpenDropHandleCount() { return static_cast<int>(Drops().size()); }
