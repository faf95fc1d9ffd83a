/*
 * Checks how a picture name is resolved: against the hints of images on a form, among the pictures
 * already loaded, and from resources or files of one folder. The tests ask for names through
 * GetImage and learn where an answer came from by the pointer, the picture's width, the number of
 * entries and the count of opened files. Files come from temporary folders written by the test
 * itself, and SetImgSource must name the folder before a file can be found there.
 */
#include "cells/drawing/named_image_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/vcl/graphics/graphics.h"
#include "support/temp_dir.h"

namespace {

void WriteBitmap(const testing_support::TempDir& dir, const std::string& name, int width, int height = 4) {
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    bitmap.SaveToFile(AnsiString(dir.file(name).c_str()));
}

TImage* AddImage(TWinControl& form, const char* hint) {
    // The form owns the image and frees it; setting the parent is what lists it among the form's
    // Controls.
    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->Hint = hint;
    return image;
}

TEST(NamedImageSource, TheFormComesFirstThenLoadedPicturesThenTheFolder) {
    testing_support::TempDir dir;
    WriteBitmap(dir, "logo.bmp", 7);
    TWinControl form(nullptr);
    AddImage(form, "LOGO.BMP");
    vNamedImageSource source;
    source.SetImgSource(&form, AnsiString(dir.path().c_str()));

    TImage* fromFile = source.GetImage("logo.bmp");  // the hint "LOGO.BMP" does not match
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->Picture()->Width(), 7);
    EXPECT_EQ(source.GetImage("LOGO.BMP"), form.Controls(0)) << "the form's picture wins";
    TImage* onForm = AddImage(form, "logo.bmp");
    EXPECT_EQ(source.GetImage("logo.bmp"), onForm);
    // Three lookups opened one file, since the form answered the other two.
    EXPECT_EQ(source.filesOpened, 1);

    delete onForm;
    // Without a form the name can match only the loaded picture. Getting the same pointer back
    // shows that setting the source again keeps what was loaded.
    source.SetImgSource(nullptr, AnsiString(dir.path().c_str()));
    EXPECT_EQ(source.GetImage("LOGO.BMP"), fromFile) << "the loaded file, its path compared without case";
    EXPECT_EQ(source.filesOpened, 1);
}

TEST(NamedImageSource, ResourcesAreFoundByNameAndReloadedInPlace) {
    vNamedImageSource source;
    TImage* arrow = source.GetImage("TVGLEFT1");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->Transparent());
    EXPECT_EQ(source.GetImage("tvgLeft1"), arrow) << "found among the loaded ones";
    // Lookups now pass over the loaded pictures, so the same name is loaded a second time. The
    // earlier pointer is not used after that.
    source.searchLoaded = false;
    TImage* again = source.GetImage("TVGLEFT1");
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(source.images.size(), 1u) << "a reload replaces the entry";
    EXPECT_EQ(source.filesOpened, 0);
}

TEST(NamedImageSource, WithoutFileCachingOneFilePictureStays) {
    testing_support::TempDir dir;
    WriteBitmap(dir, "a.bmp", 3);
    WriteBitmap(dir, "b.png", 5);
    // Emptying the file leaves a name with an accepted extension but no picture data, so the
    // lookup gets as far as loading and fails there.
    std::ofstream(dir.file("b.png"), std::ios::trunc) << "";
    WriteBitmap(dir, "c.bmp", 5);
    vNamedImageSource source;
    source.SetImgSource(nullptr, AnsiString(dir.path().c_str()));
    source.cacheFiles = false;
    ASSERT_NE(source.GetImage("TVGRITE1"), nullptr);
    ASSERT_NE(source.GetImage("a.bmp"), nullptr);
    ASSERT_NE(source.GetImage("c.bmp"), nullptr);
    ASSERT_EQ(source.images.size(), 1u) << "the resource picture went too";
    EXPECT_EQ(source.images[0]->image->Picture()->Width(), 5);
    EXPECT_EQ(source.GetImage("b.png"), nullptr) << "a damaged file is not found";
}

TEST(NamedImageSource, DrawingAndMeasuringSetTheSize) {
    testing_support::TempDir dir;
    WriteBitmap(dir, "p.bmp", 6, 3);
    vNamedImageSource source;
    source.SetImgSource(nullptr, AnsiString(dir.path().c_str()));
    source.DrawHDC(nullptr, 0, 0, "p.bmp", true);
    EXPECT_EQ(source.lastWidth, 6);
    EXPECT_EQ(source.lastHeight, 3);
    // A failed lookup must clear the size, or the 6 by 3 of the previous picture would pass for
    // this one's.
    source.DrawHDC(nullptr, 0, 0, "none.bmp", true);
    EXPECT_EQ(source.lastWidth, 0);
    EXPECT_EQ(source.lastHeight, 0);
}

TEST(NamedImageSource, NamesThatAreNotPlainPictureFilesOpenNothing) {
    testing_support::TempDir outer;
    // Real bitmaps lie behind ../x.bmp, the absolute path, .x.bmp, noext and link.bmp, so null for
    // these means the request was refused, not that the file was absent.
    std::filesystem::create_directories(outer.file("pics"));
    WriteBitmap(outer, "x.bmp", 2);
    WriteBitmap(outer, "pics/.x.bmp", 2);
    WriteBitmap(outer, "pics/noext", 2);
    std::filesystem::create_symlink(outer.file("x.bmp"), outer.file("pics/link.bmp"));
    vNamedImageSource source;
    source.SetImgSource(nullptr, AnsiString(outer.file("pics").c_str()));
    const std::string absolute = outer.file("x.bmp");
    for (const char* name : {"..\\x.bmp", "../x.bmp", absolute.c_str(), "a/b.bmp", ".x.bmp", "x.txt", "noext",
                             "noext.", "C:x.bmp", "link.bmp", ""}) {
        EXPECT_EQ(source.GetImage(name), nullptr) << name;
    }
    EXPECT_EQ(source.filesOpened, 0);
}

}  // namespace
