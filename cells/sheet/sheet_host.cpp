// Sheet operations the host control calls: reporting what needs repainting, scrolling by
// the scroll bars, the first shown cell and the font presets.
#include "cell_engine.h"
#include "platform/win/windows/windows_model.h"

void vCellEngine::NotifyInvalidateRegions() {
    HWND window = driver ? driver->CheckWinHandle() : nullptr;
    // An update region already waiting in the window leads to a full repaint, as does fullRepaint;
    // single rectangles are reported only when neither holds.
    RECT update{};
    const bool pending = window && GetUpdateRect(window, &update, FALSE) &&
                         update.right > update.left && update.bottom > update.top;
    if (window && !pending && !fullRepaint) {
        for (int32_t i = 0; i < invalidRegions.count; ++i) {
            const vRect<int>& r = invalidRegions[i];
            const RECT rect{r.left, r.top, r.right, r.bottom};
            InvalidateRect(window, &rect, FALSE);
        }
    } else {
        NotifyFullRepaint();
    }
    // The list is emptied on both paths, since the full repaint covers it too.
    invalidRegions.Clear();
}

// Drops the update matrix even without a window, and resets fullRepaint while returning what it
// was.
bool vCellEngine::NotifyFullRepaint() {
    FreeUpdateMatrix();
    if (HWND window = driver ? driver->CheckWinHandle() : nullptr) {
        const RECT rect{xOffset, yOffset, xOffset + visualWidth, yOffset + visualHeight};
        InvalidateRect(window, &rect, FALSE);
    }
    const bool was = fullRepaint;
    fullRepaint = false;
    return was;
}

void vCellEngine::DoScrollWindow(vBorderSetOf& direction, bool page, bool vertical, int& position) {
    const bool moved = ScrollWindow(direction, page);
    // The position is computed anew even if nothing moved, so the caller's scroll bar returns to
    // the real place.
    position = CalcSBPosition(vertical);
    if (moved) Invalidate();
}

// A refused value changes nothing, and the returned column tells the caller which one is in force.
// The column count itself is accepted.
int vCellEngine::SetLeftCol(int n) {
    if (fixXCount <= n && n <= colCount) firstCellX = n;
    return firstCellX;
}

int vCellEngine::SetTopRow(int n) {
    if (fixYCount <= n && n <= rowCount) firstCellY = n;
    return firstCellY;
}

vFont* vCellEngine::GetFontOf(int preset) {
    if (!driver || preset < 0 || preset >= driver->fonts.GetCount()) return nullptr;
    return driver->fonts[preset];
}

// The font is assigned into the driver's own preset; an unknown preset or a missing driver makes
// the call do nothing.
void vCellEngine::SetFontOf(int preset, vFont& font) {
    if (vFont* target = GetFontOf(preset)) *target = font;
}
