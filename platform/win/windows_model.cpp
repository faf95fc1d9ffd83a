/*
 * Implements the window half of the Win32 API over one shared WindowTable, which holds the
 * classes, windows, focus, capture, posted messages and timers. Each call locks the table's mutex,
 * looks handles up afresh and changes plain records; messages go straight to window procedures
 * through Send after the lock is released, because a procedure may call back into these functions.
 * After a message has been sent, a window may be gone or changed, so code that goes on using it
 * looks it up or checks it again. Painting is tracked as one pending rectangle per window.
 */
#include "platform/win/windows_model.h"

#include <algorithm>
#include <cstring>

#include "platform/win/window_table.h"

using win_internal::FoldName;
using win_internal::ProcedureOf;
using win_internal::Window;
using win_internal::WindowClassRecord;
using win_internal::WindowTable;

namespace {

WindowTable& Table() { return WindowTable::Instance(); }

// Guarded by the table's mutex. ATOM has 16 bits, so after 0xFFFF the counter wraps to 0, which
// RegisterClassA takes as used up: 16384 registrations in all, since atoms are not handed out
// again.
ATOM nextClassAtom = 0xC000;

// Call this with the table's mutex released, as the procedure may enter functions that lock it. A
// window without a procedure answers 0, which CreateWindowExA reads as a refusal of WM_NCCREATE.
LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = ProcedureOf(handle);
    return procedure ? procedure(handle, message, wParam, lParam) : 0;
}

// Expects the mutex held.
bool IsDescendantLocked(WindowTable& table, HWND ancestor, HWND handle) {
    // Climbs the parent links from handle and compares each parent. A window is not its own
    // descendant, so callers that also mean the window itself compare handles separately. The
    // climb ends only because SetParent refuses cycles.
    for (Window* window = table.Find(handle); window && window->parent; window = table.Find(window->parent))
        if (window->parent == ancestor) return true;
    return false;
}

// Unlike a position, a negative size is not kept: a width of -20 becomes 0, while an x of -20
// stays -20 and puts the window left of its parent's origin.
LONG ClampSize(int size) { return size == CW_USEDEFAULT || size < 0 ? 0 : size; }
LONG ClampPosition(int position) { return position == CW_USEDEFAULT ? 0 : position; }

LPARAM PackPoint(LONG x, LONG y) {
    // Packs x into the low word and y into the high word, as WM_SIZE and WM_MOVE expect. Going
    // through SHORT keeps the sign in 16 bits: (-5, 10) becomes 0x000AFFFB. Values outside the
    // 16-bit range lose their upper bits.
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y)));
}

RECT ClientArea(const Window& window) {
    // The model has no frame or caption, so the client area is as large as the bounds, moved to
    // start at 0,0.
    return RECT{0, 0, window.bounds.right - window.bounds.left, window.bounds.bottom - window.bounds.top};
}

bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

RECT Intersect(const RECT& a, const RECT& b) {
    // Rectangles that do not meet give an inverted result, which IsEmpty recognises: {0,0,10,10}
    // with {20,0,30,10} gives {20,0,10,10}, whose right edge lies left of its left edge.
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Expects the mutex held.
void InvalidateLocked(Window& window, const RECT* rect, bool erase) {
    // Clips to the client area first, so a window of zero size or a rectangle wholly outside never
    // makes a paint pending. Separate areas merge into their bounding box: {0,0,10,10} and then
    // {50,50,60,60} leave {0,0,60,60}. An erase request sticks until the update is validated, even
    // if later calls ask for none.
    RECT area = ClientArea(window);
    if (rect) area = Intersect(area, *rect);
    if (IsEmpty(area)) return;
    window.update = window.updatePending ? Union(window.update, area) : area;
    window.updatePending = true;
    window.erasePending = window.erasePending || erase;
}

// Screen position of a window's client origin. Expects the mutex held.
POINT OriginLocked(WindowTable& table, const Window& window) {
    // Bounds are relative to the parent, so the positions add up along the chain: a child at 10,20
    // in a top-level window at 100,50 has its origin at 110,70.
    POINT origin{window.bounds.left, window.bounds.top};
    for (Window* parent = table.Find(window.parent); parent; parent = table.Find(parent->parent)) {
        origin.x += parent->bounds.left;
        origin.y += parent->bounds.top;
    }
    return origin;
}

// Siblings of a window in z-order: its parent's children, or the top-level windows.
std::vector<HWND> SiblingsLocked(WindowTable& table, const Window& window) {
    // Returns a copy. For children the front of the list is the top of the z-order, the order that
    // SetWindowPos and SetParent keep.
    if (Window* parent = table.Find(window.parent)) return parent->children;
    return table.TopLevelWindows();
}

void RemoveChildLocked(WindowTable& table, HWND parentHandle, HWND child) {
    if (Window* parent = table.Find(parentHandle)) std::erase(parent->children, child);
}

// Takes a window down in stages: owned windows, WM_DESTROY, children, WM_NCDESTROY, then the
// record itself. The record stays in the table until the end so that handlers can still query the
// window. sendDestroy is false for a window that refused WM_NCCREATE, which then gets only
// WM_NCDESTROY.
BOOL DestroyWindowImpl(HWND handle, bool sendDestroy) {
    WindowTable& table = Table();
    std::vector<HWND> owned;
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        // The destroying flag stops recursion: when a handler calls DestroyWindow on a window
        // already going down, the inner call returns FALSE and the outer one finishes the work.
        if (!window || window->destroying) return FALSE;
        window->destroying = true;
        // Handles are collected first and destroyed after the lock is released, because
        // DestroyWindow locks the table itself and removes entries from the map being walked here.
        for (const auto& [value, other] : table.windows)
            if (other->owner == handle) owned.push_back(other->handle);
        // Capture and focus are dropped for the whole subtree before any handler runs. The fields
        // are cleared directly, so no WM_CAPTURECHANGED or WM_KILLFOCUS is sent for them.
        if (table.capture == handle || IsDescendantLocked(table, handle, table.capture)) table.capture = nullptr;
        if (table.focus == handle || IsDescendantLocked(table, handle, table.focus)) table.focus = nullptr;
    }
    for (HWND ownedWindow : owned) DestroyWindow(ownedWindow);
    // The children still exist while the parent handles WM_DESTROY, so its handler can read their
    // state.
    if (sendDestroy) Send(handle, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard lock(table.mutex);
        // The child list is read only now, as the WM_DESTROY handler may have added, moved or
        // destroyed children.
        if (Window* window = table.Find(handle)) children = window->children;
    }
    for (HWND child : children) DestroyWindow(child);
    Send(handle, WM_NCDESTROY, 0, 0);

    std::lock_guard lock(table.mutex);
    // Looked up again because the handlers ran without the lock.
    Window* window = table.Find(handle);
    if (!window) return TRUE;
    // Posted messages and timers go together with the record, so that none is left naming a handle
    // that no longer exists.
    std::erase_if(table.queue, [handle](const auto& posted) { return posted.window == handle; });
    std::erase_if(table.timers, [handle](const auto& timer) { return timer.window == handle; });
    RemoveChildLocked(table, window->parent, handle);
    // Children can remain here when their own destruction is already under way, for example when a
    // child's WM_DESTROY handler destroys its parent: DestroyWindow on the child then returned
    // FALSE. Clearing the link keeps them from pointing at a removed parent.
    for (HWND child : window->children)
        if (Window* orphan = table.Find(child)) orphan->parent = nullptr;
    // UnregisterClassA refuses a class while this count is above zero, so it must match the
    // increment in CreateWindowExA.
    --window->windowClass->windowCount;
    table.windows.erase(reinterpret_cast<uintptr_t>(handle));
    return TRUE;
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        !*windowClass->lpszClassName)
        return 0;
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    std::string folded = FoldName(windowClass->lpszClassName);
    // Names are compared folded, so a second registration that differs only in what FoldName evens
    // out fails with 0.
    if (table.FindClass(folded) || nextClassAtom == 0) return 0;
    auto record = std::make_shared<WindowClassRecord>();
    record->foldedName = folded;
    // The structure is copied by value, pointers included. Windows reach their class through this
    // shared record, while the name is kept in foldedName.
    record->info = *windowClass;
    record->info.lpszClassName = nullptr;   // the caller's texts need not outlive the call
    record->info.lpszMenuName = nullptr;
    table.classes.push_back(record);
    return nextClassAtom++;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto record = table.FindClass(FoldName(className));
    // Existing windows keep their class registered: destroy them first, or this returns FALSE.
    if (!record || record->windowCount > 0) return FALSE;
    std::erase(table.classes, record);
    return TRUE;
}

// Puts the window into the table first and then sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE
// in that order, so handlers can already use the handle. Returns null if the class or parent is
// unknown, if a handler refuses, or if the window is destroyed on the way.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    WindowTable& table = Table();
    HWND handle = nullptr;
    {
        std::lock_guard lock(table.mutex);
        auto windowClass = table.FindClass(FoldName(className));
        if (!windowClass) return nullptr;
        Window* parentWindow = table.Find(parent);
        // A parent that is going down takes no new windows, since its child and owned lists may
        // already have been walked.
        if (parent && (!parentWindow || parentWindow->destroying)) return nullptr;
        const bool child = (style & WS_CHILD) != 0;
        if (child && !parentWindow) return nullptr;

        auto window = std::make_shared<Window>();
        handle = table.NewWindowHandle();
        window->handle = handle;
        window->windowClass = windowClass;
        // Copied per window, so replacing the procedure through SetWindowLongPtrA affects this
        // window and not others of its class.
        window->procedure = windowClass->info.lpfnWndProc;
        window->text = windowName ? windowName : "";
        window->style = style;
        window->exStyle = exStyle;
        window->instance = instance;
        window->bounds = RECT{ClampPosition(x), ClampPosition(y), ClampPosition(x) + ClampSize(width),
                              ClampPosition(y) + ClampSize(height)};
        // The same two arguments mean different things by style: with WS_CHILD, parent is the real
        // parent and menu carries the control id; otherwise parent is only the owner, which is
        // destroyed together with its owned windows but gives no coordinates.
        if (child) {
            window->parent = parent;
            window->id = reinterpret_cast<LONG_PTR>(menu);
            // A new child goes to the back, below the siblings that were there before it.
            parentWindow->children.push_back(handle);
        } else {
            window->owner = parent;
        }
        ++windowClass->windowCount;
        table.windows.emplace(reinterpret_cast<uintptr_t>(handle), window);
    }

    // Handlers see the arguments as the caller passed them, CW_USEDEFAULT included; only the
    // stored bounds are clamped.
    CREATESTRUCTA create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    // Zero from WM_NCCREATE refuses the window, so a procedure that doesn't handle this message
    // has to pass it to DefWindowProcA, which answers TRUE.
    if (!Send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        DestroyWindowImpl(handle, false);
        return nullptr;
    }
    // Here -1 is the refusal and 0 means success. The window counts as created by now, so it goes
    // through the full destruction with WM_DESTROY.
    if (Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    RECT bounds{};
    if (!GetClientRect(handle, &bounds)) return nullptr;   // the window destroyed itself
    Send(handle, WM_SIZE, SIZE_RESTORED, PackPoint(bounds.right, bounds.bottom));
    Send(handle, WM_MOVE, 0, PackPoint(ClampPosition(x), ClampPosition(y)));
    // The WM_SIZE or WM_MOVE handler may have destroyed the window, in which case the caller must
    // not receive its handle.
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window) { return DestroyWindowImpl(window, true); }

BOOL IsWindow(HWND window) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    return table.Find(window) != nullptr;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(window); return 0;
        // Clears the pending update of a window that doesn't paint itself; otherwise it would stay
        // pending after each WM_PAINT.
        case WM_PAINT: ValidateRect(window, nullptr); return 0;
        default: return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND handle, int index) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return 0;
    switch (index) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
        case GWLP_ID: return window->id;
        // Going through LONG extends the sign, so a style with WS_POPUP (0x80000000) comes back
        // negative, as a 32-bit GetWindowLong result would.
        case GWL_STYLE: return static_cast<LONG>(window->style);
        case GWL_EXSTYLE: return static_cast<LONG>(window->exStyle);
        case GWLP_USERDATA: return window->userData;
        default: return 0;
    }
}

// Returns the previous value. Zero is ambiguous: it stands for an unknown window or index as well
// as for a previous value of 0. A new style is only stored; no message is sent and nothing is
// repainted.
LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return 0;
    LONG_PTR previous = 0;
    switch (index) {
        case GWLP_WNDPROC:
            // A window must keep a procedure, so null is refused and the old one stays in place.
            if (!value) return 0;
            previous = reinterpret_cast<LONG_PTR>(window->procedure);
            window->procedure = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_HINSTANCE:
            previous = reinterpret_cast<LONG_PTR>(window->instance);
            window->instance = reinterpret_cast<HINSTANCE>(value);
            break;
        case GWLP_ID: previous = window->id; window->id = value; break;
        case GWL_STYLE:
            previous = static_cast<LONG>(window->style);
            window->style = static_cast<DWORD>(value);
            break;
        case GWL_EXSTYLE:
            previous = static_cast<LONG>(window->exStyle);
            window->exStyle = static_cast<DWORD>(value);
            break;
        case GWLP_USERDATA: previous = window->userData; window->userData = value; break;
        default: return 0;
    }
    return previous;
}

HWND GetParent(HWND handle) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return nullptr;
    if (window->parent) return window->parent;
    // For a window without a parent, the owner is reported only if it has WS_POPUP; GetWindow with
    // GW_OWNER reports it regardless of style.
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND SetParent(HWND handle, HWND newParent) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window || window->destroying) return nullptr;
    if (newParent) {
        Window* parent = table.Find(newParent);
        // Refuses the window itself and its own descendants. Such a link would close a cycle, and
        // the loops that climb parents, as in OriginLocked and IsWindowVisible, would not end.
        if (!parent || parent->destroying || newParent == handle || IsDescendantLocked(table, handle, newParent))
            return nullptr;
    }
    HWND previous = window->parent;
    RemoveChildLocked(table, previous, handle);
    // The bounds stay as they are but now count from the new parent, so the window's place on the
    // screen can change. Null makes it a top-level window.
    window->parent = newParent;
    if (newParent) {
        std::vector<HWND>& children = table.Find(newParent)->children;
        // Moved children go to the front of the z-order, unlike new ones, which CreateWindowExA
        // appends. A window with a parent has no owner, so that link is cleared.
        children.insert(children.begin(), handle);
        window->owner = nullptr;
    }
    return previous;
}

HWND GetWindow(HWND handle, UINT relation) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return nullptr;
    // The front child is the topmost one. GW_HWNDNEXT below steps toward the back and GW_HWNDPREV
    // toward the front; both give null at the end of the list.
    if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
    if (relation == GW_OWNER) return window->owner;
    const std::vector<HWND> siblings = SiblingsLocked(table, *window);
    auto it = std::find(siblings.begin(), siblings.end(), handle);
    switch (relation) {
        case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
        case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back();
        case GW_HWNDNEXT: return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
        case GW_HWNDPREV: return it == siblings.end() || it == siblings.begin() ? nullptr : *(it - 1);
        default: return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND window) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    // True at any depth, but not for the window itself.
    return parent && IsDescendantLocked(table, parent, window);
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    const std::string foldedClass = FoldName(className);
    const std::string foldedName = FoldName(windowName);
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    for (HWND handle : table.TopLevelWindows()) {
        const Window& window = *table.Find(handle);
        // A null class or title is a wildcard. Both are compared folded, and the first match among
        // the top-level windows wins; child windows are not searched.
        if (className && window.windowClass->foldedName != foldedClass) continue;
        if (windowName && FoldName(window.text.c_str()) != foldedName) continue;
        return handle;
    }
    return nullptr;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    // Null is stored as an empty text. The text changes without a message to the window.
    window->text = text ? text : "";
    return TRUE;
}

int GetWindowTextA(HWND handle, LPSTR buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0) return 0;
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    // One byte is kept for the terminator: with a buffer of 5, "Hello!" is cut to "Hell" and 4 is
    // returned. An unknown window leaves an empty string in the buffer.
    const size_t length = window ? std::min(window->text.size(), static_cast<size_t>(bufferSize - 1)) : 0;
    if (window) std::memcpy(buffer, window->text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int GetWindowTextLengthA(HWND handle) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    return window ? static_cast<int>(window->text.size()) : 0;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Works out position, size, z-order and visibility under one lock, then reports with WM_MOVE and
// WM_SIZE after releasing it. The messages go out only for real changes, so a handler that sets
// the same bounds again does not loop.
BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowTable& table = Table();
    bool moved = false;
    bool sized = false;
    bool shownChanged = false;
    RECT bounds{};
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        if (!window) return FALSE;
        bounds = window->bounds;
        if (!(flags & SWP_NOMOVE) && (x != bounds.left || y != bounds.top)) {
            // A move keeps the size; the size step below then starts from the already moved left
            // and top edges.
            bounds = RECT{x, y, x + (bounds.right - bounds.left), y + (bounds.bottom - bounds.top)};
            moved = true;
        }
        if (!(flags & SWP_NOSIZE)) {
            const LONG newWidth = std::max(width, 0);
            const LONG newHeight = std::max(height, 0);
            sized = newWidth != bounds.right - bounds.left || newHeight != bounds.bottom - bounds.top;
            bounds.right = bounds.left + newWidth;
            bounds.bottom = bounds.top + newHeight;
        }
        window->bounds = bounds;
        // Z-order is kept only in a parent's child list, so insertAfter has no effect on top-level
        // windows.
        if (!(flags & SWP_NOZORDER) && window->parent) {
            std::vector<HWND>& siblings = table.Find(window->parent)->children;
            // The window is taken out before insertAfter is looked up, so that the position found
            // stays valid for the insert. With A, B, C, putting A after C gives B, C and then B,
            // C, A. An insertAfter that isn't a sibling sends the window to the back.
            std::erase(siblings, handle);
            auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
            if (insertAfter == HWND_TOP) siblings.insert(siblings.begin(), handle);
            else if (insertAfter == HWND_BOTTOM || after == siblings.end()) siblings.push_back(handle);
            else siblings.insert(after + 1, handle);
        }
        const DWORD oldStyle = window->style;
        if (flags & SWP_SHOWWINDOW) window->style |= WS_VISIBLE;
        if (flags & SWP_HIDEWINDOW) window->style &= ~WS_VISIBLE;
        shownChanged = oldStyle != window->style;
        // A plain move repaints nothing, as the update area is in client coordinates. Resizing or
        // showing invalidates the whole client area, but only while the window has WS_VISIBLE.
        if ((sized || shownChanged) && !(flags & SWP_NOREDRAW) && (window->style & WS_VISIBLE))
            InvalidateLocked(*window, nullptr, true);
    }
    if (moved) Send(handle, WM_MOVE, 0, PackPoint(bounds.left, bounds.top));
    if (sized) Send(handle, WM_SIZE, SIZE_RESTORED, PackPoint(bounds.right - bounds.left, bounds.bottom - bounds.top));
    return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
    if (!rect) return FALSE;
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    // The stored bounds are relative to the parent, so only their size is used here; the position
    // comes from the summed origin.
    const POINT origin = OriginLocked(table, *window);
    *rect = RECT{origin.x, origin.y, origin.x + (window->bounds.right - window->bounds.left),
                 origin.y + (window->bounds.bottom - window->bounds.top)};
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
    if (!rect) return FALSE;
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    *rect = ClientArea(*window);
    return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
    if (!point) return FALSE;
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    const POINT origin = OriginLocked(table, *window);
    // Without a frame the client origin equals the window's top left corner, so adding it is the
    // whole conversion; ScreenToClient subtracts the same value.
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
    if (!point) return FALSE;
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    const POINT origin = OriginLocked(table, *window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ShowWindow(HWND handle, int command) {
    WindowTable& table = Table();
    bool wasVisible = false;
    // Every command other than SW_HIDE simply shows the window; there is no minimized or maximized
    // state here.
    bool show = command != SW_HIDE;
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        if (!window) return FALSE;
        wasVisible = (window->style & WS_VISIBLE) != 0;
        // The result is the state before the call, not success. Without a change neither
        // WM_SHOWWINDOW nor an invalidation follows.
        if (wasVisible == show) return wasVisible;
        if (show) {
            window->style |= WS_VISIBLE;
            InvalidateLocked(*window, nullptr, true);
        } else {
            window->style &= ~WS_VISIBLE;
        }
    }
    Send(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    return wasVisible;
}

BOOL IsWindowVisible(HWND handle) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    // A window counts as visible only if all its ancestors have WS_VISIBLE too, although its own
    // style bit stays set while a parent is hidden.
    for (; window; window = table.Find(window->parent))
        if (!(window->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (!handle) {
        // A null handle invalidates every window in full, child and hidden ones too, and ignores
        // rect.
        for (auto& [value, window] : table.windows) InvalidateLocked(*window, nullptr, erase);
        return TRUE;
    }
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    InvalidateLocked(*window, rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    // The update is held as one bounding rectangle: it clears only when the rectangle covers it.
    const bool covered = !rect || (rect->left <= window->update.left && rect->top <= window->update.top &&
                                   rect->right >= window->update.right && rect->bottom >= window->update.bottom);
    // With {0,0,60,60} pending, validating {0,0,60,30} changes nothing, and the call still returns
    // TRUE.
    if (covered) {
        window->updatePending = false;
        window->erasePending = false;
        window->update = RECT{};
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    // Reading the update leaves it pending; only ValidateRect clears it. A null rect just asks
    // whether there is one.
    if (rect) *rect = window->updatePending ? window->update : RECT{};
    return window->updatePending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle) {
    if (!IsWindow(handle)) return FALSE;
    // Paints at once instead of waiting for the message loop. Hidden windows keep their update
    // pending until they are shown.
    if (GetUpdateRect(handle, nullptr, FALSE) && IsWindowVisible(handle)) Send(handle, WM_PAINT, 0, 0);
    return TRUE;
}

HWND SetFocus(HWND handle) {
    WindowTable& table = Table();
    HWND previous = nullptr;
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        // Null is a valid argument and takes the focus away from all windows. An unknown or dying
        // window is refused and the focus stays where it was.
        if (handle && (!window || window->destroying)) return nullptr;
        previous = table.focus;
        if (previous == handle) return previous;
        // The new focus is stored before any message goes out, so a WM_KILLFOCUS handler that
        // calls GetFocus already sees it.
        table.focus = handle;
    }
    if (previous) Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed this window. The check
    // avoids announcing a focus that the window no longer has.
    if (handle && GetFocus() == handle) Send(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    return table.focus;
}

HWND SetCapture(HWND handle) {
    WindowTable& table = Table();
    HWND previous = nullptr;
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        if (!window || window->destroying) return nullptr;
        previous = table.capture;
        table.capture = handle;
    }
    // The old holder is told only when it really loses the capture; taking it again for the same
    // window sends nothing.
    if (previous && previous != handle) Send(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
    return previous;
}

BOOL ReleaseCapture() {
    WindowTable& table = Table();
    HWND previous = nullptr;
    {
        std::lock_guard lock(table.mutex);
        // Cleared before the message is sent, so a handler that calls ReleaseCapture again finds
        // none and the calls do not recurse.
        previous = table.capture;
        table.capture = nullptr;
    }
    if (previous) Send(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    return table.capture;
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (handle != HWND_BROADCAST) return Send(handle, message, wParam, lParam);
    std::vector<HWND> targets;
    {
        WindowTable& table = Table();
        std::lock_guard lock(table.mutex);
        // Works on a copy of the handles, because the handlers may create or destroy top-level
        // windows during the broadcast. Single results are discarded.
        targets = table.TopLevelWindows();
    }
    for (HWND target : targets) Send(target, message, wParam, lParam);
    return 0;
}
