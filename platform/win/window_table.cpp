/*
 * Gives the window model its lookups and its handle and timer numbering, all on one shared table.
 * The table's methods rely on the caller's lock, while ProcedureOf takes the mutex itself and so
 * must not be called with it held.
 */
#include "platform/win/window_table.h"

#include "platform/text/codepage.h"

namespace win_internal {

WindowTable& WindowTable::Instance() {
    static WindowTable table;
    return table;
}

Window* WindowTable::Find(HWND handle) {
    auto it = windows.find(reinterpret_cast<uintptr_t>(handle));
    return it == windows.end() ? nullptr : it->second.get();
}

HWND WindowTable::NewWindowHandle() { return reinterpret_cast<HWND>(nextHandle_++); }

UINT_PTR WindowTable::NewTimerId() { return nextTimerId_++; }

std::vector<HWND> WindowTable::TopLevelWindows() {
    std::vector<HWND> result;
    // Owned windows have no parent either, so they are listed too, in creation order.
    for (const auto& [value, window] : windows)
        if (window->parent == nullptr && !window->destroying) result.push_back(window->handle);
    return result;
}

std::shared_ptr<WindowClassRecord> WindowTable::FindClass(const std::string& foldedName) {
    for (const auto& record : classes)
        if (record->foldedName == foldedName) return record;
    return nullptr;
}

WNDPROC ProcedureOf(HWND handle) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    // Only the pointer leaves the lock, so the caller can run the procedure with the mutex free.
    return window ? window->procedure : nullptr;
}

std::string FoldName(const char* name) {
    std::string folded = name ? name : "";
    for (char& c : folded) c = cp1251::ToLower(c);
    return folded;
}

}  // namespace win_internal
