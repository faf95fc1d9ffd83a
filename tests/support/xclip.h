#pragma once
// xclip (Debian's xclip) as the other program on the X server's CLIPBOARD selection, for the
// tests of the clipboard bridge. The selection owner of this process answers only when it is
// served, so reading takes a function that serves it meanwhile.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace testing_support {

bool XclipPresent();
// What `xclip -selection clipboard -o` prints, calling serve between waits; nullopt when xclip
// cannot start or has not finished within patience.
std::optional<std::string> XclipRead(const std::function<void()>& serve, std::chrono::milliseconds patience);
// Puts text on the selection with `xclip -selection clipboard -i` and returns once xclip holds
// it (at most a minute); xclip goes on serving it from a child of its own until another program
// takes the selection. False when xclip fails or never takes the selection.
bool XclipWrite(const std::string& utf8);

}  // namespace testing_support
