// Window classes, creating and destroying windows, the window tree, texts and sent messages.
#include "windows_model.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/win/input/input_delivery.h"
#include "platform/win/system/synchronization.h"
#include "window_table.h"

using win_internal::FoldName;
using win_internal::PackPoint;
using win_internal::Send;
using win_internal::Table;
using win_internal::Window;
using win_internal::WindowClassRecord;
using win_internal::WindowTable;

namespace {

// Next atom to hand out, guarded by the table's mutex. It counts up from 0xC000 and, being 16 bits
// wide, wraps to 0 after 0xFFFF. RegisterClassA reads that 0 as "used up", so unregistering a
// class does not give its atom back.
ATOM nextClassAtom = 0xC000;

// Expects the mutex held.
bool IsDescendantLocked(WindowTable& table, HWND ancestor, HWND handle) {
    // Climbs the parent links from handle, so a window is not its own descendant and owner links
    // do not count. With A holding B and B holding C, the query (A, C) sees C's parent B, then B's
    // parent A, and answers true. The walk ends only because the tree has no cycles, which
    // SetParent ensures.
    for (Window* window = table.Find(handle); window && window->parent; window = table.Find(window->parent))
        if (window->parent == ancestor) return true;
    return false;
}

// A negative size becomes 0, so right and bottom never lie before left and top. Positions keep
// their sign, since a child may start left of or above its parent's client area.
LONG ClampSize(int size) { return size == CW_USEDEFAULT || size < 0 ? 0 : size; }
LONG ClampPosition(int position) { return position == CW_USEDEFAULT ? 0 : position; }

// Siblings of a window in z-order: its parent's children, or the top-level windows.
std::vector<HWND> SiblingsLocked(WindowTable& table, const Window& window) {
    // A copy in both cases: later changes to the tree do not show in it.
    if (Window* parent = table.Find(window.parent)) return parent->children;
    return table.TopLevelWindows();
}

// Edits the parent's list only; the child's own parent link is left to the caller. Does nothing
// when the parent is not in the table.
void RemoveChildLocked(WindowTable& table, HWND parentHandle, HWND child) {
    if (Window* parent = table.Find(parentHandle)) std::erase(parent->children, child);
}

// Destroys in phases: mark and detach under the mutex, send messages without it, then remove the
// record under it again. Procedures can change the tree in between, so each locked phase looks the
// window up anew instead of keeping a pointer. sendDestroy = false leaves out WM_DESTROY for this
// window only; its owned windows and children still get theirs.
BOOL DestroyWindowImpl(HWND handle, bool sendDestroy) {
    WindowTable& table = Table();
    std::vector<HWND> owned;
    HWND exposedParent = nullptr;   // a shown child leaves its place to its parent and siblings
    RECT uncovered{};
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        if (!window || window->destroying) return FALSE;
        win_internal::AssertOwnerLocked(*window);
        // Set before any message goes out: a procedure that calls DestroyWindow on the same window
        // from WM_DESTROY gets FALSE instead of recursing. The mark also stops CreateWindowExA and
        // SetParent from attaching anything new to this window.
        window->destroying = true;
        const Window* parent = table.Find(window->parent);
        // When the parent is being destroyed too, repainting the place this child leaves would be
        // wasted.
        if (parent && !parent->destroying && (window->style & WS_VISIBLE)) {
            exposedParent = window->parent;
            uncovered = window->bounds;
        }
        // Only handles are collected, because destroying these windows erases entries from the map
        // being walked here.
        for (const auto& [value, other] : table.windows)
            if (other->owner == handle) owned.push_back(other->handle);
        // Has to happen while the parent links still stand, since capture or focus may sit on a
        // descendant. Both are cleared silently; no message is sent from here.
        if (table.capture == handle || IsDescendantLocked(table, handle, table.capture)) table.capture = nullptr;
        if (table.focus == handle || IsDescendantLocked(table, handle, table.focus)) table.focus = nullptr;
    }
    for (HWND ownedWindow : owned) DestroyWindow(ownedWindow);
    if (sendDestroy) Send(handle, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        // Read only after WM_DESTROY, whose handler may have destroyed or moved children. The copy
        // is needed because each destroyed child removes itself from the parent's list.
        std::lock_guard lock(table.mutex);
        if (Window* window = table.Find(handle)) children = window->children;
    }
    for (HWND child : children) DestroyWindow(child);
    Send(handle, WM_NCDESTROY, 0, 0);

    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        if (!window) return TRUE;
        // Done after the last message, so that whatever the handlers posted or the timers they set
        // go as well. Dropping a queued cross-thread send can run its guard, which locks that
        // send's mutex while the table's is held; code holding a send's mutex must therefore not
        // take the table's.
        table.DropQueuedFor(handle);
        std::erase_if(table.timers, [handle](const auto& timer) { return timer.window == handle; });
        RemoveChildLocked(table, window->parent, handle);
        // A child can still be listed here: if its own WM_DESTROY handler destroys the parent, the
        // nested DestroyWindow on that child returns FALSE and leaves it in place. Clearing its
        // link lets the outer call finish without a dead parent.
        for (HWND child : window->children)
            if (Window* orphan = table.Find(child)) orphan->parent = nullptr;
        --window->windowClass->windowCount;
        // May release the last reference to the record, so the window pointer must not be used
        // after this.
        table.windows.erase(reinterpret_cast<uintptr_t>(handle));
    }
    // Called outside the lock because it takes the mutex itself, and after the removal so that the
    // window no longer stands among the siblings to repaint.
    if (exposedParent) win_internal::InvalidateUncovered(exposedParent, handle, uncovered);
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
    // A name that differs only in case counts as already registered.
    if (table.FindClass(folded) || nextClassAtom == 0) return 0;
    auto record = std::make_shared<WindowClassRecord>();
    record->foldedName = folded;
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
    // The instance is ignored, as classes are process-wide. The count includes windows still being
    // destroyed, so a class can go only after its last window has left the table.
    if (!record || record->windowCount > 0) return FALSE;
    std::erase(table.classes, record);
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    WindowTable& table = Table();
    HWND handle = nullptr;
    {
        std::lock_guard lock(table.mutex);
        auto windowClass = table.FindClass(FoldName(className));
        if (!windowClass) return nullptr;
        Window* parentWindow = table.Find(parent);
        // A handle that is given must name a live window, whether it is to be the parent or just
        // the owner.
        if (parent && (!parentWindow || parentWindow->destroying)) return nullptr;
        const bool child = (style & WS_CHILD) != 0;
        if (child && !parentWindow) return nullptr;

        auto window = std::make_shared<Window>();
        handle = table.NewWindowHandle();
        window->handle = handle;
        window->thread = std::this_thread::get_id();
        window->threadId = GetCurrentThreadId();
        window->windowClass = windowClass;
        window->procedure = windowClass->info.lpfnWndProc;
        window->text = windowName ? windowName : "";
        window->style = style;
        window->exStyle = exStyle;
        window->instance = instance;
        // With x = CW_USEDEFAULT and width = 300 the window spans 0 to 300; with x = -10 and width
        // = 50 it spans -10 to 40.
        window->bounds = RECT{ClampPosition(x), ClampPosition(y), ClampPosition(x) + ClampSize(width),
                              ClampPosition(y) + ClampSize(height)};
        if (child) {
            window->parent = parent;
            // As in Win32, a child window's menu argument carries its control id.
            window->id = reinterpret_cast<LONG_PTR>(menu);
            // Appending puts a new child at the bottom of the z-order, below its older siblings;
            // SetParent puts a window on top instead.
            parentWindow->children.push_back(handle);
        } else {
            window->owner = parent;
        }
        ++windowClass->windowCount;
        // The window is registered and counted before its first message, so its procedure can
        // already use the handle, and an aborted creation can be undone through the normal
        // destruction path.
        table.windows.emplace(reinterpret_cast<uintptr_t>(handle), window);
    }

    // Holds the caller's arguments as given: position and size may still be CW_USEDEFAULT here,
    // unlike the stored bounds.
    CREATESTRUCTA create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    // A procedure that answers 0 to messages it does not know aborts its own creation here;
    // passing WM_NCCREATE on to DefWindowProcA yields the TRUE that is needed. After a refusal the
    // window gets WM_NCDESTROY but no WM_DESTROY.
    if (!Send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        DestroyWindowImpl(handle, false);
        return nullptr;
    }
    if (Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    RECT bounds{};
    if (!GetClientRect(handle, &bounds)) return nullptr;   // the window destroyed itself
    // The size is read back from the table, so a resize made during WM_CREATE is what gets
    // reported.
    Send(handle, WM_SIZE, SIZE_RESTORED, PackPoint(bounds.right, bounds.bottom));
    Send(handle, WM_MOVE, 0, PackPoint(ClampPosition(x), ClampPosition(y)));
    // The handlers of WM_SIZE and WM_MOVE may have destroyed the window as well.
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window) { return DestroyWindowImpl(window, true); }

BOOL IsWindow(HWND window) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    return table.Find(window) != nullptr;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_SETREDRAW: {
            WindowTable& table = Table();
            std::lock_guard lock(table.mutex);
            // Only switches the flag; turning redraw back on invalidates nothing by itself.
            if (Window* w = table.Find(window)) w->redrawOff = wParam == 0;
            return 0;
        }
        case WM_NCCREATE: return TRUE;
        // Closing means destroying unless the window's procedure handles WM_CLOSE itself and does
        // not pass it on.
        case WM_CLOSE: DestroyWindow(window); return 0;
        // Clears the pending update; left pending, it would bring WM_PAINT again at the next pump.
        case WM_PAINT: ValidateRect(window, nullptr); return 0;
        default: return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs the procedure it is given, not the window's current one. That lets a replacement
    // procedure forward to the one SetWindowLongPtrA returned.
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
        // Going through LONG sign-extends: on 64-bit, a style with WS_POPUP reads as a negative
        // value. Casting back to DWORD restores the bits.
        case GWL_STYLE: return static_cast<LONG>(window->style);
        case GWL_EXSTYLE: return static_cast<LONG>(window->exStyle);
        case GWLP_USERDATA: return window->userData;
        default: return 0;
    }
}

// Returns the old value, so 0 can mean either failure or a previous value of 0. Changing a style
// only stores the bits: it neither repaints, sends a message nor moves the window in the tree.
LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return 0;
    LONG_PTR previous = 0;
    switch (index) {
        case GWLP_WNDPROC:
            // Refusing null keeps the existing procedure in place.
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
    // An owner is reported as the parent only for WS_POPUP windows; GetWindow with GW_OWNER
    // reports it regardless of style.
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND SetParent(HWND handle, HWND newParent) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window || window->destroying) return nullptr;
    win_internal::AssertOwnerLocked(*window);
    if (newParent) {
        Window* parent = table.Find(newParent);
        // Refuses the window itself and its descendants. If A holds B, putting A into B would make
        // each the other's parent, and every walk up the tree would run forever.
        if (!parent || parent->destroying || newParent == handle || IsDescendantLocked(table, handle, newParent))
            return nullptr;
    }
    // Null for a window that was top-level, so a null result does not by itself mean failure.
    HWND previous = window->parent;
    RemoveChildLocked(table, previous, handle);
    window->parent = newParent;
    if (newParent) {
        std::vector<HWND>& children = table.Find(newParent)->children;
        // The window arrives topmost among its new siblings. Its bounds keep their numbers, which
        // now count from the new parent's client area.
        children.insert(children.begin(), handle);
        // A window has a parent or an owner, not both. The old owner is not restored when the
        // window later becomes top-level again.
        window->owner = nullptr;
    }
    return previous;
}

HWND GetWindow(HWND handle, UINT relation) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return nullptr;
    if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
    if (relation == GW_OWNER) return window->owner;
    if (relation == GW_HWNDNEXT && !window->parent) {
        // The next top-level window in creation order, found without listing them all.
        if (window->destroying) return nullptr;
        // Handle values grow with creation, so the first suitable entry above this key is the next
        // window.
        for (auto it = table.windows.upper_bound(reinterpret_cast<uintptr_t>(handle)); it != table.windows.end(); ++it)
            if (!it->second->parent && !it->second->destroying) return it->second->handle;
        return nullptr;
    }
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
    // A null parent is never a match, and a window is not a child of itself.
    return parent && IsDescendantLocked(table, parent, window);
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    const std::string foldedClass = FoldName(className);
    const std::string foldedName = FoldName(windowName);
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    for (HWND handle : table.TopLevelWindows()) {
        // The dereference relies on the list and this lookup sharing one hold of the mutex.
        const Window& window = *table.Find(handle);
        if (className && window.windowClass->foldedName != foldedClass) continue;
        if (windowName && FoldName(window.text.c_str()) != foldedName) continue;
        return handle;
    }
    return nullptr;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC procedure, LPARAM param) {
    std::vector<HWND> windows;
    {
        WindowTable& table = Table();
        std::lock_guard lock(table.mutex);
        for (HWND handle : table.TopLevelWindows())
            if (table.Find(handle)->threadId == threadId) windows.push_back(handle);
    }
    // The callback runs without the mutex, on a snapshot: it may create or destroy windows. Those
    // gone by their turn are skipped, and new ones are not visited.
    for (HWND window : windows)
        if (IsWindow(window) && !procedure(window, param)) return FALSE;
    return windows.empty() ? FALSE : TRUE;
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    const std::string foldedClass = FoldName(className);
    const std::string foldedName = FoldName(windowName);
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    std::vector<HWND> candidates;
    if (!parent) {
        candidates = table.TopLevelWindows();
    } else if (const Window* window = table.Find(parent)) {
        candidates = window->children;
    }
    auto it = candidates.begin();
    // With children A, B, C and childAfter = B the search starts at C, so passing each result back
    // in walks through all matches.
    if (childAfter) {
        it = std::find(candidates.begin(), candidates.end(), childAfter);
        if (it == candidates.end()) return nullptr;
        ++it;
    }
    for (; it != candidates.end(); ++it) {
        const Window& window = *table.Find(*it);
        if (className && window.windowClass->foldedName != foldedClass) continue;
        if (windowName && FoldName(window.text.c_str()) != foldedName) continue;
        return *it;
    }
    return nullptr;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    // Stored directly: no message is sent and nothing is invalidated.
    window->text = text ? text : "";
    return TRUE;
}

int GetWindowTextA(HWND handle, LPSTR buffer, int bufferSize) {
    // Also protects the subtraction below, where a size of 0 would turn into a huge unsigned
    // length.
    if (!buffer || bufferSize <= 0) return 0;
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    // The text is cut to leave room for the terminator: "Hello" into a buffer of 4 gives "Hel" and
    // returns 3. An unknown window gives an empty string and 0.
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

namespace {

// A message sent from another thread than the window's owner: the owner's pump runs it, ahead
// of the posted messages, while the sender waits for the result. A sender that waits longer than
// kSendWaitLimit gives up with 0, and the message is then never run: lParam may point into the
// sender's stack. The message is also not run when the window goes first.
constexpr auto kSendWaitLimit = std::chrono::seconds(5);

// Shared by the sender and the queued delivery, so it outlives whichever ends first. The state
// goes Waiting, Running, Done when the message runs, Waiting to Done when the delivery is dropped,
// and Waiting to Abandoned when the sender gives up. The mutex guards state and result.
struct CrossThreadSend {
    std::mutex mutex;
    std::condition_variable finished;
    enum class State { Waiting, Running, Done, Abandoned } state = State::Waiting;
    LRESULT result = 0;

    void Finish(LRESULT value) {
        {
            std::lock_guard lock(mutex);
            // The first outcome stands. After a normal run the guard's later Finish(0) lands here
            // and does not overwrite the real result.
            if (state == State::Abandoned || state == State::Done) return;
            result = value;
            state = State::Done;
        }
        finished.notify_all();
    }
};

// Finishes the send with 0 when its queued delivery is dropped without running.
class CrossThreadSendGuard {
public:
    explicit CrossThreadSendGuard(std::shared_ptr<CrossThreadSend> s) : send(std::move(s)) {}
    ~CrossThreadSendGuard() { send->Finish(0); }
    // A copy would report 0 as soon as it died. The delivery itself must be copyable to fit a
    // std::function, so its copies share one guard through a shared_ptr, and only the last one to
    // go finishes the send.
    CrossThreadSendGuard(const CrossThreadSendGuard&) = delete;
    CrossThreadSendGuard& operator=(const CrossThreadSendGuard&) = delete;

    const std::shared_ptr<CrossThreadSend> send;
};

LRESULT SendFromAnotherThread(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    auto send = std::make_shared<CrossThreadSend>();
    auto guard = std::make_shared<CrossThreadSendGuard>(send);
    const bool queued = QueueInputDelivery(handle, [guard, handle, message, wParam, lParam] {
        CrossThreadSend& reply = *guard->send;
        {
            std::lock_guard lock(reply.mutex);
            if (reply.state != CrossThreadSend::State::Waiting) return;
            // From here on the sender may no longer give up, which keeps what lParam points to
            // alive while the procedure uses it.
            reply.state = CrossThreadSend::State::Running;
        }
        // Runs without the reply's mutex, since Finish locks it and the sender needs it to check
        // the state.
        reply.Finish(Send(handle, message, wParam, lParam));
    });
    // Leaves the delivery as the guard's only holder. If the sender kept a reference, a dropped
    // delivery would go unnoticed and the sender would wait out the full limit.
    guard.reset();
    if (!queued) return 0;
    std::unique_lock lock(send->mutex);
    const auto settled = [&] { return send->state == CrossThreadSend::State::Done; };
    if (!send->finished.wait_for(lock, kSendWaitLimit, settled)) {
        // The limit applies to the start, not to the run: a message begun after 4.9 seconds that
        // takes 2 more still returns its real result.
        if (send->state == CrossThreadSend::State::Running) {
            send->finished.wait(lock, settled);   // under way on the owner: it ends
        } else {
            // Set under the same mutex the delivery checks, so either it has already started or it
            // will see this and skip the message.
            send->state = CrossThreadSend::State::Abandoned;
            return 0;
        }
    }
    return send->result;
}

// On the owner thread the procedure runs at once; from another thread the owner runs it.
LRESULT SendOrPost(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (win_internal::OwnedByThisThread(handle)) return Send(handle, message, wParam, lParam);
    return SendFromAnotherThread(handle, message, wParam, lParam);
}

}  // namespace

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (handle != HWND_BROADCAST) return SendOrPost(handle, message, wParam, lParam);
    std::vector<HWND> targets;
    {
        WindowTable& table = Table();
        std::lock_guard lock(table.mutex);
        targets = table.TopLevelWindows();
    }
    // Sent without the mutex, one after another, with the results discarded. From a thread that
    // owns none of the targets, each can cost a wait of its own.
    for (HWND target : targets) SendOrPost(target, message, wParam, lParam);
    return 0;
}
