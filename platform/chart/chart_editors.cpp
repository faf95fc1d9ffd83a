/*
 * Builds the chart's editor dialog and runs it modally on the page asked for. The three Edit
 * functions differ only in the page they hand to RunEditor, which creates a fresh form for each
 * call, lets the hook adjust it, and waits until it is closed. Controls are owned by the form,
 * while their parent is the page or form that shows them.
 */
#include "chart_editors.h"

#include "platform/vcl/forms/modal_loop.h"
#include "platform/vcl/controls/stdctrls.h"

TTeeShowEditorHook TeeOnShowEditor = nullptr;

namespace {

template <typename T>
T* Add(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

TTabSheet* AddPage(TChartEditorForm* form, const char* name, const char* caption) {
    auto* page = new TTabSheet(form);
    page->SetName(name);
    page->Caption = caption;
    page->SetPageControl(form->MainPage);
    return page;
}

// A check box and its label on a page.
void AddVisibleBox(TChartEditorForm* form, TTabSheet* page, const AnsiString& prefix, const char* text) {
    // The prefix keeps names distinct across pages: "Title" gives "TitleVisible" and "TitleLabel".
    auto* box = Add<TCheckBox>(form, page, (prefix + "Visible").c_str(), 8, 8, 120, 17);
    box->SetCaption("Visible");
    auto* label = Add<TLabel>(form, page, (prefix + "Label").c_str(), 8, 32, 200, 13);
    label->SetCaption(text);
}

// Shows the form on the given page until the modal loop ends or the form closes.
void RunEditor(TForm* owner, TTabSheet* TChartEditorForm::*page) {
    TChartEditorForm form(owner);
    form.MainPage->SetActivePage(form.*page);
    // The hook runs after the page is chosen, so it can still change that choice. The form is a
    // local, so a hook must not keep the pointer after the dialog ends.
    if (TeeOnShowEditor) TeeOnShowEditor(&form);
    form.Show();
    RunModalWindowLoop(form.Handle(), [&] { return !form.Visible(); });
    // The loop can end while the form is still visible, so it is hidden here in any case.
    form.Hide();
}

}  // namespace

TChartEditorForm::TChartEditorForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Editing chart");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 320, 240);
    // MainPage must exist before the AddPage calls, which attach their sheets to it.
    MainPage = Add<TPageControl>(this, this, "MainPage", 4, 4, 312, 200);
    TabTitle = AddPage(this, "TabTitle", "Titles");
    TabLegend = AddPage(this, "TabLegend", "Legend");
    TabAxis = AddPage(this, "TabAxis", "Axis");
    AddVisibleBox(this, TabTitle, "Title", "Text, font and frame of the title");
    AddVisibleBox(this, TabLegend, "Legend", "Position, font and frame of the legend");
    auto* position = Add<TRadioGroup>(this, TabLegend, "LegendPosition", 8, 56, 120, 96);
    position->SetCaption("Position");
    // The items follow the order of TLegendAlignment, so an item's index equals the enum value.
    for (const char* item : {"Left", "Right", "Top", "Bottom"}) position->Items()->Add(item);
    AddVisibleBox(this, TabAxis, "Axis", "Range, labels and title of the axis");
    BAdd = Add<TSpeedButton>(this, this, "BAdd", 4, 210, 60, 22);
    BAdd->SetCaption("Add...");
    BDelete = Add<TSpeedButton>(this, this, "BDelete", 68, 210, 60, 22);
    BDelete->SetCaption("Delete");
}

// A null title opens no dialog; the two functions below treat their argument alike.
void EditChartTitle(TForm* owner, TChartTitle* title) {
    if (title) RunEditor(owner, &TChartEditorForm::TabTitle);
}

void EditChartLegend(TForm* owner, TCustomChart* chart) {
    if (chart) RunEditor(owner, &TChartEditorForm::TabLegend);
}

void EditChartAxis(TForm* owner, TChartAxis* axis) {
    if (axis) RunEditor(owner, &TChartEditorForm::TabAxis);
}
