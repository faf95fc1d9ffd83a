// Keys typed on a real X server with a US keyboard map, through XTest, as the window messages
// deliver them: every printable ASCII character reaches an edit, the keys carry the codes Win32
// gives them, and Ctrl types the control characters.
#include <gtest/gtest.h>

#include "platform/vcl/controls/edit.h"
#include "platform/text/codepage.h"
#include "platform/win/input/lost_characters.h"
#include "platform/win/input/user_input.h"
#include "platform/x11/x11_editor_host.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <clocale>
#include <vector>
#include <string>
#include <thread>

#include "support/x11_test_display.h"

namespace {

class X11Typing : public ::testing::Test {
protected:
    void SetUp() override {
        OPEN_XTEST_DISPLAY(display_);
        form_.SetBounds(0, 0, 300, 100);
        edit_ = new TEdit(&form_);
        edit_->SetParent(&form_);
        edit_->SetBounds(10, 10, 280, 24);
        probe_ = new TWinControl(&form_);
        probe_->SetParent(&form_);
        probe_->SetBounds(10, 50, 280, 24);
        probe_->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { seen_ += "d" + std::to_string(key) + " "; };
        probe_->OnKeyPress = [this](TObject*, char& key) {
            seen_ += "c" + std::to_string(static_cast<unsigned char>(key)) + " ";
        };
        std::string error;
        host_ = X11EditorHost::Open(0, form_.Handle(), error);
        ASSERT_TRUE(host_) << error;
        Serve(200);
        // The pointer over the form: the keyboard follows it without a window manager.
        XTestFakeMotionEvent(display_, -1, 150, 60, CurrentTime);
        XSync(display_, False);
        Serve(100);
    }
    void TearDown() override {
        host_.reset();
        if (display_) XCloseDisplay(display_);
    }
    void Serve(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            host_->Idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Key(KeySym keysym, bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), down ? True : False, CurrentTime);
    }
    // A character of the keyboard map, with Shift when it sits on the key's second level.
    void Type(char c) {
        const auto keysym = static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        ASSERT_NE(code, 0) << c;
        const bool shift = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym;
        if (shift) Key(XK_Shift_L, true);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (shift) Key(XK_Shift_L, false);
        XSync(display_, False);
    }
    void Chord(KeySym modifier, KeySym keysym) {
        Key(modifier, true);
        Key(keysym, true);
        Key(keysym, false);
        Key(modifier, false);
        XSync(display_, False);
    }

    Display* display_ = nullptr;
    TWinControl form_{nullptr};
    TEdit* edit_ = nullptr;
    TWinControl* probe_ = nullptr;
    std::string seen_;
    std::unique_ptr<X11EditorHost> host_;
};

TEST_F(X11Typing, EveryPrintableCharacterReachesTheEdit) {
    edit_->SetFocus();
    std::string all;
    for (int c = 0x20; c < 0x7F; ++c) all.push_back(static_cast<char>(c));
    for (char c : all) Type(c);
    for (int i = 0; i < 200 && edit_->Text().str() != all; ++i) Serve(20);
    EXPECT_EQ(edit_->Text().str(), all);
    EXPECT_EQ(GetKeyState(VK_SHIFT) < 0, false) << "Shift was let go";
}

TEST_F(X11Typing, KeysCarryTheCodesAndCharactersOfWin32) {
    probe_->SetFocus();
    // Each as WM_KEYDOWN (the code of the unshifted key) and WM_CHAR. The server's map finds '<'
    // first on the 102nd key, where it is unshifted.
    for (char c : std::string("-=[];',./\\`_+{}:\"<>?|~")) Type(c);
    Chord(XK_Control_L, XK_a);
    Chord(XK_Control_L, XK_c);
    Chord(XK_Control_L, XK_Insert);
    Chord(XK_Shift_L, XK_Delete);
    const std::string expected =
        "d189 c45 d187 c61 d219 c91 d221 c93 d186 c59 d222 c39 d188 c44 d190 c46 d191 c47 d220 c92 d192 c96 "
        "d16 d189 c95 d16 d187 c43 d16 d219 c123 d16 d221 c125 d16 d186 c58 d16 d222 c34 d226 c60 d16 d190 c62 "
        "d16 d191 c63 d16 d220 c124 d16 d192 c126 "
        "d17 d65 c1 d17 d67 c3 d17 d45 d16 d46 ";
    for (int i = 0; i < 200 && seen_ != expected; ++i) Serve(20);
    EXPECT_EQ(seen_, expected);
}

// Under a locale with a compose table, a dead key and the next key type the one character they
// compose; the layout changed while the editor is open is followed.
TEST_F(X11Typing, ADeadKeyComposesWithTheNextKey) {
    const std::string before = setlocale(LC_CTYPE, nullptr);
    ASSERT_TRUE(setlocale(LC_CTYPE, "C.UTF-8"));
    host_.reset();
    std::string error;
    host_ = X11EditorHost::Open(0, form_.Handle(), error);
    ASSERT_TRUE(host_) << error;
    // Two keys the server's map leaves free take the dead diaeresis and the Cyrillic letter ie.
    int low = 0, high = 0;
    XDisplayKeycodes(display_, &low, &high);
    std::vector<KeyCode> free;
    for (int code = high; code >= low && free.size() < 2; --code)
        if (XkbKeycodeToKeysym(display_, static_cast<KeyCode>(code), 0, 0) == NoSymbol) free.push_back(static_cast<KeyCode>(code));
    ASSERT_EQ(free.size(), 2u);
    KeySym dead = XK_dead_diaeresis, letter = XK_Cyrillic_ie;
    XChangeKeyboardMapping(display_, free[0], 1, &dead, 1);
    XChangeKeyboardMapping(display_, free[1], 1, &letter, 1);
    XSync(display_, False);
    Serve(300);
    XTestFakeMotionEvent(display_, -1, 150, 60, CurrentTime);
    edit_->SetFocus();
    for (KeyCode code : {free[0], free[1], free[1]}) {
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
    }
    XSync(display_, False);
    for (int i = 0; i < 100 && edit_->Text().str() != "\xB8\xE5"; ++i) Serve(20);
    EXPECT_EQ(edit_->Text().str(), "\xB8\xE5") << "ё, then е";
    KeySym none = NoSymbol;
    for (KeyCode code : free) XChangeKeyboardMapping(display_, code, 1, &none, 1);
    XSync(display_, False);
    host_.reset();
    setlocale(LC_CTYPE, before.c_str());
}

// A character the code page lacks is dropped as its key is delivered, not when the server's events
// are read: the keys before it, read in the same batch, have taken effect by then (a key that
// opens a name's editor counts what the name loses from there).
TEST_F(X11Typing, ACharacterTheCodePageLacksIsCountedAfterTheKeysBeforeItTookEffect) {
    int low = 0, high = 0;
    XDisplayKeycodes(display_, &low, &high);
    KeyCode free = 0;
    for (int code = high; code >= low && !free; --code)
        if (XkbKeycodeToKeysym(display_, static_cast<KeyCode>(code), 0, 0) == NoSymbol) free = static_cast<KeyCode>(code);
    ASSERT_NE(free, 0);
    KeySym umlaut = XK_udiaeresis;
    XChangeKeyboardMapping(display_, free, 1, &umlaut, 1);
    XSync(display_, False);
    Serve(300);
    LostCharacters lost("probe's");
    bool opened = false;
    probe_->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        if (key != VK_F2) return;
        lost.Restart();
        opened = true;
    };
    probe_->SetFocus();
    const uint64_t before = cp1251::CharactersLost();
    // Both read in one batch: nothing is served between them.
    Key(XK_F2, true);
    Key(XK_F2, false);
    XTestFakeKeyEvent(display_, free, True, CurrentTime);
    XTestFakeKeyEvent(display_, free, False, CurrentTime);
    XSync(display_, False);
    for (int i = 0; i < 200 && !(opened && cp1251::CharactersLost() > before); ++i) Serve(20);
    ASSERT_TRUE(opened);
    EXPECT_EQ(lost.Since(), "1 typed character is not in the probe's code page (Windows-1251): it was left out");
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(display_, free, 1, &none, 1);
    XSync(display_, False);
}

}  // namespace
