// The appearance handlers: each change of a line position acts on the display driver, or,
// inside a highlight, on the font the highlight saved, so that it takes effect when the
// highlight ends.
#include "edit_engine.h"

namespace {

// The top bit marks where a run ends, and the low 15 bits are the argument: 0x8003 ends a run with
// argument 3.
constexpr uint16_t kEnd = 0x8000;

uint16_t Argument(uint16_t value) { return value & 0x7FFF; }

}  // namespace

// Needs the line's changes unpacked. Kinds 4 and 9 go to the saved font inside a highlight, while
// their twins 11 and 10 always act on the driver, as do 5 and 6. Ending a run returns to the
// editor's own font, not to an enclosing run's value.
void vEditEngine::ProcessAppearanceChange(const vEditLine& line, int32_t pos) {
    for (const vPlacedChange& placed : line.ChangesAt(pos)) {
        const VDOChange& change = placed.change;
        const uint16_t value = change.value;
        const bool end = (value & kEnd) != 0;
        const bool on = Argument(value) != 0;
        switch (change.kind) {
        case 1: ChangeFont(value); break;
        case 2: ChangeFontPaper(value); break;
        case 3: ChangeFontInk(value); break;
        case 4: ChangeFontBold(value, false); break;
        case 5: driver->ChangeFontItalic(end ? font.style.Contains(vFontStyle::Italic) : on); break;
        case 6: driver->ChangeFontUnderline(end ? font.style.Contains(vFontStyle::Underline) : on); break;
        case 7: ChangeHightLight(value); break;
        case 8: RestoreHightLight(Argument(value) != highlightLevel); break;
        case 9: ChangeFontSize(value, false); break;
        case 10: ChangeFontSize(value, true); break;
        case 11: ChangeFontBold(value, true); break;
        default: break;
        }
    }
}

void vEditEngine::ChangeFont(uint16_t value) {
    const int32_t n = Argument(value);
    vFont* slot = SavedSlot();
    const vFont* chosen = &font;
    // Holders count from 1, as DoSyntaxHighLight writes them: argument 1 is holders[0]. Outside a
    // highlight, a start naming no holder picks the driver's own font by that number.
    if (!(value & kEnd) && n >= 1 && n <= static_cast<int32_t>(holders.size()))
        chosen = &holders[static_cast<size_t>(n - 1)]->font;
    if (!slot) {
        if (chosen == &font && !(value & kEnd)) driver->ApplyFont(n);
        else driver->ApplyFont(*chosen);
    } else {
        // Inside a highlight the driver's font 0 is overwritten with the chosen font on
        // highlightFonts[0]'s paper, so the run shows without breaking the marked background; the
        // slot gets the font with its own paper.
        vFont& preset0 = *driver->fonts[0];
        preset0 = *chosen;
        preset0.paper = highlightFonts[0].paper;
        preset0.ReassignLog();
        driver->ApplyFont(0);
        *slot = *chosen;
    }
    driver->SetBrushColorAsFontPaper();
}

void vEditEngine::ChangeFontPaper(uint16_t value) {
    const size_t n = Argument(value);
    uint32_t color = font.paper;
    // Arguments count from 1; 0 or one past the registered colours gives colour 0.
    if (!(value & kEnd)) color = n >= 1 && n <= registeredColors.size() ? registeredColors[n - 1] : 0;
    if (vFont* slot = SavedSlot()) slot->paper = color;
    else driver->ChangeFontPaper(color);
    driver->SetBrushColorAsFontPaper();
}

void vEditEngine::ChangeFontInk(uint16_t value) {
    const size_t n = Argument(value);
    uint32_t color = font.ink;
    if (!(value & kEnd)) color = n >= 1 && n <= registeredColors.size() ? registeredColors[n - 1] : 0;
    if (vFont* slot = SavedSlot()) slot->ink = color;
    else driver->ChangeFontInk(color);
}

void vEditEngine::ChangeFontBold(uint16_t value, bool atDriver) {
    const bool bold = (value & kEnd) ? font.style.Contains(vFontStyle::Bold) : Argument(value) != 0;
    vFont* slot = atDriver ? nullptr : SavedSlot();
    if (!slot) {
        driver->ChangeFontBold(bold);
        return;
    }
    vFontStyles styles = slot->style;
    if (bold) styles << vFontStyle::Bold;
    else styles >> vFontStyle::Bold;
    slot->SetStyle(styles, true);
}

void vEditEngine::ChangeFontSize(uint16_t value, bool atDriver) {
    const int32_t size = (value & kEnd) ? font.size : Argument(value);
    vFont* slot = atDriver ? nullptr : SavedSlot();
    if (slot) slot->SetSize(size);
    else driver->ChangeFontSize(size);
}

void vEditEngine::ChangeHightLight(uint16_t value) {
    const int32_t n = Argument(value);
    if (value & kEnd) {
        RestoreHightLight(n != highlightLevel);
        return;
    }
    // Counted before the level test, so that a losing highlight still pairs with its end. Without
    // efHigherHighlightWins, level 2 starting inside level 1 only raises the depth to 2; its end
    // lowers it to 1 and changes no colours, since 2 is not the level in force.
    if (highlightDepth < kHighlightSlots) ++highlightDepth;
    if (highlightLevel != 0) {
        const bool higherWins = Flag(efHigherHighlightWins);
        if ((higherWins && n < highlightLevel) || (!higherWins && n > highlightLevel)) return;
    }
    highlightLevel = n;
    vFont& slot = highlightStack[highlightDepth - 1];
    slot.paper = 0;
    // The font must be saved before its colours change, since RestoreHightLight takes ink and
    // paper from this slot.
    driver->CopyFontTo(slot);
    const vFont& colours = highlightFonts[n >= 2 ? 1 : 0];
    driver->ChangeFontPaper(colours.paper);
    driver->SetBrushColorAsFontPaper();
    driver->ChangeFontInk(colours.ink);
}

void vEditEngine::RestoreHightLight(bool flag) {
    if (highlightDepth > 0) --highlightDepth;
    // With the last highlight closed, level 0 lets the next one in whatever its level, and the
    // colours are restored even when flag is set.
    if (highlightDepth == 0) highlightLevel = 0;
    else if (flag) return;
    // After the decrement, the depth is the index of the slot that the closing highlight filled.
    const vFont& saved = highlightStack[highlightDepth];
    driver->ChangeFontInk(saved.ink);
    driver->ChangeFontPaper(saved.paper);
    driver->SetBrushColorAsFontPaper();
}
