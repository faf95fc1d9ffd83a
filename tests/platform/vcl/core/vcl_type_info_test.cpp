/*
 * Checks access to published properties by name and as text, on components and on fonts, pens and
 * brushes. GetPropList and GetPropInfo yield descriptors, which GetPropValue and SetPropValue then
 * apply to an object. A refused value throws and leaves the property as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/core/type_info.h"

namespace {

// Builds "Name=value" entries in list order, so one comparison checks selection, order and values
// together. A property with an empty value still gives an entry.
std::vector<std::string> StringProperties(const TObject* o) {
    std::vector<std::string> names;
    for (PPropInfo info : GetPropList(o))
        if (IsStringKind(info->Kind)) names.push_back(std::string(info->Name) + "=" + GetPropValue(o, info).c_str());
    return names;
}

TEST(VclTypeInfo, StringPropertiesAreListedBaseFirstAndWrittenByName) {
    TForm form(nullptr);
    form.SetName("frmMain");
    form.SetCaption("Main");
    auto* panel = new TPanel(&form);
    panel->SetName("pnlTop");
    panel->Caption = "Top";
    panel->Hint = "A panel";
    EXPECT_EQ(StringProperties(panel), (std::vector<std::string>{"Name=pnlTop", "Hint=A panel", "Caption=Top"}));
    EXPECT_EQ(StringProperties(&form), (std::vector<std::string>{"Name=frmMain", "Hint=", "Caption=Main"}));

    // The lookup ignores case, so "caption" finds Caption. A name that is not published gives
    // null, as "Text" does below, so the result has to be checked before use.
    PPropInfo caption = GetPropInfo(panel, "caption");
    ASSERT_NE(caption, nullptr);
    SetPropValue(panel, caption, "\xC2\xE5\xF0\xF5");
    EXPECT_EQ(panel->Caption, "\xC2\xE5\xF0\xF5");
    EXPECT_EQ(GetPropInfo(panel, "Text"), nullptr);

    // Properties of other kinds read and write as text.
    PPropInfo tag = GetPropInfo(panel, "Tag");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Kind, tkInteger);
    SetPropValue(panel, tag, "-12");
    EXPECT_EQ(panel->Tag, -12);
    EXPECT_THROW(SetPropValue(panel, tag, "12x"), Exception);
    EXPECT_EQ(panel->Tag, -12);
    PPropInfo visible = GetPropInfo(panel, "Visible");
    // Case does not matter when writing, and reading gives the fixed spelling "False".
    SetPropValue(panel, visible, "false");
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(GetPropValue(panel, visible), "False");

    TMenuItem item(nullptr);
    item.Caption = "&Open";
    EXPECT_EQ(StringProperties(&item), (std::vector<std::string>{"Name=", "Caption=&Open"}));
    EXPECT_TRUE(GetPropList(nullptr).empty());
}

TEST(VclTypeInfo, FontPenAndBrushPropertiesReadBackAndRefuseBadValues) {
    TFont font;
    TPen pen;
    TBrush brush;
    const struct {
        TObject* object;
        const char* name;
        const char* value;  // written, then read back the same
    } good[] = {
        {&font, "Name", "Small Fonts"}, {&font, "Height", "-8"},  {&font, "Charset", "204"},
        {&font, "Pitch", "fpFixed"},    {&font, "Style", "fsBold,fsUnderline"}, {&font, "Style", ""},
        {&pen, "Width", "3"},           {&pen, "Style", "psDot"},  {&pen, "Mode", "pmNotXor"},
        {&brush, "Style", "bsClear"},   {&brush, "Color", "255"},
    };
    // The rows run in order on shared objects: the font's Style first becomes bold and underline,
    // then the empty set, and the check after the loop relies on that order.
    for (const auto& k : good) {
        PPropInfo info = GetPropInfo(k.object, k.name);
        ASSERT_NE(info, nullptr) << k.name;
        SetPropValue(k.object, info, k.value);
        EXPECT_EQ(GetPropValue(k.object, info), k.value) << k.name;
    }
    EXPECT_FALSE(font.Style.Contains(fsBold)) << "the last Style set was empty";
    EXPECT_EQ(pen.Mode, pmNotXor);

    // The values fail for different reasons: 256 does not fit a byte, "fsBold," ends in an empty
    // name, and "7" is a number where a style name is due.
    const struct {
        TObject* object;
        const char* name;
        const char* value;
    } bad[] = {
        {&font, "Charset", "256"}, {&font, "Height", "100000"}, {&font, "Pitch", "fpWide"},
        {&font, "Style", "fsBold,"}, {&pen, "Width", "-1"},      {&pen, "Style", "7"},
    };
    for (const auto& k : bad) {
        PPropInfo info = GetPropInfo(k.object, k.name);
        // The old value is read first so that a half-applied one shows. The font's Style is empty
        // at this point, so a bold flag kept from "fsBold," would make the texts differ.
        const AnsiString before = GetPropValue(k.object, info);
        EXPECT_THROW(SetPropValue(k.object, info, k.value), Exception) << k.name << "=" << k.value;
        EXPECT_EQ(GetPropValue(k.object, info).str(), before.str());
    }
}

}  // namespace
