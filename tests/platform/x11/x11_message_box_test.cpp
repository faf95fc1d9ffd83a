#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/vcl/controls/controls.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/windows/quit_request.h"
#include "platform/x11/x11_editor_host.h"
#include "platform/x11/x11_message_box.h"
#include "support/x11_test_display.h"

namespace {

// A message box asked for while an editor is open on a real X server, answered by an XTest click
// on the test's own connection.
class X11MessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        OPEN_XTEST_DISPLAY(display_);
        form_.SetBounds(0, 0, 200, 150);
        std::string error;
        host_ = X11EditorHost::Open(0, form_.Handle(), error);
        ASSERT_TRUE(host_) << error;
        host_->Idle();
    }
    void TearDown() override {
        host_.reset();
        if (display_) XCloseDisplay(display_);
    }
    // Asks for a Yes/No/Cancel box; once its answer button is on the screen, clicks it (or, with
    // answer 0, runs no more rounds).
    int AskAndClick(int answer) {
        TModalLoopStep hostStep = SetModalLoopStep(nullptr);
        int rounds = 0;
        bool clicked = false;
        SetModalLoopStep([&] {
            if (!hostStep || !hostStep() || ++rounds > 500 || !answer) return false;
            RECT button;
            if (!clicked && rounds > 20 && MessageBoxButtonScreenRect(answer, &button)) {
                XTestFakeMotionEvent(display_, -1, (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                                     CurrentTime);
                XTestFakeButtonEvent(display_, 1, True, CurrentTime);
                XTestFakeButtonEvent(display_, 1, False, CurrentTime);
                XFlush(display_);
                clicked = true;
                framedWhileShown_ = FramedTopLevels();
            }
            return true;
        });
        const int result = MessageBoxA(form_.Handle(), "Save the changes?\nThey are lost otherwise.", "Closing",
                                       MB_YESNOCANCEL | MB_ICONQUESTION);
        SetModalLoopStep(hostStep);
        return result;
    }
    // The mapped top-level X windows that the window manager would frame.
    int FramedTopLevels() {
        Window root, up, *list = nullptr;
        unsigned count = 0;
        int framed = 0;
        XQueryTree(display_, DefaultRootWindow(display_), &root, &up, &list, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display_, list[i], &a) && !a.override_redirect && a.map_state == IsViewable) ++framed;
        }
        if (list) XFree(list);
        return framed;
    }

    Display* display_ = nullptr;
    int framedWhileShown_ = 0;
    TWinControl form_{nullptr};
    std::unique_ptr<X11EditorHost> host_;
};

TEST_F(X11MessageBox, AClickOnAButtonIsTheAnswerAndTheBoxGoes) {
    const int before = FramedTopLevels();
    for (int answer : {IDNO, IDYES, IDCANCEL}) {
        EXPECT_EQ(AskAndClick(answer), answer);
        EXPECT_EQ(framedWhileShown_, before + 1) << "the box has a window of its own";
        host_->Idle();
        EXPECT_EQ(FramedTopLevels(), before) << answer;
    }
}

TEST_F(X11MessageBox, AModalLoopThatEndsGivesTheAnswerThatLosesNothing) {
    EXPECT_EQ(AskAndClick(0), IDCANCEL);
}

// The program asked to end (SIGTERM), or the host's window destroyed under the editor: the
// shown box goes with the answer that loses nothing, and later boxes ask nothing.
TEST_F(X11MessageBox, AQuitRequestOrTheHostsWindowGoingEndsTheBoxAndAllLaterOnes) {
    const Window hostWindow = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 150, 0, 0, 0);
    XMapWindow(display_, hostWindow);
    XSync(display_, False);
    std::string error;
    std::unique_ptr<X11EditorHost> inHost = X11EditorHost::Open(hostWindow, form_.Handle(), error);
    ASSERT_TRUE(inHost) << error;
    host_.reset();
    inHost->Idle();
    const int before = FramedTopLevels();

    for (const bool quit : {true, false}) {
        TModalLoopStep hostStep = SetModalLoopStep(nullptr);
        int rounds = 0, shownRounds = 0;
        SetModalLoopStep([&] {
            if (!hostStep || !hostStep() || ++rounds > 500) return false;
            if (rounds < 30 && FramedTopLevels() > before) ++shownRounds;
            if (rounds == 30) {
                if (quit) {
                    RequestQuit();
                } else {
                    XDestroyWindow(display_, hostWindow);
                    XSync(display_, False);
                }
            }
            return true;
        });
        EXPECT_EQ(MessageBoxA(form_.Handle(), "Save?", "Closing", MB_YESNOCANCEL), IDCANCEL) << quit;
        EXPECT_LT(rounds, 40) << quit;
        EXPECT_GT(shownRounds, 0) << "the box was shown first";
        rounds = 0;
        EXPECT_EQ(MessageBoxA(form_.Handle(), "You have 2 unsaved instruments, save ?", "", MB_YESNO), IDNO) << quit;
        EXPECT_LE(rounds, 1) << quit;
        SetModalLoopStep(hostStep);
        ResetQuitRequest();
    }
    inHost.reset();
}

// A box whose text is wider or longer than the screen wraps its lines (at spaces, or inside a
// word wider than the box) and cuts what still does not fit: it stays on the screen.
TEST_F(X11MessageBox, TextWiderOrLongerThanTheScreenWrapsAndStaysOnIt) {
    const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
    const int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
    std::string sentences, word(3000, 'W');
    while (sentences.size() < 3000) sentences += "two keys would both be stored alike; ";
    for (const std::string& text : {sentences + "\n" + word, std::string(1 << 20, 'x')}) {
        SCOPED_TRACE(text.size());
        RECT box{};
        TModalLoopStep hostStep = SetModalLoopStep(nullptr);
        int rounds = 0;
        // Once the box is on the screen, its loop ends (the answer that loses nothing).
        SetModalLoopStep([&] {
            return hostStep && hostStep() && ++rounds < 500 && !(rounds > 5 && MessageBoxScreenRect(&box));
        });
        EXPECT_EQ(MessageBoxA(form_.Handle(), text.c_str(), "Refused", MB_OK), IDOK);
        SetModalLoopStep(hostStep);
        ASSERT_GT(box.right, box.left) << "the box was shown";
        EXPECT_GE(box.left, 0);
        EXPECT_LE(box.right, screenWidth);
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.bottom, screenHeight);
        EXPECT_GT(box.bottom - box.top, 100) << "the text took several lines";
    }
}

TEST_F(X11MessageBox, ABoxOfAnotherThreadIsAnsweredWithoutTheDisplay) {
    int answer = -1;
    testing::internal::CaptureStderr();
    std::thread([&] { answer = MessageBoxA(nullptr, "Busy", "Loading", MB_YESNO); }).join();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDNO);
    EXPECT_NE(written.find("Busy"), std::string::npos);
}

TEST_F(X11MessageBox, AScriptInstalledBeforeTheEditorKeepsAnswering) {
    host_.reset();
    MessageBoxScript script;
    script.PushAnswer(IDYES);
    std::string error;
    host_ = X11EditorHost::Open(0, form_.Handle(), error);
    ASSERT_TRUE(host_) << error;
    EXPECT_EQ(MessageBoxA(nullptr, "?", "Closing", MB_YESNO), IDYES);
    host_.reset();
}

}  // namespace
