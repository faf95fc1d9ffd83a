#pragma once
// vAlignedPanelHider shows and hides controls aligned to one edge of their parent so that a
// control shown again returns to its own place among the others, and the splitters between
// them show only where two visible controls meet.
//
// Threads: the UI thread only.
#include <vector>

#include "platform/vcl/controls/controls.h"

class vAlignedPanelHider {
public:
    // Hides or shows control (listed or not). Showing places it right after the nearest visible
    // listed item before it (alTop, alLeft) or right before the nearest one after it (alBottom,
    // alRight). Unless skipSplitters is set, HideSplitters then updates the splitters.
    void Show(TControl* control, bool show, bool skipSplitters);
    // For the splitter at index: with showing false, true (and the splitter hidden) when it is
    // superfluous; with showing true, true (and the splitter hidden, for Show to place it again)
    // when it is needed. Any other Side: true, nothing hidden.
    bool CheckSplitterHide(int index, TAlign side, bool showing);

    TAlign Side = alTop;
    bool HideSplitters = false;
    // The controls along the edge and the splitters between them, in screen order (top to
    // bottom, left to right); not owned.
    std::vector<TControl*> Panels;

private:
    bool IsSplitter(int index) const;
    void UpdateSplitters(bool showing);
};
