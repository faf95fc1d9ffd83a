/*
 * Opens the title, legend and axis dialogs of a chart and checks which page each one starts on,
 * when the show hook runs and how long the dialog lives. The fixture puts RecordForm into the
 * global TeeOnShowEditor, and the hook copies what it sees into the shared record. The tests read
 * those copies because the dialog no longer exists once the opening call has returned.
 */
#include <gtest/gtest.h>

#include "platform/chart/chart_editors.h"
#include "platform/vcl/forms/modal_loop.h"

namespace {

struct Seen {
    int calls = 0;
    AnsiString activePage;
    bool visibleAtHook = true;
    TComponent* owner = nullptr;
    TCustomForm* form = nullptr;
};
Seen seen;

// ASSERT_NE leaves only this function, so for a form of another type the call count stays 0 and
// the calling test fails on it as well.
void RecordForm(TCustomForm* form) {
    auto* editor = dynamic_cast<TChartEditorForm*>(form);
    ASSERT_NE(editor, nullptr);
    ++seen.calls;
    seen.activePage = editor->MainPage->ActivePage()->Name();
    seen.visibleAtHook = editor->Visible();
    seen.owner = editor->Owner();
    seen.form = form;
    for (const char* name : {"TabTitle", "TabLegend", "TabAxis", "BAdd", "BDelete"})
        EXPECT_NE(editor->FindComponent(name), nullptr) << name;
}

struct ChartEditors : ::testing::Test {
    void SetUp() override {
        seen = {};
        TeeOnShowEditor = RecordForm;
    }
    void TearDown() override { TeeOnShowEditor = nullptr; }
    TChart chart{nullptr};
};

TEST_F(ChartEditors, EachOpensOnItsPageAndCallsTheHookBeforeShowing) {
    TForm owner(nullptr);
    const struct {
        std::function<void()> open;
        const char* page;
    } cases[] = {
        {[&] { EditChartTitle(&owner, &chart.Title); }, "TabTitle"},
        {[&] { EditChartLegend(nullptr, &chart); }, "TabLegend"},
        {[&] { EditChartAxis(nullptr, chart.LeftAxis()); }, "TabAxis"},
    };
    for (const auto& k : cases) {
        // Cleared for each row, so a count of 1 belongs to this dialog alone.
        seen = {};
        k.open();  // headless: the modal loop ends at once
        EXPECT_EQ(seen.calls, 1) << k.page;
        EXPECT_EQ(seen.activePage.str(), k.page);
        EXPECT_FALSE(seen.visibleAtHook);
    }
    EditChartTitle(&owner, &chart.Title);
    EXPECT_EQ(seen.owner, &owner);
    EXPECT_EQ(owner.ComponentCount(), 0) << "the dialog is gone when the call returns";
}

TEST_F(ChartEditors, NothingOpensForANullObject) {
    EditChartTitle(nullptr, nullptr);
    EditChartLegend(nullptr, nullptr);
    EditChartAxis(nullptr, nullptr);
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(ChartEditors, TheDialogStaysOpenUntilTheModalLoopClosesIt) {
    int rounds = 0;
    // The step runs inside EditChartLegend, while the form still exists, so using the recorded
    // pointer is valid here. Two rounds pass with the dialog open and the third closes it.
    TModalLoopStep before = SetModalLoopStep([&] {
        EXPECT_TRUE(seen.form->Visible());
        if (++rounds == 3) seen.form->Close();
        return true;
    });
    EditChartLegend(nullptr, &chart);
    // The step holds a reference to the local counter, so the earlier step must be back before
    // this test returns.
    SetModalLoopStep(std::move(before));
    EXPECT_EQ(rounds, 3);
}

}  // namespace
