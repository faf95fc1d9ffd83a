#pragma once
// TItemList: a multi-column list over an owner-drawn TListBox and a THeaderControl. Each
// line is an item named by its text and carrying its cell texts; cell i is drawn inside
// header section i. A cell "{picture}" or "{picture|text}" draws a picture from the image
// source with the text beside it; a "[Color#value]" definition in a cell text sets the font
// colour from there to the end of the line. The list owns the items; an item's id is the
// index of its line, which is how a line finds its item when drawn.
//
// Threads: the UI thread only.
#include "controls/images/named_image_source.h"
#include "foundation/obj_list.h"
#include "platform/vcl/controls/header_control.h"
#include "platform/vcl/controls/list_box.h"
#include "storage/texts/sstrings.h"

class TItemList {
public:
    static constexpr int32_t kItemCapacity = 512;
    static constexpr int32_t kPictureCellPieces = 5;

    TItemList() = default;
    // Takes its handlers off the joined controls, which must still exist.
    ~TItemList();
    TItemList(const TItemList&) = delete;
    TItemList& operator=(const TItemList&) = delete;

    // Neither control is owned; the list becomes their draw and resize handler (and stops
    // being the handler of controls joined before).
    void JoinVisualizators(TListBox* listBox, THeaderControl* header);
    // Not owned; null: picture cells draw as plain text.
    void SetImageSource(TNamedImageSource* source) { imageSource_ = source; }

    // Sections from "caption;min;max|..." (0 for a limit means the caption's width).
    void SetColumns(const AnsiString& columnsText, bool clearFirst);
    // Adds the item, or replaces the item of that name (its line stays).
    void AddItem(const AnsiString& name, const AnsiString& text);
    // New cells for an existing item; its line is redrawn only when they differ.
    void RefreshItem(const AnsiString& name, const AnsiString& text);
    // The item shown on a line, or null.
    SStrings* ItemOfLine(int index);

    void SectionResize(THeaderControl* header, THeaderSection* section);
    void DrawItem(TWinControl* control, int index, TRect rect, TOwnerDrawState state);

private:
    // Draws one cell between left and right; a cell without text draws nothing.
    void DrawCell(TCanvas& canvas, AnsiString cell, int left, int right, const TRect& rect);

    TListBox* listBox_ = nullptr;
    TNamedImageSource* imageSource_ = nullptr;
    THeaderControl* header_ = nullptr;
    FOBJLIST<SStrings> items_;
};

// Index of the first string equal to text (case-sensitive), or -1.
int FindInStrings(const AnsiString& text, TStrings* strings);
