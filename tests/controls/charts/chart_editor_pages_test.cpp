/*
 * Checks the steps that trim the chart editor to one page: hiding controls, shrinking fonts and
 * hiding buttons, and then the hook that runs them together. Each test builds a small form of
 * named controls in place of the real dialog. The page to keep comes from the global
 * editorPageName and the hook to call next from oldHShow, so the fixture sets both before a test
 * and clears them after it.
 */
#include <gtest/gtest.h>

#include "controls/charts/chart_editor_pages.h"
#include "controls/forms/named_control.h"
#include "platform/vcl/controls/buttons.h"
#include "platform/vcl/controls/extctrls.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/stdctrls.h"

namespace {

struct EditorPagesTest : ::testing::Test {
    void SetUp() override {
        editorPageName = "TabLegend";
        oldHShow = nullptr;
    }
    void TearDown() override {
        editorPageName = "";
        oldHShow = nullptr;
    }
};

// The kept page lies two levels down, so its parent "Pages" must stay visible or the page would
// vanish with it. Its sibling "TabTitle" and the branch "Buttons" contain no kept page and are
// hidden.
TEST_F(EditorPagesTest, UpdateVisibilityKeepsOnlyThePathToTheNamedPage) {
    TForm form(nullptr);
    auto* pages = MakeNamedControl<TPanel>(&form, &form, "Pages");
    auto* titlePage = MakeNamedControl<TPanel>(&form, pages, "TabTitle");
    auto* legendPage = MakeNamedControl<TPanel>(&form, pages, "TabLegend");
    auto* onLegend = MakeNamedControl<TPanel>(&form, legendPage, "Inner");
    auto* buttons = MakeNamedControl<TPanel>(&form, &form, "Buttons");
    auto* label = MakeNamedControl<TLabel>(&form, &form, "Caption1");
    auto* sheet = MakeNamedControl<TTabSheet>(&form, pages, "TabAxis");

    EXPECT_TRUE(UpdateVisibility(&form));
    EXPECT_FALSE(sheet->Visible());
    EXPECT_FALSE(sheet->TabVisible()) << "a hidden sheet also loses its tab";
    EXPECT_TRUE(pages->Visible());
    EXPECT_TRUE(legendPage->Visible());
    EXPECT_TRUE(onLegend->Visible());  // the kept page is left alone
    EXPECT_FALSE(titlePage->Visible());
    EXPECT_FALSE(buttons->Visible());
    EXPECT_TRUE(label->Visible());  // graphic controls are not touched

    editorPageName = "TabSeries";
    // The result tells whether the named page was found below the given control. Here it isn't, so
    // the page kept by the first call is now hidden too.
    EXPECT_FALSE(UpdateVisibility(pages));
    EXPECT_FALSE(legendPage->Visible());
    EXPECT_FALSE(UpdateVisibility(nullptr));
}

// The walk follows owners, not parents. Panels, labels and tab sheets are changed, while the speed
// button keeps its font.
TEST_F(EditorPagesTest, ResmallFontsTreatsOnlyTheListedKindsOfTheWholeOwnerTree) {
    TForm form(nullptr);
    auto* panel = MakeNamedControl<TPanel>(&form, &form, "Panel1");
    auto* label = MakeNamedControl<TLabel>(panel, panel, "Label1");  // owned by the panel: found recursively
    auto* tabSheet = MakeNamedControl<TTabSheet>(&form, &form, "Sheet1");
    auto* button = MakeNamedControl<TSpeedButton>(&form, &form, "Button1");
    // Turned on first, so that the check for a cleared ParentFont below proves something for the
    // label.
    label->SetParentFont(true);

    EXPECT_TRUE(ResmallFonts(&form));
    for (TControl* control : {static_cast<TControl*>(panel), static_cast<TControl*>(label),
                              static_cast<TControl*>(tabSheet)}) {
        EXPECT_FALSE(control->ParentFont()) << control->Name().c_str();
        EXPECT_EQ(control->Font()->Name.Get().str(), "Small Fonts") << control->Name().c_str();
        EXPECT_EQ(static_cast<int>(control->Font()->Size), 6);
        EXPECT_EQ(control->Font()->Charset.Get(), 204);
    }
    EXPECT_NE(button->Font()->Name.Get().str(), "Small Fonts");
}

TEST_F(EditorPagesTest, DisableElementsHidesOnlySpeedButtonsOfEitherName) {
    TForm form(nullptr);
    auto* panel = MakeNamedControl<TPanel>(&form, &form, "Tools");
    auto* add = MakeNamedControl<TSpeedButton>(panel, panel, "BAdd");
    auto* remove = MakeNamedControl<TSpeedButton>(&form, &form, "BDelete");
    auto* other = MakeNamedControl<TSpeedButton>(&form, &form, "BEdit");
    // Shares its name with the button but not its class, so it must stay visible. The button
    // belongs to the panel, since component names must be unique within one owner.
    auto* labelNamedLikeAButton = MakeNamedControl<TLabel>(&form, &form, "BAdd");

    EXPECT_TRUE(DisableElements(&form, "BAdd", "BDelete"));
    EXPECT_FALSE(add->Visible());
    EXPECT_FALSE(remove->Visible());
    EXPECT_TRUE(other->Visible());
    EXPECT_TRUE(labelNamedLikeAButton->Visible());
}

TCustomForm* seenByOldHook = nullptr;
void RecordingHook(TCustomForm* form) { seenByOldHook = form; }

// The first call runs without a kept hook and must already trim pages, buttons and fonts. The
// second adds a kept hook, which must receive the same form.
TEST_F(EditorPagesTest, ShowEditorHookTrimsTheDialogThenCallsTheKeptHook) {
    TForm form(nullptr);
    auto* titlePage = MakeNamedControl<TPanel>(&form, &form, "TabTitle");
    MakeNamedControl<TPanel>(&form, &form, "TabLegend");
    auto* add = MakeNamedControl<TSpeedButton>(&form, &form, "BAdd");

    hOnShowEditor(&form);  // no kept hook: nothing more to call
    EXPECT_FALSE(titlePage->Visible());
    EXPECT_FALSE(add->Visible());
    EXPECT_EQ(static_cast<int>(titlePage->Font()->Size), 6);

    oldHShow = RecordingHook;
    // Cleared just before the call, so the pointer found afterwards can only come from this run.
    seenByOldHook = nullptr;
    hOnShowEditor(&form);
    EXPECT_EQ(seenByOldHook, &form);
}

}  // namespace
