/*
 * Creates hidden windows of one shared class and maps each handle to its method. The window
 * procedure looks the method up for each message and returns the Result it leaves.
 */
#include "utility_window.h"

#include <map>

namespace {
constexpr const char* kUtilityClass = "TolvVclUtilityWindow";

std::map<HWND, TWndMethod>& Methods() {
    static std::map<HWND, TWndMethod> methods;
    return methods;
}

LRESULT UtilityProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = Methods().find(window);
    // Messages sent during CreateWindowExA come before the method is in the map and take this
    // path.
    if (it == Methods().end()) return DefWindowProcA(window, msg, wParam, lParam);
    TWndMethod method = it->second;  // a copy: the method may deallocate its window
    TMessage m{msg, wParam, lParam, 0};
    method(m);
    return m.Result;
}
}  // namespace

HWND AllocateHWnd(TWndMethod method) {
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = UtilityProcedure;
        wc.lpszClassName = kUtilityClass;
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    HWND window = CreateWindowExA(0, kUtilityClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (!window) throw EOutOfResources("Error creating window");
    Methods()[window] = std::move(method);
    return window;
}

void DeallocateHWnd(HWND window) {
    // Unmapped first, so the messages that DestroyWindow sends no longer reach the method, whose
    // owner may be in its destructor.
    Methods().erase(window);
    DestroyWindow(window);
}
