/*
 * Checks how dropped files reach a form inside an X11 editor, first by parsing a URI list alone
 * and then by playing the whole XDND exchange. The test acts as the drag source on its own
 * connection: it sends enter, position and drop messages to the editor's window and answers the
 * editor's requests for the selection. The editor runs in the same thread and advances when its
 * host is idled, so waiting for a reply means alternating between the two sides. The files end up
 * in a WM_DROPFILES handler put on the form, which stores them through static pointers to the
 * fixture's members.
 */
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/controls/controls.h"
#include "platform/win/input/drop_files.h"
#include "platform/x11/x11_drop_target.h"
#include "platform/x11/x11_editor_host.h"

namespace {

// Escapes are decoded to UTF-8 and then turned into Windows-1251: %D0%94 is U+0414, which becomes
// the byte C4, so the second name comes out as C4 E2 E0. An entry that fails is dropped without
// ending the list, and the last one counts although no line break follows it.
TEST(X11DropUriList, OnlyLocalFilesTheCodePageCanNameAreTaken) {
    const std::string list =
        "# a comment\r\n"
        "file:///tmp/a%20b.wav\r\n"
        "file://localhost/tmp/%D0%94%D0%B2%D0%B0.wav\r\n"
        "file:///tmp/%E4%B8%AD.wav\r\n"   // a character Windows-1251 lacks
        "file:///tmp/bad%2.wav\r\n"       // a broken escape
        "file:///tmp/zero%00.wav\r\n"
        "file://otherhost/tmp/x.wav\r\n"
        "http://example.org/y.wav\r\n"
        "file:///tmp/last.wav";
    EXPECT_EQ(X11DropTarget::FilesOfUriList(list),
              (std::vector<std::string>{"/tmp/a b.wav", "/tmp/\xC4\xE2\xE0.wav", "/tmp/last.wav"}));
}

// A file manager's side of a drag onto an open editor, played on a connection of the test's own.
class X11Drop : public ::testing::Test {
protected:
    void SetUp() override {
        x_ = XOpenDisplay(nullptr);
        if (!x_ && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        if (!x_) GTEST_SKIP() << "no X display; CTest runs these tests with an X server of its own";
        parent_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 200, 150, 0, 0, 0);
        XMapWindow(x_, parent_);
        source_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 1, 1, 0, 0, 0);
        XSync(x_, False);
        form_.SetBounds(0, 0, 200, 150);
        // The window procedure is a static function without a fixture to refer to, so it reaches
        // this test's members through these pointers. They must be set before the procedure is
        // installed.
        received_ = &files_;
        at_ = &point_;
        previous_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(form_.Handle(), GWLP_WNDPROC));
        SetWindowLongPtrA(form_.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
        DragAcceptFiles(form_.Handle(), TRUE);
        std::string error;
        host_ = X11EditorHost::Open(parent_, form_.Handle(), error);
        ASSERT_TRUE(host_) << error;
        host_->Idle();
        Window root, parentOfParent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(x_, parent_, &root, &parentOfParent, &children, &count);
        // The host is given the test's window as parent, so its single child is the editor's
        // window, the one the drag messages go to.
        ASSERT_EQ(count, 1u);
        target_ = children[0];
        XFree(children);
    }
    void TearDown() override {
        // The host goes first because it works on the form's window; after that the form gets its
        // own procedure back.
        host_.reset();
        if (form_.HandleAllocated()) SetWindowLongPtrA(form_.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        if (x_) XCloseDisplay(x_);
    }

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Everything but the drop goes on to the procedure that was there before, so the form
        // keeps working as usual.
        if (message != WM_DROPFILES) return CallWindowProcA(previous_, window, message, wParam, lParam);
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        for (UINT i = 0; i < DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
            // Without a buffer the call returns the length without the terminator. The second call
            // therefore gets size() + 1, which leaves room for the final zero.
            std::string name(DragQueryFileA(drop, i, nullptr, 0), '\0');
            DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
            received_->push_back(name);
        }
        DragQueryPoint(drop, at_);
        DragFinish(drop);
        return 0;
    }

    Atom A(const char* name) { return XInternAtom(x_, name, False); }
    // Each message the source sends carries its window in the first long, which is where the
    // editor's replies are addressed; the other four depend on the message type.
    void Send(const char* type, long l1, long l2, long l3 = 0, long l4 = 0) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target_;
        e.xclient.message_type = A(type);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(source_);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        // With an empty event mask the server delivers the event to the client that created the
        // window, here the editor's connection.
        XSendEvent(x_, target_, False, NoEventMask, &e);
        XFlush(x_);
    }
    // Runs the editor and answers the requests for the dragged list until a message of the
    // type comes back to the source; its data, or nothing after a while.
    std::vector<long> Await(const char* type, const std::string& list) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            // The editor handles its events here, so each round lets it move on before the test
            // looks for replies or requests.
            host_->Idle();
            while (XPending(x_)) {
                XEvent e;
                XNextEvent(x_, &e);
                // Returns at the first match; events behind it stay queued for the next call.
                if (e.type == ClientMessage && e.xclient.message_type == A(type))
                    return std::vector<long>(e.xclient.data.l, e.xclient.data.l + 5);
                if (e.type == SelectionRequest) Serve(e.xselectionrequest, list);
            }
            // Polling no descriptors is simply a sleep of 5 ms between rounds.
            poll(nullptr, 0, 5);
        }
        return {};
    }
    void Serve(const XSelectionRequestEvent& request, const std::string& list) {
        // The data must be on the requestor's window before the notification goes out, since the
        // requestor reads the property when it is notified.
        XChangeProperty(x_, request.requestor, request.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        XSendEvent(x_, request.requestor, False, NoEventMask, &reply);
        XFlush(x_);
    }
    // The root position of the editor's point (x, y), packed as the protocol packs it.
    long RootPoint(int x, int y) {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(x_, target_, DefaultRootWindow(x_), x, y, &rootX, &rootY, &child);
        // The x goes into the upper 16 bits and the y into the lower 16: root point (10, 12)
        // becomes 10 * 65536 + 12 = 655372.
        return (static_cast<long>(rootX) << 16) | rootY;
    }

    Display* x_ = nullptr;
    Window parent_ = 0, source_ = 0, target_ = 0;
    TWinControl form_{nullptr};
    std::unique_ptr<X11EditorHost> host_;
    std::vector<std::string> files_;
    POINT point_{};
    static inline WNDPROC previous_ = nullptr;
    static inline std::vector<std::string>* received_ = nullptr;
    static inline POINT* at_ = nullptr;
};

TEST_F(X11Drop, FilesFromAFileManagerArriveAsADropAtThePoint) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x_, target_, A("XdndAware"), 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data);
    ASSERT_NE(data, nullptr) << "the editor's window takes drops";
    XFree(data);

    // Owning the selection is what makes the server send the editor's requests for the list to
    // this connection, where Await serves them.
    XSetSelectionOwner(x_, A("XdndSelection"), source_, CurrentTime);
    // The top byte of the first value is the protocol version, 5. Its lowest bit is clear, which
    // says the offered types all fit in the message itself.
    Send("XdndEnter", 5L << 24, static_cast<long>(A("text/uri-list")));
    Send("XdndPosition", 0, RootPoint(10, 12), CurrentTime, static_cast<long>(A("XdndActionCopy")));
    const std::string list = "file:///tmp/one.wav\r\nfile:///tmp/%D0%94.wav\r\n";
    const std::vector<long> status = Await("XdndStatus", list);
    ASSERT_EQ(status.size(), 5u);
    // Bit 0 of the second long says whether the target would take a drop here.
    EXPECT_EQ(status[1] & 1, 1) << "accepted";
    Send("XdndDrop", 0, CurrentTime);
    const std::vector<long> finished = Await("XdndFinished", list);
    ASSERT_EQ(finished.size(), 5u);
    EXPECT_EQ(finished[1] & 1, 1);
    EXPECT_EQ(files_, (std::vector<std::string>{"/tmp/one.wav", "/tmp/\xC4.wav"}));
    EXPECT_EQ(point_.x, 10);
    EXPECT_EQ(point_.y, 12);
    // The handler's DragFinish must have released the drop handle, or the count would stay above
    // zero.
    EXPECT_EQ(OpenDropHandleCount(), 0);
}

TEST_F(X11Drop, ADragWithoutFilesIsTurnedDown) {
    // The one type offered is plain text, so there is no file list to ask for.
    Send("XdndEnter", 5L << 24, static_cast<long>(XA_STRING));
    Send("XdndPosition", 0, RootPoint(10, 12), CurrentTime, static_cast<long>(A("XdndActionCopy")));
    const std::vector<long> status = Await("XdndStatus", "");
    ASSERT_EQ(status.size(), 5u);
    EXPECT_EQ(status[1] & 1, 0);
    // The drop is sent despite the refusal: the editor still has to answer with a finished
    // message, its success bit clear.
    Send("XdndDrop", 0, CurrentTime);
    const std::vector<long> finished = Await("XdndFinished", "");
    ASSERT_EQ(finished.size(), 5u);
    EXPECT_EQ(finished[1] & 1, 0);
    EXPECT_TRUE(files_.empty());
}

}  // namespace
