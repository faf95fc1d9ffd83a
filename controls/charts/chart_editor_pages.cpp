/*
 * Cuts the chart editor's dialog down to one page at the moment it is shown. hOnShowEditor drives
 * the three passes and then hands on to the hook in oldHShow. UpdateVisibility follows window
 * parents and children, while the font and button passes follow component ownership. The page name
 * is read while the passes run, so editorPageName must be set before the dialog shows.
 */
#include "chart_editor_pages.h"

#include "platform/vcl/controls/buttons.h"
#include "platform/vcl/controls/extctrls.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/stdctrls.h"

TTeeShowEditorHook oldHShow = nullptr;
AnsiString editorPageName;

namespace {

constexpr TFontCharset kCyrillicCharset = 204;

// The kinds whose fonts the dialog makes small, derived classes included.
bool IsSmallFontKind(const TComponent* component) {
    return component->InheritsFrom<TLabel>() || component->InheritsFrom<TRadioGroup>() ||
           component->InheritsFrom<TCheckBox>() || component->InheritsFrom<TGroupBox>() ||
           component->InheritsFrom<TTabSheet>() || component->InheritsFrom<TPanel>();
}

template <typename Visit>
void ForOwnerTree(TComponent* component, const Visit& visit) {
    // Parents are visited before what they own. The count is read again on each turn, but a visit
    // that adds or removes components would shift the indexes.
    for (int i = 0; i < component->ComponentCount(); ++i) {
        TComponent* owned = component->Components(i);
        visit(owned);
        ForOwnerTree(owned, visit);
    }
}

}  // namespace

bool UpdateVisibility(TWinControl* control) {
    if (!control) return false;
    bool holdsPage = false;
    for (int i = 0; i < control->ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(control->Controls(i));
        if (!child) continue;
        // The named page is tested first and not entered, so its contents stay untouched. Other
        // children are searched, and hidden inside, before it is known whether they themselves
        // stay.
        if (child->Name() == editorPageName || UpdateVisibility(child)) {
            holdsPage = true;
            continue;
        }
        if (auto* sheet = dynamic_cast<TTabSheet*>(child)) sheet->SetTabVisible(false);
        child->SetVisible(false);
    }
    return holdsPage;
}

bool ResmallFonts(TComponent* component) {
    if (!component) return true;
    ForOwnerTree(component, [](TComponent* owned) {
        auto* control = dynamic_cast<TControl*>(owned);
        if (!control || !IsSmallFontKind(control)) return;
        // Detached first, so that a later font change in the parent does not replace this one.
        control->SetParentFont(false);
        TFont* font = control->Font();
        font->Name = AnsiString("Small Fonts");
        font->Size = 6;
        font->Charset = kCyrillicCharset;
    });
    return true;
}

bool DisableElements(TComponent* component, const AnsiString& name1, const AnsiString& name2) {
    if (!component) return true;
    ForOwnerTree(component, [&](TComponent* owned) {
        auto* control = dynamic_cast<TControl*>(owned);
        if (!control || !control->InheritsFrom<TSpeedButton>()) return;
        if (control->Name() == name1 || control->Name() == name2) control->SetVisible(false);
    });
    return true;
}

void hOnShowEditor(TCustomForm* form) {
    if (form) {
        UpdateVisibility(form);
        ResmallFonts(form);
        DisableElements(form, "BAdd", "BDelete");
        form->Refresh();
    }
    // Called for a null form too; only the passes need a form.
    if (oldHShow) oldHShow(form);
}
