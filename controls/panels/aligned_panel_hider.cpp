/*
 * Returns a control to its place among edge-aligned neighbours by moving it while its alignment is
 * off and then restoring the alignment. Show does the placing and, when HideSplitters is on, has
 * UpdateSplitters put every listed splitter to CheckSplitterHide. Needed splitters go back through
 * Show with skipSplitters set, so that no further pass starts. Neighbours are found by index, so
 * Panels must stay in screen order.
 */
#include "aligned_panel_hider.h"

#include <algorithm>

#include "platform/vcl/controls/extctrls.h"

namespace {

bool LeadingSide(TAlign side) { return side == alTop || side == alLeft; }
bool EdgeSide(TAlign side) { return side == alTop || side == alLeft || side == alBottom || side == alRight; }

}  // namespace

bool vAlignedPanelHider::IsSplitter(int index) const { return Panels[index]->InheritsFrom<TSplitter>(); }

void vAlignedPanelHider::UpdateSplitters(bool showing) {
    const int n = static_cast<int>(Panels.size());
    const bool leading = LeadingSide(Side);
    for (int s = 0; s < n; ++s) {
        // Splitters are visited from the aligned edge inwards, so the items a splitter follows are
        // settled before it is judged.
        const int j = leading ? s : n - 1 - s;
        if (!IsSplitter(j)) continue;
        if (CheckSplitterHide(j, Side, showing) && showing) Show(Panels[j], true, true);
    }
}

void vAlignedPanelHider::Show(TControl* control, bool show, bool skipSplitters) {
    if (!control || !EdgeSide(Side)) return;
    const auto it = std::find(Panels.begin(), Panels.end(), control);
    // A control that is not listed gets -1 and no neighbour, so it is placed at 0 or at the
    // parent's far edge.
    const int i = it == Panels.end() ? -1 : static_cast<int>(it - Panels.begin());
    const bool leading = LeadingSide(Side);
    const bool updateSplitters = !skipSplitters && HideSplitters;
    if (!show) {
        control->SetVisible(false);
        if (updateSplitters) UpdateSplitters(false);
        return;
    }
    TControl* neighbour = nullptr;
    if (i >= 0) {
        if (leading) {
            for (int k = i - 1; k >= 0 && !neighbour; --k)
                if (Panels[k]->Visible()) neighbour = Panels[k];
        } else {
            for (int k = i + 1; k < static_cast<int>(Panels.size()) && !neighbour; ++k)
                if (Panels[k]->Visible()) neighbour = Panels[k];
        }
    }
    const TAlign saved = control->Align();
    control->SetAlign(alNone);
    const bool vertical = Side == alTop || Side == alBottom;
    int position = 0;
    if (leading) {
        // A neighbour at Top 100 with Height 30 gives 126: past its top, yet before whatever
        // follows at 130.
        if (neighbour) position = vertical ? neighbour->Top() + neighbour->Height() - 4 : neighbour->Left() + neighbour->Width() - 4;
    } else if (neighbour) {
        position = vertical ? neighbour->Top() + 4 : neighbour->Left() + 4;
    } else if (TWinControl* parent = control->Parent()) {
        position = vertical ? parent->Height() : parent->Width();
    }
    if (vertical)
        control->SetTop(position);
    else
        control->SetLeft(position);
    control->SetAlign(saved);
    control->SetVisible(true);
    if (updateSplitters) UpdateSplitters(true);
}

bool vAlignedPanelHider::CheckSplitterHide(int index, TAlign side, bool showing) {
    if (!EdgeSide(side)) return true;
    const int n = static_cast<int>(Panels.size());
    if (index < 0 || index >= n) return false;
    const int step = LeadingSide(side) ? -1 : 1;  // towards the items the splitter follows
    int nearest = -1;
    for (int k = index + step; k >= 0 && k < n && nearest < 0; k += step)
        if (Panels[k]->Visible()) nearest = k;
    bool panelBeyond = false;
    for (int k = index - step; k >= 0 && k < n && !panelBeyond; k -= step)
        if (Panels[k]->Visible() && !IsSplitter(k)) panelBeyond = true;
    // In the order A, S1, B, S2, C with alTop and B hidden, S2 has S1 as its nearest visible item
    // and is superfluous, while S1 still separates A from C.
    const bool superfluous = nearest < 0 || IsSplitter(nearest) || !panelBeyond;
    const bool result = showing ? !superfluous : superfluous;
    if (result) Panels[index]->SetVisible(false);
    return result;
}
