/*
 * Trims a chart editor form to a single page when the show hook hands the form over. hOnShowEditor
 * hides the windowed controls that do not lead to the page named in editorPageName, shrinks fonts,
 * hides two buttons and then passes the form on to oldHShow. Both variables have to be set before
 * the hook can fire.
 */
#include "controls/chart_editor_pages.h"

#include <array>

#include "platform/vcl/panel.h"

TTeeShowEditorHook TeeOnShowEditor = nullptr;
TTeeShowEditorHook oldHShow = nullptr;
AnsiString editorPageName;

namespace {

constexpr TFontCharset kCyrillicCharset = 204;

// Labels, check boxes and the other kinds are told by class name (as the VCL names them);
// panels also by their class, derived ones included.
bool IsSmallFontKind(const TComponent* component) {
    static const std::array<const char*, 6> kinds = {"TLabel",   "TRadioGroup", "TCheckBox",
                                                     "TGroupBox", "TTabSheet",  "TPanel"};
    // InheritsFrom also takes classes derived from TPanel, which the exact name comparison below
    // would miss.
    if (component->InheritsFrom<TPanel>()) return true;
    const AnsiString name = component->ClassName();
    for (const char* kind : kinds)
        if (name == kind) return true;
    return false;
}

template <typename Visit>
void ForOwnerTree(TComponent* component, const Visit& visit) {
    // Walks ownership, not parentage, depth first; the starting component itself is not visited.
    // The visitor must not add or remove components, since the loop runs by index.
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
        // A match ends the descent, so the page's own contents stay as they are. With "TabTitle"
        // wanted, a page control holding it and "TabLegend" stays, because the inner call returns
        // true, while "TabLegend" is hidden.
        if (child->Name() == editorPageName || UpdateVisibility(child)) holdsPage = true;
        else child->SetVisible(false);
    }
    return holdsPage;
}

bool ResmallFonts(TComponent* component) {
    if (!component) return true;
    ForOwnerTree(component, [](TComponent* owned) {
        auto* control = dynamic_cast<TControl*>(owned);
        if (!control || !IsSmallFontKind(control)) return;
        // Detached from the parent's font first, so that a later change of that font does not
        // replace the small one.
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
        // The class name must match exactly, so classes derived from TSpeedButton that report
        // another name are passed over.
        if (!control || control->ClassName() != "TSpeedButton") return;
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
    // The earlier hook runs last and sees the trimmed form; it is called for a null form too.
    if (oldHShow) oldHShow(form);
}
