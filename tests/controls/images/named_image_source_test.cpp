/*
 * Checks how images are found by name, first among a control's children by hint and then as files
 * on disk. Small bitmaps of different widths are written to a temporary folder, and the width read
 * back tells which file a picture came from. The tests go from the plain lookup through a single
 * record's loading to the source object, which joins both and keeps either the latest file or
 * several.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "controls/images/named_image_source.h"
#include "support/temp_dir.h"

namespace {

// By type this is a TImage as well, so a plain cast would accept it; its own class name tells it
// apart.
class TFramedImage : public TImage {
public:
    using TImage::TImage;
    AnsiString ClassName() const override { return "TFramedImage"; }
};

// The parent is the child's owner too and frees it, so the returned pointer is valid for as long
// as the parent lives.
template <class T>
T* AddChild(TWinControl& parent, const char* hint) {
    T* child = new T(&parent);
    child->SetParent(&parent);
    child->Hint = hint;
    return child;
}

AnsiString WriteBitmap(const testing_support::TempDir& dir, const std::string& name, int width) {
    TBitmap bitmap;
    bitmap.SetSize(width, 4);
    const AnsiString path(dir.file(name).c_str());
    bitmap.SaveToFile(path);
    return path;
}

TEST(NamedImages, OnlyPlainDirectImageChildrenAreFoundByTheirExactHint) {
    TWinControl form(nullptr);
    // Added before the plain images with the same hint, so a lookup that accepted descendants
    // would return this one.
    AddChild<TFramedImage>(form, "logo");
    TImage* first = AddChild<TImage>(form, "logo");
    AddChild<TImage>(form, "logo");
    TWinControl* panel = AddChild<TWinControl>(form, "");
    AddChild<TImage>(*panel, "inner");

    EXPECT_EQ(FindImageByHint(&form, qx("logo")), first) << "a descendant class does not count; the first plain one wins";
    EXPECT_EQ(FindImageByHint(&form, qx("LOGO")), nullptr) << "case counts";
    EXPECT_EQ(FindImageByHint(&form, qx("inner")), nullptr) << "only direct children";
    EXPECT_EQ(FindImageByHint(nullptr, qx("logo")), nullptr);

    TNamedImageSource source;
    EXPECT_EQ(source.FindInSource("logo"), nullptr) << "no source control";
    source.Source = &form;
    EXPECT_EQ(source.FindInSource("logo"), first);
    EXPECT_EQ(source.GetImage("logo"), first) << "the form's image comes before any file";
    EXPECT_EQ(source.Images.GetCount(), 0);
}

TEST(NamedImages, ALoadFailureKeepsTheRecordsNameAndPicture) {
    testing_support::TempDir dir;
    const AnsiString good = WriteBitmap(dir, "good.bmp", 6);
    const AnsiString text(dir.file("text.bmp").c_str());
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the load.
    std::ofstream(text.str()) << "not a picture";

    TNamedImageSource::DIMAGE record;
    EXPECT_FALSE(record.LoadFromFile(text));
    EXPECT_TRUE(record.name.IsEmpty());
    ASSERT_TRUE(record.LoadFromFile(good));
    EXPECT_EQ(record.name, good);
    EXPECT_FALSE(record.LoadFromFile(AnsiString(dir.file("missing.bmp").c_str())));
    EXPECT_EQ(record.name, good);
    EXPECT_EQ(record.Image->Picture()->Width(), 6);
}

TEST(NamedImages, LoadedFilesStayOnlyWhenKept) {
    testing_support::TempDir dir;
    const AnsiString a = WriteBitmap(dir, "a.bmp", 3);
    const AnsiString b = WriteBitmap(dir, "b.bmp", 5);
    TNamedImageSource source;

    // The image leaves the list with the next load while KeepLoaded is off, so it is checked
    // before b is loaded.
    TImage* first = source.GetImage(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Hint, a);
    EXPECT_EQ(first->Picture()->Width(), 3);
    EXPECT_EQ(source.GetImage(b)->Picture()->Width(), 5);
    EXPECT_EQ(source.Images.GetCount(), 1) << "only the latest stays";
    EXPECT_EQ(source.FindLoaded(a), nullptr);
    EXPECT_EQ(source.GetImage(AnsiString(dir.file("missing.bmp").c_str())), nullptr);
    EXPECT_NE(source.FindLoaded(b), nullptr) << "a failed load replaces nothing";

    // b is still held from before, so loading a now makes two.
    source.KeepLoaded = true;
    TImage* kept = source.GetImage(a);
    EXPECT_EQ(source.Images.GetCount(), 2);
    EXPECT_EQ(source.GetImage(a), kept) << "a kept image is not loaded again";
    EXPECT_EQ(source.FindLoaded(b)->Picture()->Width(), 5);
    EXPECT_EQ(source.Images.GetCount(), 2);
}

}  // namespace
