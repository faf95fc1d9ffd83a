#pragma once
// cellview's book editor: a grid with scroll bars over a strip of sheet tabs (a second grid,
// the first one's sheet lister). A right click on the grid offers the clipboard commands,
// clearing the selection and saving the book; on the tabs, creating, copying and deleting
// sheets. Clicking a tab shows that sheet and leaves the keyboard with it; a double click on a
// tab opens its name for renaming, which ends at Enter or at a click outside it. Cells are
// edited in place.
//
// Layout in a form of kWidth x kHeight: the grid above, the vertical bar at its right, the
// tabs and the horizontal bar side by side below.
#include "cells/controls/vgrid.h"
#include "platform/vcl/forms/menus.h"

#include <optional>
#include <string>

class FPACK;

class BookWindow {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 400;
    static constexpr int kBar = 16;
    static constexpr int kTabsWidth = 240;
    // The save item's tag: outside the grid's command tags.
    static constexpr int kSaveTag = 1;
    // The grid menu's items: the clipboard commands, then Clear and Save.
    static constexpr int kGridMenuItems = 8;
    static constexpr int kClearItem = 6;
    static constexpr int kSaveItem = 7;

    BookWindow();
    // The book of an open pack; false when the pack holds none.
    bool Load(FPACK& pack);
    // A new book of one empty sheet, named as the book names new sheets.
    void New();
    // Writes the book, with the text of an edit still open in its cell and a name still open
    // on a tab, to a temporary file beside path (a file system path, its bytes as given), then
    // renames it over path; a failure leaves the file as it was and gives false, the reason in
    // lastFault.
    bool Save(const std::string& path);
    // Whether the book differs from what it was when loaded, made or last saved: a save now
    // would write other bytes, the sheets' cursors and scroll positions aside (an edit still
    // open counts, and is stored).
    bool Edited();
    // Asked before the window closes: nothing to ask when nothing is edited; else a message box
    // asks whether to save the book to path (Yes), discard the changes (No) or keep the window
    // open (Cancel). A save that fails keeps it open, the reason in lastFault.
    enum class Closing { Unedited, Saved, Discarded, Kept, NotSaved };
    Closing AskBeforeClosing(const std::string& path);
    static bool Closes(Closing answer) { return answer != Closing::Kept && answer != Closing::NotSaved; }

    TWinControl form{nullptr};
    TVGrid* grid = nullptr;
    TVGrid* tabs = nullptr;
    TScrollBar* horz = nullptr;
    TScrollBar* vert = nullptr;
    TPopupMenu* gridMenu = nullptr;
    TPopupMenu* tabsMenu = nullptr;
    TMenuItem* saveItem = nullptr;
    // Why the last save failed (Windows-1251).
    AnsiString lastFault;

private:
    // Scroll bars and the tabs for the grid's book; what it holds is kept as unedited.
    void Attach();
    // The book's file as Save writes it (with placesAside, as if every sheet's cursor and first
    // shown cell were at 0, 0); false, the reason in lastFault, when it cannot be.
    bool Image(std::string& bytes, bool placesAside);
    // Keeps the book's content as unedited.
    void KeepContent();
    // The book as loaded, made or last saved, as Image with placesAside gave it; none when it
    // could not be made.
    std::optional<std::string> kept_;
};
