#pragma once
// Trimming the chart editor's dialog to one page: the editor-show hook that the page openers
// install, and the three component-tree passes it runs on the dialog.
//
// Threads: the UI thread only.
#include "platform/chart/chart_editors.h"
#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/controls/controls.h"
#include "platform/vcl/forms/forms.h"

// The hook that was installed before a page opener put hOnShowEditor in its place.
extern TTeeShowEditorHook oldHShow;
// The Name of the editor page to keep; empty at start.
extern AnsiString editorPageName;

// Hides every windowed child of control, at any depth, that is not named editorPageName and
// holds no window control of that name; graphic controls stay as they are. Whether control
// holds such a window control (false for null).
bool UpdateVisibility(TWinControl* control);

// Gives every label, radio group, check box, group box, tab sheet and panel in the owner tree
// of component its own font: "Small Fonts", size 6, Cyrillic character set. Always true.
bool ResmallFonts(TComponent* component);

// Hides every speed button in the owner tree of component named name1 or name2. Always true.
bool DisableElements(TComponent* component, const AnsiString& name1, const AnsiString& name2);

// The editor-show hook of the page openers: keeps the named page, sets small fonts, hides the
// "BAdd" and "BDelete" buttons, repaints the dialog and calls oldHShow when there is one.
void hOnShowEditor(TCustomForm* form);
