/*
 * Checks TItemList, which ties a list box and a header control together and draws the cells of
 * each line in the header's columns. The tests set columns from text, add and refresh items by
 * name, and look at the box's strings, its update region and finally at the drawn pixels. Before a
 * redraw is checked, pending paint messages are pumped, since the update region would otherwise
 * hold older changes too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/grids/item_list.h"
#include "platform/vcl/core/exception.h"
#include "platform/win/windows/window_surface.h"
#include "support/temp_dir.h"

namespace {

struct ItemListFixture {
    TWinControl form{nullptr};
    TListBox* box;
    THeaderControl* header;
    // Declared after the form and so destroyed first, while the controls whose handlers it has to
    // clear still exist.
    TItemList list;
    ItemListFixture() {
        form.SetBounds(0, 0, 220, 120);
        box = new TListBox(&form);
        box->SetParent(&form);
        box->SetBounds(0, 0, 220, 4 + 4 * 16);
        box->SetStyle(lbOwnerDrawFixed);
        header = new THeaderControl(&form);
        header->SetParent(&form);
        header->SetBounds(0, 80, 220, 20);
        list.JoinVisualizators(box, header);
        form.Handle();
    }
    AnsiString Cells(int line) {
        SStrings* item = list.ItemOfLine(line);
        // The dash tells a line without an item from an item with empty text.
        return item ? item->GetBodyAsText(";") : AnsiString("-");
    }
};

TEST(ItemList, ColumnsTakeTheirWidthFromTheCaptionAndTheirLimitsFromTheText) {
    ItemListFixture f;
    const int size = f.header->Font()->Size;
    // Put in first so that the next call can show that true clears the old columns.
    f.list.SetColumns("Old;0;0", true);
    // Each column is a caption with its least and greatest width. Limits of 0 are replaced by the
    // width of the caption, and numbers may be hexadecimal in either notation: $10 is 16 and 0x40
    // is 64.
    f.list.SetColumns("Name;0;0|Size;40;120|skipped;1|'Hex';$10;0x40", true);
    THeaderSections& s = *f.header->Sections();
    ASSERT_EQ(s.Count(), 3) << "cleared first; a column of two pieces is skipped";
    // Four letters at the font size plus 6. "Size" has four letters as well, so the same value is
    // used for it below, held within 40 to 120.
    const int nameWidth = 4 * size + 6;
    EXPECT_EQ(s.Items(0)->Text().str(), "Name");
    EXPECT_EQ(s.Items(0)->Width(), nameWidth);
    EXPECT_EQ(s.Items(0)->MinWidth(), nameWidth);
    EXPECT_EQ(s.Items(0)->MaxWidth(), nameWidth);
    EXPECT_EQ(s.Items(1)->MinWidth(), 40);
    EXPECT_EQ(s.Items(1)->MaxWidth(), 120);
    EXPECT_EQ(s.Items(1)->Width(), std::clamp(nameWidth, 40, 120));
    EXPECT_EQ(s.Items(2)->Text().str(), "Hex") << "quotes dropped";
    EXPECT_EQ(s.Items(2)->MinWidth(), 16);
    EXPECT_EQ(s.Items(2)->MaxWidth(), 64);
    f.list.SetColumns("More;0;0", false);
    EXPECT_EQ(s.Count(), 4) << "appended";
}

TEST(ItemList, AddingANameAgainKeepsOneLineWithTheNewerItem) {
    ItemListFixture f;
    f.list.AddItem("first", "1;2");
    f.list.AddItem("second", "x");
    f.list.AddItem("first", "'3';;4");
    ASSERT_EQ(f.box->Items()->Count(), 2);
    EXPECT_EQ(f.box->Items()->Strings(0).str(), "first");
    EXPECT_EQ(f.Cells(0).str(), "3;4") << "quotes and empty cells dropped";
    EXPECT_EQ(f.Cells(1).str(), "x");
    EXPECT_EQ(f.Cells(2).str(), "-");
}

TEST(ItemList, RefreshRedrawsTheLineOnlyWhenItsCellsChange) {
    ItemListFixture f;
    f.list.SetColumns("A;60;60|B;60;60", true);
    f.list.AddItem("a", "1;2");
    f.list.AddItem("b", "3");
    // Paints the added lines, so that the region checked below starts out empty.
    PumpWindowMessages();
    HWND h = f.box->Handle();
    RECT r{};
    ASSERT_FALSE(GetUpdateRect(h, &r, FALSE));

    f.list.RefreshItem("b", "3");
    // An unknown name is ignored and causes no redraw.
    f.list.RefreshItem("missing", "9");
    EXPECT_FALSE(GetUpdateRect(h, &r, FALSE)) << "no change, no redraw";

    f.list.RefreshItem("b", "3;5");
    EXPECT_EQ(f.Cells(1).str(), "3;5");
    ASSERT_TRUE(GetUpdateRect(h, &r, FALSE));
    const TRect line = f.box->ItemRect(1);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{line.Left, line.Top, line.Right, line.Bottom}));

    PumpWindowMessages();
    // Calls the handler that the list installed in the header, as a resize by the user would.
    f.header->OnSectionResize(f.header, f.header->Sections()->Items(0));
    ASSERT_TRUE(GetUpdateRect(h, &r, FALSE)) << "a resized column redraws the list";
    EXPECT_EQ(r.bottom - r.top, f.box->ClientHeight());
}

TEST(ItemList, AFreedOrRejoinedListLeavesTheControlsItsHandlersNoLonger) {
    ItemListFixture f;
    f.list.JoinVisualizators(nullptr, nullptr);
    EXPECT_FALSE(f.box->OnDrawItem);
    EXPECT_FALSE(f.header->OnSectionResize);

    auto list = std::make_unique<TItemList>();
    list->JoinVisualizators(f.box, f.header);
    list->SetColumns("A;60;60", true);
    list->AddItem("a", "1");
    // Without this check, the empty handlers below could also mean that none had been set.
    ASSERT_TRUE(f.box->OnDrawItem);
    list.reset();
    EXPECT_FALSE(f.box->OnDrawItem);
    EXPECT_FALSE(f.header->OnSectionResize);
    f.box->Invalidate();
    PumpWindowMessages();  // the repaint no longer reaches the freed list
}

// Columns 0..60, 60..120, 120..160; lines: a picture cell, a red tag and a cell after it;
// an item with a cell past the last column; a line that has no item.
TEST(ItemList, LinesDrawPicturesColourTagsAndSeparatorsInTheirColumns) {
    testing_support::TempDir dir;
    {
        TBitmap pic;
        pic.SetSize(8, 8);
        pic.Canvas()->Brush.Color = 0xFF0000;  // blue
        pic.Canvas()->FillRect(TRect{0, 0, 8, 8});
        pic.SaveToFile(AnsiString(dir.file("pic.bmp").c_str()));
    }
    ItemListFixture f;
    // The picture lies on a hidden image of the form, named by its Hint.
    TImage* stored = new TImage(&f.form);
    stored->SetParent(&f.form);
    stored->SetVisible(false);
    stored->Hint = "pic.bmp";
    stored->Picture()->LoadFromFile(AnsiString(dir.file("pic.bmp").c_str()));
    TNamedImageSource pictures;
    pictures.Source = &f.form;
    f.list.SetImageSource(&pictures);
    f.list.SetColumns("Pic;60;60|Tag;60;60|End;40;40", true);
    f.list.AddItem("a", "{pic.bmp};[Color#clRed]WW;WW");
    f.list.AddItem("b", "p;q;r;past");
    // Goes straight into the box, past the list, so this line has no item behind it.
    f.box->Items()->Add("bare");
    f.list.AddItem("c", "{missing.bmp|text}");
    PumpWindowMessages();

    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(f.form.Handle(), &p));
    const int left = f.box->ItemRect(0).Left;  // the list lies at the form's top left
    const int top = f.box->ItemRect(0).Top;
    // The stride is in bytes and a pixel takes four, and the mask drops the unused top byte.
    auto at = [&](int x, int y) { return p.data[y * p.strideBytes / 4 + x] & 0xFFFFFFu; };
    auto count = [&](int x0, int x1, int line, auto match) {
        const TRect r = f.box->ItemRect(line);
        int n = 0;
        // Stops one row short, because the lowest row of a line holds the silver separator.
        for (int y = r.Top; y < r.Bottom - 1; ++y)
            for (int x = r.Left + x0; x < r.Left + x1; ++x) n += match(at(x, y)) ? 1 : 0;
        return n;
    };
    // Text is smoothed: red ink keeps full red with equal, lower green and blue.
    auto isRed = [](uint32_t c) { return (c >> 16) == 0xFF && (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) < 0xFF; };
    // White is the background and silver the separators; anything else counts as drawn.
    auto isInk = [](uint32_t c) { return c != 0xFFFFFFu && c != 0xC0C0C0u; };
    const uint32_t silver = 0xC0C0C0u;

    // Pixels here have red in the high byte, while a TColor has blue there, so the fill of
    // 0xFF0000 reads back as 0x0000FF.
    EXPECT_EQ(at(left, top), 0x0000FFu) << "the picture at the cell's left, at the line's top";
    EXPECT_EQ(at(left + 7, top + 7), 0x0000FFu);
    // Begins right of the 8-pixel picture and ends before the separator at 57.
    EXPECT_GT(count(8, 56, 0, isInk), 8) << "the picture's name beside it";
    EXPECT_EQ(count(8, 56, 0, isRed), 0) << "drawn before the tag";
    EXPECT_GT(count(60, 116, 0, isRed), 8) << "the tagged word in red";
    EXPECT_GT(count(120, 156, 0, isRed), 8) << "the colour holds for the rest of the line";
    // Ink that is not red here would be the letters of the tag itself.
    EXPECT_EQ(count(60, 116, 0, [&](uint32_t c) { return isInk(c) && !isRed(c); }), 0) << "the tag itself is not drawn";

    EXPECT_GT(count(120, 156, 1, isInk), 0);
    EXPECT_EQ(count(160, 216, 1, isInk), 0) << "a cell past the last column is left out";

    EXPECT_EQ(count(0, 216, 2, isInk), 0) << "a line without item: separators only";
    for (int line = 0; line < 3; ++line) {
        const TRect r = f.box->ItemRect(line);
        // Separators stand 3 pixels left of each column's end: 60 - 3 = 57, 117 and 157.
        for (int x : {57, 117, 157}) EXPECT_EQ(at(left + x, r.Top + 5), silver) << "line " << line << " x " << x;
        // x 200 lies past the last column, which ends at 160, so the bottom line runs on beyond
        // the columns.
        EXPECT_EQ(at(left + 200, r.Bottom - 1), silver) << "the bottom line of line " << line;
        // White right beside the separator shows that the line is not wider on that side.
        EXPECT_EQ(at(left + 58, r.Top + 5), 0xFFFFFFu);
    }
    EXPECT_EQ(count(0, 56, 3, isInk), 0) << "a picture that cannot be loaded draws no text either";
}

}  // namespace
