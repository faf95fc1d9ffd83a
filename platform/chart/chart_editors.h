#pragma once
// The chart's editor dialogs: one modal form with a page per part of the chart ("TabTitle",
// "TabLegend", "TabAxis") and the "BAdd" and "BDelete" speed buttons, opened on the page of
// the part it edits. The editor-show hook runs with the form just before it shows, so callers
// can trim the dialog. The form closes when the modal loop ends: at once without a display
// backend, or when the user or a test's loop step closes it.
//
// Threads: the UI thread only.
#include "chart.h"
#include "platform/vcl/controls/buttons.h"
#include "platform/vcl/controls/extctrls.h"
#include "platform/vcl/forms/forms.h"

// Called by the chart editor with its dialog just before the dialog shows.
using TTeeShowEditorHook = void (*)(TCustomForm* form);

// The editor-show hook; null when none is installed.
extern TTeeShowEditorHook TeeOnShowEditor;

class TChartEditorForm : public TForm {
public:
    explicit TChartEditorForm(TComponent* AOwner);
    AnsiString ClassName() const override { return "TChartEditorForm"; }
    TPageControl* MainPage;
    TTabSheet *TabTitle, *TabLegend, *TabAxis;
    TSpeedButton *BAdd, *BDelete;
};

// Each opens the dialog on its page, owned by owner (null: none), and returns when it closes.
void EditChartTitle(TForm* owner, TChartTitle* title);
void EditChartLegend(TForm* owner, TCustomChart* chart);
void EditChartAxis(TForm* owner, TChartAxis* axis);
