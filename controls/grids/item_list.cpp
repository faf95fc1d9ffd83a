/*
 * Shows named items as lines of an owner-drawn list box, with the sections of a header control as
 * columns. AddItem splits a text into cells, finds or adds the item's line in the list box and
 * keeps that line's index as the item's id. When the list box paints a line, DrawItem finds the
 * item by this id and hands its cells to DrawCell, one header section at a time. The controls have
 * to be joined first: SetColumns does nothing without a header, and an item added without a list
 * box gets no line.
 */
#include "item_list.h"

#include <memory>

#include "storage/texts/text_search.h"
#include "storage/texts/vformat.h"

namespace {

constexpr TColor kSeparatorColor = clSilver;
constexpr int kCaptionPadding = 6;  // added to the caption's width in characters × font size
constexpr int kSeparatorInset = 3;  // the column separator's distance left of the column's edge
constexpr int kTextGap = 4;         // text stops this far left of the column's edge
constexpr int kColumnPieces = 3;    // caption;minimum;maximum

void Separator(TCanvas& canvas, int x, int top, int bottom) {
    canvas.Pen.Color = kSeparatorColor;
    canvas.MoveTo(x, top);
    canvas.LineTo(x, bottom);
}

// Takes a "[Color#value]" definition out of text and makes its colour the font colour.
AnsiString ApplyColorTag(TCanvas& canvas, const AnsiString& text) {
    const AnsiString value = GetVariableDefValue(text, "Color", "#");
    // The "_NotFound" marker means the text holds no such definition; the text then passes through
    // unchanged and the font keeps its colour.
    if (value == "_NotFound") return text;
    canvas.Font.Color = GetNamedColor(value);
    return RemoveVariableDef(text, "Color", "#");
}

}  // namespace

int FindInStrings(const AnsiString& text, TStrings* strings) {
    for (int i = 0; i < strings->Count(); ++i)
        if (strings->Strings(i) == text) return i;
    return -1;
}

TItemList::~TItemList() { JoinVisualizators(nullptr, nullptr); }

void TItemList::JoinVisualizators(TListBox* listBox, THeaderControl* header) {
    // Both handlers capture this list, so the old controls must let go of them before the pointers
    // change. The destructor relies on this when it joins null controls.
    if (listBox_) listBox_->OnDrawItem = nullptr;
    if (header_) header_->OnSectionResize = nullptr;
    listBox_ = listBox;
    header_ = header;
    if (listBox_)
        listBox_->OnDrawItem = [this](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
            DrawItem(control, index, rect, state);
        };
    if (header_)
        header_->OnSectionResize = [this](THeaderControl* h, THeaderSection* section) { SectionResize(h, section); };
}

void TItemList::SectionResize(THeaderControl*, THeaderSection*) {
    if (listBox_) listBox_->Invalidate();
}

void TItemList::SetColumns(const AnsiString& columnsText, bool clearFirst) {
    if (!header_) return;
    THeaderSections* sections = header_->Sections();
    if (clearFirst) sections->Clear();
    SStrings columns(kItemCapacity);
    BreakList(columnsText, &columns, '|', false, true);
    for (int32_t c = 0; c < columns.used; ++c) {
        SStrings pieces(kItemCapacity);
        BreakList(columns[c], &pieces, ';', false, true);
        // A column text that does not split into exactly three pieces is skipped; the columns
        // after it are still added.
        if (pieces.used != kColumnPieces) continue;
        THeaderSection* section = sections->Add();
        section->SetText(pieces[0]);
        // The width is an estimate from the character count: "Name" at font size 8 gives 4 × 8 + 6
        // = 38 pixels. For "Name;0;200" the minimum is then 38 and the maximum 200.
        const int width = pieces[0].Length() * static_cast<int>(header_->Font()->Size) + kCaptionPadding;
        const auto limit = [width](const AnsiString& text) {
            const int64_t value = atoI(text);
            return value == 0 ? width : static_cast<int>(value);
        };
        section->SetWidth(width);
        section->SetMinWidth(limit(pieces[1]));
        section->SetMaxWidth(limit(pieces[2]));
    }
}

void TItemList::AddItem(const AnsiString& name, const AnsiString& text) {
    auto item = std::make_unique<SStrings>(kItemCapacity);
    item->name = name;
    BreakList(text, item.get(), ';', false, true);
    if (listBox_) {
        // A line that already bears the name is reused, so adding a name again keeps its place on
        // screen.
        int line = FindInStrings(name, listBox_->Items());
        if (line < 0) line = listBox_->Items()->Add(name);
        item->id = line;
    }
    // The old item goes before the new one is appended, so a search by name cannot meet both.
    // release() hands the new item over to the list.
    items_.DeleteByName(name);
    items_.Append(item.release());
}

void TItemList::RefreshItem(const AnsiString& name, const AnsiString& text) {
    SStrings* item = items_.FindByName(name);
    if (!item) return;
    SStrings cells(kItemCapacity);
    BreakList(text, &cells, ';', false, true);
    if (item->IsEqualTo(&cells)) return;
    item->Assign(&cells);
    // Reading Handle would create the window, so a line is invalidated only once the window
    // exists. No erase is asked for, because DrawItem fills the line itself.
    if (listBox_ && listBox_->HandleAllocated()) {
        const TRect r = listBox_->ItemRect(item->id);
        const RECT line{r.Left, r.Top, r.Right, r.Bottom};
        InvalidateRect(listBox_->Handle(), &line, FALSE);
    }
}

SStrings* TItemList::ItemOfLine(int index) {
    if (!listBox_ || index < 0 || index >= listBox_->Items()->Count()) return nullptr;
    auto* node = items_.FindNodeByIdForward(index, items_.head);
    return node ? node->item : nullptr;
}

void TItemList::DrawCell(TCanvas& canvas, AnsiString cell, int left, int right, const TRect& rect) {
    const int top = rect.Top + 1;
    // AnsiString counts characters from 1, and the empty check has to come before cell[1] is read.
    if (imageSource_ && !cell.IsEmpty() && cell[1] == '{') {
        cell = ReplaceAll(cell, "{==;}==", ';', '=', 1);
        SStrings pieces(kPictureCellPieces);
        BreakList(cell, &pieces, '|', false, true);
        TImage* image = imageSource_->GetImage(pieces[0]);
        TPicture* picture = image ? image->Picture() : nullptr;
        if (picture && picture->Graphic()) canvas.Draw(left, rect.Top, *picture->Graphic());
        // A single piece names the picture and is its text as well.
        AnsiString text = pieces.used > 1 ? pieces[1] : pieces[0];
        if (text.IsEmpty()) return;
        text = ApplyColorTag(canvas, text);
        if (!picture) return;
        const int textLeft = left + picture->Width();
        canvas.TextRect(TRect{textLeft, top, right - kTextGap, rect.Bottom}, textLeft, top, text);
        return;
    }
    // With the column's edge at 100, text is clipped at 96 and the separator stands at 97, so a
    // long text does not run into it.
    canvas.TextRect(TRect{left, top, right - kTextGap, rect.Bottom}, left, top, ApplyColorTag(canvas, cell));
}

void TItemList::DrawItem(TWinControl*, int index, TRect rect, TOwnerDrawState) {
    if (!listBox_) return;
    TCanvas& canvas = *listBox_->Canvas();
    canvas.FillRect(rect);
    THeaderSections* sections = header_ ? header_->Sections() : nullptr;
    const int sectionCount = sections ? sections->Count() : 0;
    SStrings* item = ItemOfLine(index);
    const int cells = item ? item->used : 0;
    // A cell without a section of its own has nowhere to go and is left out.
    for (int i = 0; i < cells && i < sectionCount; ++i) {
        const THeaderSection* section = sections->Items(i);
        const int left = rect.Left + section->Left();
        const int right = rect.Left + section->Right();
        DrawCell(canvas, item->catalog[i], left, right, rect);
        Separator(canvas, right - kSeparatorInset, rect.Top, rect.Bottom);
    }
    // Sections beyond the item's cells still get their separators: with 2 cells and 5 sections
    // this loop covers sections 2 to 4. A line without an item gets them all here.
    for (int i = cells; i < sectionCount; ++i)
        Separator(canvas, rect.Left + sections->Items(i)->Right() - kSeparatorInset, rect.Top, rect.Bottom);
    canvas.Pen.Color = kSeparatorColor;
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Right, rect.Bottom - 1);
}
