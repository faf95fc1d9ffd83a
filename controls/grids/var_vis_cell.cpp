/*
 * Paints one grid cell in layers: first a background by kind of cell (a grey gradient for fixed
 * cells, a striped fill for selected and plain ones), then the text with the column's colour and
 * font flags. It works directly on the grid's canvas, so the font style is saved at the start and
 * put back at the end. Painting a row header can also write into the grid, as an empty one
 * receives its row number.
 */
#include "var_vis_cell.h"

#include <string>

namespace {

TColor Grey(int level) { return static_cast<TColor>(level * 0x010101); }

// White at the start fading to mid grey over length pixels.
int GradientLevel(int i, float step) { return 255 - static_cast<int>(static_cast<float>(i) * step); }

void DrawHeaderGradient(TCanvas& c, const TRect& rect, int height) {
    if (height <= 0) return;
    const float step = 128.0f / static_cast<float>(height);
    for (int i = 0; i < height; ++i) {
        c.Pen.Color = Grey(GradientLevel(i, step));
        c.MoveTo(rect.Left, rect.Top + i);
        c.LineTo(rect.Right, rect.Top + i);
    }
}

void DrawRowHeaderGradient(TCanvas& c, const TRect& rect, int width) {
    if (width <= 0) return;
    const float step = 128.0f / static_cast<float>(width);
    for (int j = 0; j < width; ++j) {
        c.Pen.Color = Grey(GradientLevel(j, step));
        c.MoveTo(rect.Left + j, rect.Top);
        c.LineTo(rect.Left + j, rect.Bottom);
    }
}

void FillBackground(TCanvas& c, const TRect& rect, TColor colour) {
    c.Brush.Style = bsSolid;
    c.Brush.Color = colour;
    c.FillRect(rect);
}

}  // namespace

void DrawVarVisCell(TStringGrid* grid, int col, int row, const TRect& rect, TGridDrawState state,
                    const VARVISSTRUCT* style, const AnsiString* text) {
    if (!grid || !style) return;
    TCanvas& c = *grid->Canvas();
    const TFontStyles oldStyle = c.Font.Style;
    c.Font.Color = grid->Font()->Color.Get();
    const bool odd = (row & 1) != 0;
    const bool fixed = (state & gdFixed) != 0;
    const bool selected = (state & gdSelected) != 0;
    const bool styledColumn = col >= 0 && col < VARVISSTRUCT::kColumns;
    const VARVISCOLUMN* column = styledColumn ? &style->Columns[col] : nullptr;

    if (fixed) {
        if (row == 0) {
            DrawHeaderGradient(c, rect, grid->RowHeights(0));
        } else {
            DrawRowHeaderGradient(c, rect, grid->ColWidths(col));
            // The number is stored before the text step below reads the cell, so it shows in this
            // same paint. Once stored, the cell is no longer empty and later paints leave it as it
            // is.
            if (grid->GetCell(col, row).IsEmpty()) grid->SetCell(col, row, AnsiString(std::to_string(row)));
        }
    } else if (selected) {
        c.Font.Color = clWindow;
        FillBackground(c, rect, odd ? style->SelectedOddRowBack : style->SelectedEvenRowBack);
    } else {
        c.Font.Color = clWindowText;
        // Columns past the record's entries take its row colours.
        if (column && (column->Flags & vvsOwnBackColors))
            FillBackground(c, rect, odd ? column->OddRowBack : column->EvenRowBack);
        else
            FillBackground(c, rect, odd ? style->OddRowBack : style->EvenRowBack);
    }

    if (column) {
        if (!fixed) {
            if (column->Flags & vvsOwnTextColors)
                c.Font.Color = selected ? column->SelectedTextColor : column->TextColor;
            else
                c.Font.Color = selected ? clWindow : clWindowText;
            if (column->Flags & vvsBold) c.Font.Style << fsBold;
            if (column->Flags & vvsUnderline) c.Font.Style << fsUnderline;
            if (column->Flags & vvsItalic) c.Font.Style << fsItalic;
        }
        // A clear brush lets the text lie over the gradient or fill instead of painting its own
        // box.
        c.Brush.Style = bsClear;
        if (!(column->Flags & vvsHideText))
            c.TextRect(rect, rect.Left + 2, rect.Top + 2, text ? *text : grid->GetCell(col, row));
    }
    c.Font.Style = oldStyle;
}
