#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/input/clipboard.h"

namespace {

class WinClipboard : public ::testing::Test {
protected:
    void SetUp() override { ResetClipboardForTests(); baseBlocks_ = LiveGlobalBlockCount(); }
    void TearDown() override {
        SetClipboardRenderer(nullptr);
        SetClipboardChangeNotice(nullptr);
        ResetClipboardForTests();
    }

    // The copy path of the editor: open, empty, allocate, fill, hand over, close.
    static bool Copy(const std::string& text) {
        if (!OpenClipboard(nullptr)) return false;
        EmptyClipboard();
        bool done = false;
        if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1)) {
            std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
            GlobalUnlock(block);
            done = SetClipboardData(CF_TEXT, block) != nullptr;
            if (!done) GlobalFree(block);
        }
        CloseClipboard();
        return done;
    }
    // The paste path: nothing when the clipboard will not open or holds no text.
    static std::string Paste() {
        std::string text;
        if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(nullptr)) return text;
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
            text.assign(static_cast<const char*>(GlobalLock(block)));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    }
    int baseBlocks_ = 0;
};

TEST_F(WinClipboard, CopiedTextPastesBackAndTheClipboardOwnsOneBlock) {
    const std::string table = "a\tb\r\nc\t\xE4\xE0\r\n";  // Windows-1251 bytes go through untouched
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(Copy(table));
    EXPECT_EQ(Paste(), table);
    EXPECT_EQ(ClipboardText(), table);
    EXPECT_GT(GetClipboardSequenceNumber(), before);
    ASSERT_TRUE(Copy("second"));
    EXPECT_EQ(Paste(), "second");
    EXPECT_EQ(LiveGlobalBlockCount(), baseBlocks_ + 1);  // the first text was freed
}

TEST_F(WinClipboard, FailuresMakeCopyAndPasteDoNothing) {
    ASSERT_TRUE(Copy("kept"));
    SetClipboardOpenElsewhere(true);
    EXPECT_FALSE(Copy("lost"));
    EXPECT_EQ(Paste(), "");
    EXPECT_FALSE(ReplaceClipboardText("lost"));
    SetClipboardOpenElsewhere(false);
    SetGlobalAllocFails(true);
    EXPECT_FALSE(Copy("lost"));
    EXPECT_FALSE(ReplaceClipboardText("lost"));
    SetGlobalAllocFails(false);
    EXPECT_EQ(LiveGlobalBlockCount(), baseBlocks_);  // the failed copy emptied what was held
    EXPECT_EQ(Paste(), "");
}

TEST_F(WinClipboard, CallsOutsideTheirStateAreRefused) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<const char*>(GlobalLock(block))[3], 0);
    EXPECT_FALSE(GlobalUnlock(block));        // no lock left
    EXPECT_FALSE(GlobalUnlock(block));        // unlocking too often
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);  // clipboard not open
    EXPECT_FALSE(EmptyClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));     // already open
    EXPECT_EQ(SetClipboardData(2, block), nullptr);  // only text
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_EQ(GlobalFree(block), block);      // the clipboard's now
    EXPECT_EQ(ClipboardText(), std::nullopt); // not while open
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
    EXPECT_EQ(ClipboardText(), "");
    HGLOBAL bad = reinterpret_cast<HGLOBAL>(0x5);
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalFree(bad), bad);
}

// A renderer (the X11 bridge) is asked at every read of an opening, once, and never by a copy;
// what it puts in or drops is what that read finds.
TEST_F(WinClipboard, EachReadAsksTheRendererOnceAndFindsWhatItLeft) {
    int asked = 0;
    std::string outside;
    SetClipboardRenderer([&] {
        ++asked;
        EXPECT_EQ(ClipboardText(), "held");  // readable although open
        if (outside.empty()) DropClipboardText();
        else EXPECT_TRUE(ReplaceClipboardText(outside));
    });
    const auto read = [] {
        std::string text = "-";
        if (!OpenClipboard(nullptr)) return text;
        if (IsClipboardFormatAvailable(CF_TEXT)) {
            HANDLE block = GetClipboardData(CF_TEXT);
            text.assign(static_cast<const char*>(GlobalLock(block)));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    };
    const struct {
        const char* outside;
        std::string read;
    } reads[] = {{"first", "first"}, {"second", "second"}, {"", "-"}};
    for (const auto& r : reads) {
        const int before = asked;
        ASSERT_TRUE(Copy("held"));
        outside = r.outside;
        EXPECT_EQ(read(), r.read) << r.outside;
        EXPECT_EQ(asked, before + 1) << r.outside;
    }
    SetClipboardRenderer(nullptr);
    EXPECT_EQ(read(), "-") << "what the last read dropped stays dropped";
}

// The change notice (the X11 bridge offering a copy at once) is told once a copy or an emptying
// closes the clipboard, with the new text readable then; an opening that changed nothing (a
// paste, a copy refused) and a read the renderer answered tell nothing.
TEST_F(WinClipboard, AChangeIsToldWhenItsOpeningCloses) {
    std::vector<std::optional<std::string>> told;
    SetClipboardChangeNotice([&] { told.push_back(ClipboardText()); });
    ASSERT_TRUE(Copy("one"));
    EXPECT_EQ(Paste(), "one");
    SetClipboardRenderer([] { ReplaceClipboardText("outside"); });
    EXPECT_EQ(Paste(), "outside");
    SetClipboardRenderer(nullptr);
    SetGlobalAllocFails(true);
    EXPECT_FALSE(Copy("refused"));   // emptied, then nothing to hand over
    SetGlobalAllocFails(false);
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
    ASSERT_TRUE(Copy("two"));
    const std::vector<std::optional<std::string>> expected{"one", std::nullopt, "two"};
    EXPECT_EQ(told, expected);
}

TEST_F(WinClipboard, ATextWithoutItsZeroIsReadOnlyToTheBlockEnd) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(block), "abc", 3);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    EXPECT_EQ(ClipboardText(), "abc");
}

}  // namespace
