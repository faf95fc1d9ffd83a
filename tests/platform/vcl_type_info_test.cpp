/*
 * Checks that properties can be listed, found by name and read or written as text, for a form, a
 * panel and a menu item. A helper turns the string properties of an object into "Name=value"
 * lines, so one comparison covers their order, names and values; single properties are then
 * changed through their PPropInfo and read back from the object itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/panel.h"
#include "platform/vcl/type_info.h"

namespace {

// The list keeps the order of GetPropList, and properties with an empty value stay in it, as
// "Hint=" does for the form.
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

    // The lookup ignores case: "caption" finds Caption.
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
    // Text with a trailing letter is refused as a whole, so Tag keeps -12 and does not become 12.
    EXPECT_THROW(SetPropValue(panel, tag, "12x"), Exception);
    EXPECT_EQ(panel->Tag, -12);
    PPropInfo visible = GetPropInfo(panel, "Visible");
    SetPropValue(panel, visible, "false");
    EXPECT_FALSE(panel->Visible());
    // Written as "false", the value reads back in its own spelling, "False".
    EXPECT_EQ(GetPropValue(panel, visible), "False");

    TMenuItem item(nullptr);
    item.Caption = "&Open";
    EXPECT_EQ(StringProperties(&item), (std::vector<std::string>{"Name=", "Caption=&Open"}));
    EXPECT_TRUE(GetPropList(nullptr).empty());
}

}  // namespace
