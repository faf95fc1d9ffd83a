#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/codepage.h"
#include "platform/vcl/controls/edit.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/message_box.h"
#include "platform/x11/x11_clipboard_bridge.h"
#include "support/x11_selection_owner.h"
#include "support/x11_selection_requestor.h"
#include "support/xclip.h"

// After the platform's headers: Xlib's macros (None, Status …) would clash with their names.
#include "platform/x11/x11_incremental_sender.h"
#include "platform/x11/x11_selection_reader.h"

namespace {

using testing_support::X11SelectionOwner;
using testing_support::X11SelectionRequestor;
using testing_support::XclipPresent;
using Manner = X11SelectionOwner::Manner;
using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(5);

// Other programs and our bridge sharing the X server's clipboard: xclip, or an owner of the
// test's own. The bridge is served where the editor's idle call would serve it; boxes are
// recorded.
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
    void TearDown() override {
        bridge_.reset();
        ResetClipboardForTests();
        HeadlessBackend::Instance().Reset();
    }

    static void Copy(const std::string& windows1251) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, windows1251.size() + 1);
        std::memcpy(GlobalLock(block), windows1251.c_str(), windows1251.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }
    // The paste of the sheet and the text editor: open, read the text, close; nothing when
    // the clipboard holds no text.
    static std::optional<std::string> Paste() {
        if (!OpenClipboard(nullptr)) return std::nullopt;
        std::optional<std::string> text;
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
            text.emplace(static_cast<const char*>(GlobalLock(block)));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    }
    // This process copies text and an idle round offers it: it owns the selection.
    void CopyAndServe(const std::string& windows1251) {
        Copy(windows1251);
        bridge_->Serve();
    }
    // The box the next idle round shows ("" for none).
    std::string NextBox() {
        const size_t before = boxes_.Shown().size();
        bridge_->Serve();
        const std::vector<MessageBoxRequest> shown = boxes_.Shown();
        return shown.size() > before ? shown.back().text : "";
    }

    MessageBoxScript boxes_;
    std::shared_ptr<X11ClipboardBridge> bridge_;
    const std::function<void()> serve_ = [this] { bridge_->Serve(); };
};

// Rows of Latin and Cyrillic letters up to at least bytes of UTF-8: more than one X request
// carries once past 16 MB.
std::string LargeUtf8(size_t bytes, const std::string& row) {
    std::string text;
    for (int n = 0; text.size() < bytes; ++n) text += row + " " + std::to_string(n) + "\tЁж\r\n";
    return text;
}

const std::string kUtf8Table = "Привет\tмир\r\nä\tb\r\n";

TEST_F(X11Clipboard, CopiedTextIsReadByAnotherProgramAsUtf8) {
    Copy(cp1251::FromUtf8(kUtf8Table));
    const std::optional<std::string> got = testing_support::XclipRead([&] { bridge_->Serve(); }, kPatience);
    EXPECT_EQ(got, "Привет\tмир\r\n?\tb\r\n");  // ä has no Windows-1251 byte
}

// A text too large for one request goes in pieces, a small one still whole; either is read
// exactly by another program. (In the tests of pieces the UI clock stands still: a requestor
// slowed by a busy machine is not given up here; that has a test of its own.)
TEST_F(X11Clipboard, ACopyOfAnySizeIsReadWholeByAnotherProgram) {
    HeadlessBackend::Instance().FreezeClock();
    const struct {
        const char* what;
        std::string utf8;
        bool inPieces;
    } cases[] = {
        {"small", "short\tтекст\r\n", false},
        {"20 MB", LargeUtf8(20'000'000, "строка"), true},
    };
    for (const auto& c : cases) {
        CopyAndServe(cp1251::FromUtf8(c.utf8));
        const std::optional<std::string> read = testing_support::XclipRead(serve_, std::chrono::minutes(2));
        EXPECT_TRUE(read == c.utf8) << c.what << ": read " << (read ? read->size() : 0) << " bytes of "
                                    << c.utf8.size();
        X11SelectionRequestor requestor;
        ASSERT_TRUE(requestor.Opened());
        const std::optional<X11SelectionRequestor::Answer> answer = requestor.Ask(serve_);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->incremental, c.inPieces) << c.what;
    }
}

// A copy takes the selection as it closes the clipboard, so that a program asking at once finds
// this process holding it; a copy made on a thread that is not the UI thread leaves the
// connection alone and takes the selection at the next idle round.
TEST_F(X11Clipboard, ACopyTakesTheSelectionAtOnceOnTheUiThread) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    for (const bool onUiThread : {true, false}) {
        X11SelectionOwner other({.text = "theirs"});
        ASSERT_TRUE(other.Started());
        if (onUiThread) Copy("ours");
        else std::thread([] { Copy("ours"); }).join();
        const Window held = XGetSelectionOwner(display, clipboard);
        EXPECT_EQ(held != other.Window(), onUiThread) << onUiThread;
        bridge_->Serve();
        EXPECT_NE(XGetSelectionOwner(display, clipboard), other.Window()) << onUiThread;
        EXPECT_EQ(testing_support::XclipRead([&] { bridge_->Serve(); }, kPatience), "ours") << onUiThread;
    }
    XCloseDisplay(display);
}

// Each program taking a text in pieces gets the text it asked for, however many take one at
// once, whatever is copied here or elsewhere meanwhile, and whichever of them goes away midway.
TEST_F(X11Clipboard, EachTransferInPiecesEndsWithTheTextItWasAskedFor) {
    HeadlessBackend::Instance().FreezeClock();
    const std::string first = LargeUtf8(20'000'000, "первая");
    const std::string second = LargeUtf8(20'000'000, "вторая");
    CopyAndServe(cp1251::FromUtf8(first));
    X11SelectionRequestor early, leaving, late;
    ASSERT_TRUE(early.Opened() && leaving.Opened() && late.Opened());
    for (X11SelectionRequestor* requestor : {&early, &leaving}) {
        const std::optional<X11SelectionRequestor::Answer> answer = requestor->Ask(serve_);
        ASSERT_TRUE(answer && answer->incremental);
        EXPECT_GE(answer->size, first.size());
    }
    const std::optional<std::string> head = early.NextPiece(serve_);
    ASSERT_TRUE(head && !head->empty() && head->size() < first.size());
    ASSERT_TRUE(leaving.NextPiece(serve_));
    leaving.Leave();
    CopyAndServe(cp1251::FromUtf8(second));
    ASSERT_TRUE(late.Ask(serve_));
    X11SelectionOwner other({.text = "theirs"});
    ASSERT_TRUE(other.Started());
    bridge_->Serve();
    const std::optional<std::string> rest = early.Rest(serve_);
    EXPECT_TRUE(rest && *head + *rest == first)
        << "took " << head->size() + (rest ? rest->size() : 0) << " of " << first.size() << " bytes";
    const std::optional<std::string> all = late.Rest(serve_);
    EXPECT_TRUE(all == second) << "took " << (all ? all->size() : 0) << " of " << second.size() << " bytes";
}

// A program that stops taking pieces is given up once it has left one for a while of the UI
// clock; short of that, its transfer goes on.
TEST_F(X11Clipboard, ATransferWhoseRequestorStopsTakingPiecesIsGivenUp) {
    HeadlessBackend::Instance().FreezeClock();
    CopyAndServe(cp1251::FromUtf8(LargeUtf8(20'000'000, "row")));
    X11SelectionRequestor requestor;
    ASSERT_TRUE(requestor.Opened());
    const std::optional<X11SelectionRequestor::Answer> answer = requestor.Ask(serve_);
    ASSERT_TRUE(answer && answer->incremental);
    bridge_->Serve();
    for (const DWORD left : {X11IncrementalSender::kStalledMs - 1, X11IncrementalSender::kStalledMs}) {
        ASSERT_TRUE(requestor.PieceWaiting()) << left;
        HeadlessBackend::Instance().Advance(left);
        bridge_->Serve();
        ASSERT_TRUE(requestor.NextPiece([] {})) << left;  // taken late, which asks for the next
        bridge_->Serve();
        EXPECT_EQ(requestor.PieceWaiting(), left < X11IncrementalSender::kStalledMs) << left;
    }
}

TEST_F(X11Clipboard, TextSetByAnotherProgramPastesAsWindows1251) {
    const std::string utf8 = "Ёлка\tdrum\r\n";
    ASSERT_TRUE(testing_support::XclipWrite(utf8));
    EXPECT_EQ(Paste(), cp1251::FromUtf8(utf8));
    EXPECT_EQ(NextBox(), "");
    // Copying here takes the selection back, which ends xclip's server.
    CopyAndServe("x");
}

// Most programs copy again with the window they copied with before; some change what they
// hold without taking the selection again. Every paste lays in what was copied last, here or
// there, with idle rounds between or none.
TEST_F(X11Clipboard, EachPasteLaysInTheTextCopiedLast) {
    X11SelectionOwner owner({.text = "first"});
    ASSERT_TRUE(owner.Started());
    bridge_->Serve();
    EXPECT_EQ(Paste(), "first");
    ASSERT_TRUE(owner.CopyAgain("second"));
    bridge_->Serve();
    EXPECT_EQ(Paste(), "second") << "copied again with the same window";
    ASSERT_TRUE(owner.ChangeText("third"));
    EXPECT_EQ(Paste(), "third") << "changed without taking the selection again";
    Copy("ours");
    EXPECT_EQ(Paste(), "ours") << "copied here, pasted before an idle round offered it";
    EXPECT_EQ(testing_support::XclipRead([&] { bridge_->Serve(); }, kPatience), "ours");
    ASSERT_TRUE(owner.CopyAgain("fourth"));
    EXPECT_EQ(Paste(), "fourth") << "taken back with the old window";
    EXPECT_EQ(NextBox(), "");
}

// Copied in one editor, pasted in the next after the last one closed (the selection went with
// its window): the copy stands, here and for other programs.
TEST_F(X11Clipboard, ACopyOutlivesTheEditorsUntilAnotherProgramCopies) {
    CopyAndServe("kept");
    bridge_.reset();
    bridge_ = X11ClipboardBridge::Acquire();
    ASSERT_TRUE(bridge_);
    bridge_->Serve();
    EXPECT_EQ(Paste(), "kept");
    EXPECT_EQ(testing_support::XclipRead([&] { bridge_->Serve(); }, kPatience), "kept");
    EXPECT_EQ(NextBox(), "");
}

// The X server hands the ids of a client that ended to the next one: a new program can copy
// with the window id of the one asked before.
TEST_F(X11Clipboard, ANewOwnerWithTheWindowIdOfAnEndedOneIsAsked) {
    std::string table;
    for (int row = 0; table.size() < (size_t{2} << 20); ++row) table += "r" + std::to_string(row) + "\t1\t2\r\n";
    unsigned long oldWindow = 0;
    {
        X11SelectionOwner old({.text = table});
        ASSERT_TRUE(old.Started());
        oldWindow = old.Window();
        bridge_->Serve();
        const std::optional<std::string> pasted = Paste();
        EXPECT_TRUE(pasted == table) << "pasted " << (pasted ? pasted->size() : 0) << " bytes of " << table.size();
        ASSERT_TRUE(old.End());
    }
    bridge_->Serve();
    X11SelectionOwner next({.text = "a\tb\r\n"});
    ASSERT_TRUE(next.Started());
    ASSERT_EQ(next.Window(), oldWindow) << "the server gave the new owner a new window id: the case is not staged";
    bridge_->Serve();
    EXPECT_EQ(Paste(), "a\tb\r\n");
}

// Owners that do not offer UTF8_STRING, or do not list what they offer.
TEST_F(X11Clipboard, TheOtherTextTargetsArePastedToo) {
    const std::string latin1 = "\xABok\xBB";  // the same bytes in Windows-1251
    const std::string cyrillic = "Ёж";
    const struct {
        const char* what;
        X11SelectionOwner::Setup setup;
        std::string pasted;
    } cases[] = {
        {"STRING (Latin-1)", {.text = latin1, .targets = {"STRING"}}, latin1},
        {"text/plain;charset=utf-8", {.text = cyrillic, .targets = {"text/plain;charset=utf-8"}},
         cp1251::FromUtf8(cyrillic)},
        {"UTF8_STRING before STRING, listed after it", {.text = cyrillic, .targets = {"STRING", "UTF8_STRING"}},
         cp1251::FromUtf8(cyrillic)},
        {"STRING from an owner that lists nothing", {.text = latin1, .targets = {"STRING"}, .listsTargets = false},
         latin1},
    };
    for (const auto& c : cases) {
        X11SelectionOwner owner(c.setup);
        ASSERT_TRUE(owner.Started()) << c.what;
        EXPECT_EQ(Paste(), c.pasted) << c.what;
        EXPECT_EQ(NextBox(), "") << c.what;
    }
}

// 10 MB go in pieces (INCR), from xclip and from an owner of the test's own; the owner must
// get to its last piece, and xclip serves the next program.
TEST_F(X11Clipboard, ATenMegabyteTextIsPastedWholeAndItsOwnerFinishes) {
    std::string text;
    for (int row = 0; text.size() < 10'000'000; ++row) text += "row " + std::to_string(row) + "\t" + std::to_string(row * 7) + "\r\n";
    {
        X11SelectionOwner owner({.text = text, .piece = 256 << 10});
        ASSERT_TRUE(owner.Started());
        const std::optional<std::string> pasted = Paste();
        EXPECT_TRUE(pasted == text) << "pasted " << (pasted ? pasted->size() : 0) << " bytes of " << text.size();
        EXPECT_TRUE(owner.Finished(1)) << "the owner was left waiting";
    }
    ASSERT_TRUE(testing_support::XclipWrite(text));
    const std::optional<std::string> pasted = Paste();
    EXPECT_TRUE(pasted == text) << "pasted " << (pasted ? pasted->size() : 0) << " bytes of " << text.size();
    EXPECT_TRUE(testing_support::XclipRead([] {}, std::chrono::seconds(60)) == text) << "xclip was left waiting";
    CopyAndServe("x");  // ends xclip's server
}

TEST_F(X11Clipboard, ATextPastTheBoundIsRefusedAndItsOwnerStillFinishes) {
    CopyAndServe("before");
    X11SelectionOwner owner({.text = std::string(X11SelectionReader::kMaxTextBytes + 1, 'x'), .piece = 1 << 20});
    ASSERT_TRUE(owner.Started());
    EXPECT_EQ(Paste(), std::nullopt);
    EXPECT_EQ(NextBox(), "Nothing was pasted: the text on the clipboard is larger than 32 MB.");
    EXPECT_TRUE(owner.Finished(1)) << "the owner was left waiting";
}

// When no text comes, nothing is pasted (not what this process held before), within the
// read's bound, and the next idle round says why.
TEST_F(X11Clipboard, WhenNoTextComesNothingIsPastedAndABoxSaysWhy) {
    const struct {
        const char* what;
        X11SelectionOwner::Setup setup;
        bool endsFirst;
        const char* reason;
    } cases[] = {
        {"silent", {.text = "x", .manner = Manner::kSilent}, false, "the program holding the clipboard did not answer"},
        {"gone when asked", {.text = "x", .manner = Manner::kVanishes}, false,
         "the program holding the clipboard went away before it gave its text"},
        {"no text offered", {.text = "x", .targets = {"image/png"}}, false, "the clipboard holds no text"},
        {"every text refused", {.text = "x", .targets = {"image/png"}, .listsTargets = false}, false,
         "the program holding the clipboard did not give its text"},
        {"ended before the paste", {.text = "x"}, true, "the clipboard is empty"},
    };
    for (const auto& c : cases) {
        CopyAndServe("stale");
        X11SelectionOwner owner(c.setup);
        ASSERT_TRUE(owner.Started()) << c.what;
        if (c.endsFirst) {
            ASSERT_TRUE(owner.End()) << c.what;
        }
        const auto start = Clock::now();
        EXPECT_EQ(Paste(), std::nullopt) << c.what;
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(X11SelectionReader::kMostMs)) << c.what;
        EXPECT_EQ(NextBox(), std::string("Nothing was pasted: ") + c.reason + ".") << c.what;
    }
}

// An editor closed from a host thread asks the user-interface thread's modal loops to end: a
// paste waiting for a silent owner ends with them, and nothing is said of it.
TEST_F(X11Clipboard, APasteEndsWithTheThreadsModalLoopsAndSaysNothing) {
    CopyAndServe("stale");
    X11SelectionOwner owner({.text = "x", .manner = Manner::kSilent});
    ASSERT_TRUE(owner.Started());
    {
        const TModalLoopsEnd closing(std::this_thread::get_id());
        const auto start = Clock::now();
        EXPECT_EQ(Paste(), std::nullopt);
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(X11SelectionReader::kPatienceMs))
            << "the paste waited for the owner";
    }
    EXPECT_EQ(NextBox(), "");
}

// The editor's fields paste through the same clipboard: the latest text, or nothing and a box.
TEST_F(X11Clipboard, AFieldPastesTheLatestTextOrKeepsItsOwn) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 200, 40);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 150, 21);
    form.Handle();
    edit->SetFocus();
    {
        X11SelectionOwner owner({.text = "one"});
        ASSERT_TRUE(owner.Started());
        edit->PasteFromClipboard();
        ASSERT_TRUE(owner.CopyAgain("two"));
        bridge_->Serve();
        edit->PasteFromClipboard();
        EXPECT_EQ(edit->Text(), "onetwo");
        ASSERT_TRUE(owner.End());
    }
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "onetwo");
    EXPECT_EQ(NextBox(), "Nothing was pasted: the clipboard is empty.");
}

}  // namespace
