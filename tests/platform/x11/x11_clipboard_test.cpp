#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/text/codepage.h"
#include "platform/win/input/clipboard.h"
#include "platform/x11/x11_clipboard_bridge.h"
#include "support/xclip.h"

namespace {

using testing_support::XclipPresent;
using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(5);

// Another program and our bridge sharing the X server's clipboard, with xclip as the other.
class X11Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        Display* display = XOpenDisplay(nullptr);
        if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        if (!display) GTEST_SKIP() << "no X display; CTest runs these tests with an X server of its own";
        XCloseDisplay(display);
        if (!XclipPresent()) GTEST_SKIP() << "xclip is not installed";
        ResetClipboardForTests();
        bridge_ = X11ClipboardBridge::Acquire();
        ASSERT_TRUE(bridge_);
        bridge_->Serve();
    }
    void TearDown() override { ResetClipboardForTests(); }

    static void Copy(const std::string& windows1251) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, windows1251.size() + 1);
        std::memcpy(GlobalLock(block), windows1251.c_str(), windows1251.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }

    std::shared_ptr<X11ClipboardBridge> bridge_;
};

const std::string kUtf8Table = "Привет\tмир\r\nä\tb\r\n";

TEST_F(X11Clipboard, CopiedTextIsReadByAnotherProgramAsUtf8) {
    Copy(cp1251::FromUtf8(kUtf8Table));
    const std::optional<std::string> got = testing_support::XclipRead([&] { bridge_->Serve(); }, kPatience);
    EXPECT_EQ(got, "Привет\tмир\r\n?\tb\r\n");  // ä has no Windows-1251 byte
}

TEST_F(X11Clipboard, TextSetByAnotherProgramPastesAsWindows1251) {
    const std::string utf8 = "Ёлка\tdrum\r\n";
    ASSERT_TRUE(testing_support::XclipWrite(utf8));
    std::optional<std::string> pasted;
    for (const auto deadline = Clock::now() + kPatience; Clock::now() < deadline && pasted != cp1251::FromUtf8(utf8);) {
        bridge_->Serve();
        poll(nullptr, 0, 10);
        pasted = ClipboardText();
    }
    EXPECT_EQ(pasted, cp1251::FromUtf8(utf8));
    // Copying here takes the selection back, which ends xclip's server.
    Copy("x");
    bridge_->Serve();
}

}  // namespace
