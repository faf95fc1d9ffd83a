/*
 * Checks filling a string list from a folder, loading icons into an image list, popping up a menu
 * at the pointer and giving cursors a slot in Screen. Message boxes and menus are read back
 * through script objects, and the pointer is placed through HeadlessBackend. The cursor table and
 * the pointer are shared by the whole process, so the tests that change them put them back at
 * their end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/forms/form_utilities_vcl.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/files_and_dates/search_rec.h"
#include "platform/vcl/core/string_list.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/message_box.h"
#include "support/icon_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The order in which a folder is listed is not fixed, so names are sorted before comparing.
// Sorting goes by byte value, which puts "Song.WAV" ahead of "notes.txt"; expected lists must be
// written in that order.
std::vector<std::string> Sorted(const TStringList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i).str());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FormUtilitiesVcl, FillStringsByFileNamesMapsAttributes) {
    testing_support::TempDir temp;
    fs::create_directory(temp.path() / "Folder");
    fs::create_directory(temp.path() / ".hiddenFolder");
    std::ofstream(temp.path() / "Song.WAV") << "x";
    std::ofstream(temp.path() / "notes.txt") << "x";
    std::ofstream(temp.path() / ".secret.wav") << "x";
    // A backslash ends the folder here, while the warning test below uses a slash, so both
    // separators are covered.
    const std::string dir = temp.path().string() + "\\";

    struct Case {
        const char* mask;
        bool keepExtension;
        int attributes;
        std::vector<std::string> expected;
    };
    // A leading dot makes a name hidden. Attributes 0 and 32 both list plain files, faDirectory
    // lists folders without the hidden one, and adding faHidden switches to the hidden folder
    // alone.
    const Case cases[] = {
        {"*.wav", false, 0, {"Song"}},  // masks ignore case; hidden files are not plain archive
        {"*.wav", true, 32, {"Song.WAV"}},
        {"*.*", true, 0, {"Song.WAV", "notes.txt"}},
        {"*", true, faDirectory, {"Folder"}},  // never "." or ".."
        {"*", true, faDirectory | faHidden, {".hiddenFolder"}},
        {"*.wav", true, faHidden, {".secret.wav"}},  // hidden plus archive counts
    };
    for (const Case& c : cases) {
        TStringList list;
        // Must be gone afterwards: the list is cleared before it is filled.
        list.Add("stale");
        FillStringsByFileNames(AnsiString(dir + c.mask), &list, c.keepExtension, false, c.attributes);
        EXPECT_EQ(Sorted(list), c.expected) << c.mask << " " << c.attributes;
    }

    if (::geteuid() != 0) {  // every file is writable for the superuser
        ::chmod((temp.path() / "notes.txt").c_str(), 0444);
        TStringList list;
        // A file without write permission still has to be listed when 32 is asked for.
        FillStringsByFileNames(AnsiString(dir + "*.txt"), &list, true, false, 32);
        EXPECT_EQ(Sorted(list), std::vector<std::string>{"notes.txt"});
    }
}

TEST(FormUtilitiesVcl, FillStringsByFileNamesWarnsOnlyWhenAsked) {
    testing_support::TempDir temp;
    MessageBoxScript boxes;
    TStringList list;
    const AnsiString mask(temp.path().string() + "/*.none");
    FillStringsByFileNames(mask, &list, false, false, 0);
    EXPECT_TRUE(boxes.Shown().empty());
    // Same mask and same empty result as before; the fourth argument alone decides whether the box
    // appears.
    FillStringsByFileNames(mask, &list, false, true, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "\xcd\xe5 \xed\xe0\xe9\xe4\xe5\xed\xee \xed\xe8 \xee\xe4\xed\xee\xe3\xee \xf4\xe0\xe9\xeb\xe0...");
    EXPECT_EQ(boxes.Shown()[0].caption, "Stop");
}

TEST(FormUtilitiesVcl, LoadIconToImageListPrefersTheBitmapAndRefusesBadFiles) {
    testing_support::TempDir temp;
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    // The bitmap is red at this corner and the icon is blue, so drawing a list entry tells which
    // of the two files with the base name "pic" was loaded.
    bitmap.Canvas()->SetPixel(0, 0, clRed);
    bitmap.SaveToFile(AnsiString(temp.file("pic.bmp")));
    const auto icon = testing_support::MakeIconFile(1, 1, {0x0000FF}, {0});
    for (const char* name : {"pic.ico", "only.ico"})
        std::ofstream(temp.file(name), std::ios::binary).write(reinterpret_cast<const char*>(icon.data()),
                                                               static_cast<std::streamsize>(icon.size()));
    std::ofstream(temp.file("broken.ico")) << "not an icon";

    TImageList list(nullptr);
    // Without an extension the .bmp is tried before the .ico. "only" has no bitmap, so the call
    // after this one falls back to its icon.
    EXPECT_EQ(LoadIconToImageList(&list, AnsiString(temp.file("pic"))), 0);
    EXPECT_EQ(LoadIconToImageList(&list, AnsiString(temp.file("only"))), 1);
    EXPECT_EQ(LoadIconToImageList(&list, AnsiString(temp.file("missing"))), -1);
    EXPECT_EQ(LoadIconToImageList(&list, AnsiString(temp.file("broken.ico"))), -1);
    EXPECT_EQ(LoadIconToImageList(nullptr, AnsiString(temp.file("pic.bmp"))), -1);
    // The three refused calls returned -1 and added nothing to the list.
    ASSERT_EQ(list.Count(), 2);

    TBitmap target;
    target.SetSize(16, 16);
    list.Draw(target.Canvas(), 0, 0, 0);
    list.Draw(target.Canvas(), 0, 0, 1);
    EXPECT_EQ(target.Canvas()->Pixel(0, 0), static_cast<TColor>(0xFF0000));  // the icon over the bitmap: blue
    // Red comes back, so index 0 really holds the bitmap.
    list.Draw(target.Canvas(), 0, 0, 0);
    EXPECT_EQ(target.Canvas()->Pixel(0, 0), clRed);
}

TEST(FormUtilitiesVcl, PopupAtMousePosShowsTheMenuAtThePointer) {
    TPopupMenu menu(nullptr);
    PopupMenuScript script;
    HeadlessBackend::Instance().WarpPointer(POINT{120, 80});
    PopupAtMousePos(&menu);
    // A null menu is ignored, which is why one shown menu is expected after two calls.
    PopupAtMousePos(nullptr);
    ASSERT_EQ(script.ShownMenus().size(), 1u);
    EXPECT_EQ(script.ShownMenus()[0].at.X, 120);
    EXPECT_EQ(script.ShownMenus()[0].at.Y, 80);
    HeadlessBackend::Instance().Reset();
}

TEST(FormUtilitiesVcl, VLoadCursorTakesOneFreeSlotPerCursor) {
    const int upDown = VLoadCursor("UPDOWNTUNE");
    EXPECT_GE(upDown, 1);
    // The name is compared without case, and a cursor already loaded keeps its slot.
    EXPECT_EQ(VLoadCursor("updowntune"), upDown);
    const int leftRight = VLoadCursor("LEFTRIGHTTUNE");
    EXPECT_NE(leftRight, upDown);
    EXPECT_NE(Screen->Cursors(upDown), Screen->Cursors(crArrow));
    // A slot freed before the one holding a cursor does not take it a second time.
    Screen->SetCursors(upDown, nullptr);
    EXPECT_EQ(VLoadCursor("LEFTRIGHTTUNE"), leftRight);
    // The slot freed above is the first free one, so the reloaded cursor gets its old number back.
    EXPECT_EQ(VLoadCursor("UPDOWNTUNE"), upDown);

    // Caught by hand because the message is checked too: it must end with the name of the cursor.
    try {
        VLoadCursor("NOSUCHCURSOR");
        FAIL() << "a missing cursor must throw";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message.str(), "\xce\xf8\xe8\xe1\xea\xe0 \xe7\xe0\xe3\xf0\xf3\xe7\xea\xe8:NOSUCHCURSOR");
    }

    Screen->SetCursors(upDown, nullptr);
    Screen->SetCursors(leftRight, nullptr);
    // Occupies slots 1 to 254 with another cursor, so the name is not found and no slot is free,
    // which gives -2.
    for (int i = 1; i <= 254; ++i) Screen->SetCursors(i, Screen->Cursors(crCross));
    EXPECT_EQ(VLoadCursor("UPDOWNTUNE"), -2);
    // Screen outlives the test, so the slots are emptied again.
    for (int i = 1; i <= 254; ++i) Screen->SetCursors(i, nullptr);
}

}  // namespace
