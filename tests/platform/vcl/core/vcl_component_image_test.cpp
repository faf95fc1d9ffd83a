/*
 * Writes a component's published properties and parts to a byte image and reads it back, checking
 * the round trip and the refusal of bad input. An image holds the mark TCI1, a class name, a run
 * of entries and a closing 0. Entry 1 is a property with name and value; entry 2 is a named part,
 * whose class name, entries and closing 0 nest in the same way. Reading is all or nothing, so the
 * refusal test reuses one target and expects its old values after each failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/core/component_image.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/core/type_info.h"

namespace {

// A part with a property of each kind the image carries, and a part of its own.
class TLook : public TPersistent {
public:
    AnsiString ClassName() const override { return "TLook"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override {
        // Static because the list receives pointers to these rows, which must stay valid after the
        // call returns. Kind has no setter, which makes it read-only: the writer leaves it out and
        // the reader refuses it.
        static const TPropInfo table[] = {
            {"Color", tkInteger, [](const TObject* o) { return IntText(static_cast<const TLook*>(o)->color); },
             [](TObject* o, const AnsiString& v) { static_cast<TLook*>(o)->color = TextInt(v); }},
            {"Shown", tkEnumeration, [](const TObject* o) { return BoolText(static_cast<const TLook*>(o)->shown); },
             [](TObject* o, const AnsiString& v) { static_cast<TLook*>(o)->shown = TextBool(v); }},
            {"Kind", tkLString, [](const TObject*) { return AnsiString("look"); }, nullptr},
        };
        for (const TPropInfo& info : table) list.push_back(&info);
    }
    void PublishObjects(std::vector<TPublishedObject>& list) const override {
        // The part is published just while inner is set, so an image with an Inner entry is
        // refused by an object whose inner is null.
        if (inner) list.push_back({"Inner", inner});
    }

    int color = 0;
    bool shown = true;
    // Borrowed: whoever sets it has to keep the object alive.
    TLook* inner = nullptr;
};

class TLookPanel : public TPanel {
public:
    using TPanel::TPanel;
    AnsiString ClassName() const override { return "TLookPanel"; }
    void PublishObjects(std::vector<TPublishedObject>& list) const override {
        // The base list comes first so that nothing the panel already publishes is lost. The cast
        // below is needed because this method is const while the list takes pointers that can be
        // written through.
        TPanel::PublishObjects(list);
        list.push_back({"Frame", const_cast<TLook*>(&frame)});
    }

    TLook frame;
    // Not published by itself; it reaches the image when frame.inner points to it.
    TLook innerLook;
};

std::vector<std::uint8_t> ImageOf(const TObject& object) { return WriteComponentImage(object); }

// Writes the length as four bytes, lowest first, then the text without its closing zero: "Kind"
// becomes 4 0 0 0 K i n d.
void AppendText(std::vector<std::uint8_t>& bytes, const char* text) {
    const auto n = static_cast<std::uint32_t>(std::char_traits<char>::length(text));
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    bytes.insert(bytes.end(), text, text + n);
}

void Read(TObject& object, const std::vector<std::uint8_t>& image) {
    ReadComponentImage(object, image.data(), image.size());
}

TEST(VclComponentImage, CopiesPropertiesAndPartsButNotReadOnlyOnes) {
    TLookPanel source(nullptr);
    source.SetName("pnlSource");
    source.Caption = "\xC2\xE5\xF0\xF5 and \"quotes\"";
    source.Tag = -7;
    source.frame.color = 0xFF00;
    source.frame.shown = false;

    TLookPanel target(nullptr);
    Read(target, ImageOf(source));
    EXPECT_EQ(target.Name(), "pnlSource");
    EXPECT_EQ(target.Caption, source.Caption);
    EXPECT_EQ(target.Tag, -7);
    EXPECT_EQ(target.frame.color, 0xFF00);
    EXPECT_FALSE(target.frame.shown);
    // Comparing whole images also covers the published properties not checked one by one above.
    EXPECT_EQ(ImageOf(target), ImageOf(source));
}

TEST(VclComponentImage, RefusesWhatItCannotReadAndChangesNothing) {
    TLookPanel source(nullptr);
    source.Caption = "new";
    source.frame.color = 5;
    source.frame.inner = &source.innerLook;
    const std::vector<std::uint8_t> good = ImageOf(source);

    TLookPanel target(nullptr);
    target.Caption = "old";
    target.frame.color = 9;
    // The calls share one target, so a change that slipped through would show in later calls too.
    // Its values "old" and 9 differ from those in the images, which makes a partial read visible.
    auto expectUnchanged = [&](const std::vector<std::uint8_t>& image, const char* what) {
        EXPECT_THROW(Read(target, image), EReadError) << what;
        EXPECT_EQ(target.Caption, "old") << what;
        EXPECT_EQ(target.frame.color, 9) << what;
    };

    // The target has no inner part, so even the whole image is refused; so is every cut.
    expectUnchanged(good, "a part the target does not have");
    for (std::size_t n = 0; n < good.size(); ++n)
        expectUnchanged(std::vector<std::uint8_t>(good.begin(), good.begin() + n), "cut short");
    // Without the inner part the image fits the target, so the extra byte is the one thing left to
    // refuse.
    source.frame.inner = nullptr;
    std::vector<std::uint8_t> trailing = ImageOf(source);
    trailing.push_back(0);
    expectUnchanged(trailing, "bytes after the end");

    TLook look;
    expectUnchanged(ImageOf(look), "another class");

    // Hand-made images naming what the panel does not publish, or cannot take.
    auto image = [](const std::vector<std::vector<std::uint8_t>>& entries) {
        std::vector<std::uint8_t> b = {'T', 'C', 'I', '1'};
        AppendText(b, "TLookPanel");
        for (const auto& e : entries) b.insert(b.end(), e.begin(), e.end());
        b.push_back(0);
        return b;
    };
    auto property = [](const char* name, const char* value) {
        std::vector<std::uint8_t> b = {1};
        AppendText(b, name);
        AppendText(b, value);
        return b;
    };
    expectUnchanged(image({property("Caption", "x"), property("Nothing", "1")}), "an unknown property");
    expectUnchanged(image({{7, 0, 0, 0, 0}}), "an unknown entry");
    // A value the property refuses comes after one already set: that one is put back.
    expectUnchanged(image({property("Caption", "x"), property("Tag", "12x")}), "a refused value");
    std::vector<std::uint8_t> huge = image({});
    // The offset skips the mark (4), the length of the class name (4) and the ten letters of
    // TLookPanel, so the entry lands before the closing 0. Its value claims 0xFFFFFFFF bytes; a
    // bounds check that added this to a position in 32 bits would wrap around.
    huge.insert(huge.begin() + 4 + 4 + 10, {1, 7, 0, 0, 0, 'C', 'a', 'p', 't', 'i', 'o', 'n', 0xFF, 0xFF, 0xFF, 0xFF});
    expectUnchanged(huge, "a length past the end");

    // A read-only property is refused on a part too.
    TLook plain;
    plain.color = 3;
    std::vector<std::uint8_t> readOnly = ImageOf(plain);
    std::vector<std::uint8_t> kind = {1};
    AppendText(kind, "Kind");
    AppendText(kind, "xxxx");
    // Inserting at end() - 1 keeps the closing 0 last, so the refusal comes from the Kind entry
    // and not from trailing bytes.
    readOnly.insert(readOnly.end() - 1, kind.begin(), kind.end());
    EXPECT_THROW(ReadComponentImage(plain, readOnly.data(), readOnly.size()), EReadError);
}

TEST(VclComponentImage, LimitsHowDeepPartsNest) {
    // Twelve objects give eleven nested parts, more than the eight accepted below the root, so the
    // limit and not a missing part ends the image.
    std::vector<TLook> chain(12);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) chain[i].inner = &chain[i + 1];
    chain[8].color = 42;
    chain[9].color = 77;
    const std::vector<std::uint8_t> written = ImageOf(chain[0]);
    // Both are zeroed so that a value read back can be told from one that was there before.
    chain[8].color = chain[9].color = 0;
    Read(chain[0], written);
    EXPECT_EQ(chain[8].color, 42);
    EXPECT_EQ(chain[9].color, 0) << "the writer leaves out what the reader would refuse";

    std::vector<std::uint8_t> deep = {'T', 'C', 'I', '1'};
    // Nine passes open nine Inner parts below the root, one more than is accepted. The chain has
    // objects that deep and the ten zeros close all ten levels, so depth is what the reader has to
    // refuse.
    for (int level = 0; level < 9; ++level) {
        AppendText(deep, "TLook");
        deep.push_back(2);
        AppendText(deep, "Inner");
    }
    AppendText(deep, "TLook");
    deep.insert(deep.end(), 10, 0);
    EXPECT_THROW(Read(chain[0], deep), EReadError);
}

}  // namespace
