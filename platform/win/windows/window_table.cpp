/*
 * Holds the process-wide table of windows, window classes and message queues, with the helpers the
 * other window functions build on. The table's own methods and the helpers ending in Locked take
 * no lock, so callers hold the mutex around them; AssertOwner, OwnedByThisThread and ProcedureOf
 * take it themselves. Send looks up the procedure under the lock but calls it with the lock
 * released, on the calling thread. Invalidating only records an area and paints nothing.
 */
#include "window_table.h"

#include <algorithm>
#include <cassert>

#include "platform/text/codepage.h"

namespace win_internal {
namespace {

bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

RECT Intersect(const RECT& a, const RECT& b) {
    // Rectangles that do not meet give right or bottom before left or top, which IsEmpty catches:
    // spans 0 to 10 and 20 to 30 give left 20, right 10.
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

// Never destroyed: other threads may still pump their windows while the process ends.
WindowTable& WindowTable::Instance() {
    static WindowTable* const table = new WindowTable;
    return *table;
}

Window* WindowTable::Find(HWND handle) {
    auto it = windows.find(reinterpret_cast<uintptr_t>(handle));
    return it == windows.end() ? nullptr : it->second.get();
}

HWND WindowTable::NewWindowHandle() { return reinterpret_cast<HWND>(nextHandle_++); }

UINT_PTR WindowTable::NewTimerId() { return nextTimerId_++; }

std::vector<HWND> WindowTable::TopLevelWindows() {
    std::vector<HWND> result;
    for (const auto& [value, window] : windows)
        if (window->parent == nullptr && !window->destroying) result.push_back(window->handle);
    return result;
}

std::shared_ptr<WindowClassRecord> WindowTable::FindClass(const std::string& foldedName) {
    for (const auto& record : classes)
        if (record->foldedName == foldedName) return record;
    return nullptr;
}

void WindowTable::DropQueuedFor(HWND handle) {
    for (auto& [thread, queue] : queues) {
        // Posted messages go by their window, input by its top-level window, so queued input is
        // dropped only when handle is that top-level window.
        std::erase_if(queue.messages, [handle](const PostedMessage& posted) { return posted.window == handle; });
        std::erase_if(queue.input, [handle](const QueuedInput& input) { return input.topLevel == handle; });
    }
}

void AssertOwnerLocked([[maybe_unused]] const Window& window) {
    // The check vanishes when NDEBUG is defined, hence maybe_unused on the parameter.
    assert(window.thread == std::this_thread::get_id() && "a window is used off its owner thread (platform/THREADS.md)");
}

void AssertOwner(HWND handle) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    if (const Window* window = table.Find(handle)) AssertOwnerLocked(*window);
}

bool OwnedByThisThread(HWND handle) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    const Window* window = table.Find(handle);
    return window && window->thread == std::this_thread::get_id();
}

WNDPROC ProcedureOf(HWND handle) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    return window ? window->procedure : nullptr;
}

LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = ProcedureOf(handle);
    return procedure ? procedure(handle, message, wParam, lParam) : 0;
}

LPARAM PackPoint(LONG x, LONG y) {
    // Each coordinate keeps its low 16 bits, so small negatives survive as signed words: (-1, 2)
    // gives 0x0002FFFF.
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y)));
}

RECT ClientArea(const Window& window) {
    return RECT{0, 0, window.bounds.right - window.bounds.left, window.bounds.bottom - window.bounds.top};
}

void InvalidateLocked(Window& window, const RECT* rect, bool erase) {
    RECT area = ClientArea(window);
    if (rect) area = Intersect(area, *rect);
    if (IsEmpty(area)) return;
    // Separate areas grow into one box: (0, 0, 10, 10) and (20, 20, 30, 30) give (0, 0, 30, 30).
    // An erase once asked for stays pending through later calls without it.
    window.update = window.updatePending ? Union(window.update, area) : area;
    window.updatePending = true;
    window.erasePending = window.erasePending || erase;
}

std::string FoldName(const char* name) {
    std::string folded = name ? name : "";
    for (char& c : folded) c = cp1251::ToLower(c);
    return folded;
}

}  // namespace win_internal
