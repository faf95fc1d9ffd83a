/*
 * Builds the window around a cell grid with sheet tabs, scroll bars and menus, and tells by
 * comparing saved images whether the book has changed. Load and New both end in Attach, which
 * wires the controls and then keeps an image of the book in kept_. Edited makes a fresh image and
 * compares it with that one, and a successful Save renews it. Image and Save leave the reason for
 * a failure in lastFault.
 */
#include "book_window.h"

#include "platform/text/codepage.h"
#include "platform/win/files/file_replace.h"
#include "platform/win/windows/message_box.h"
#include "storage/packed/fpack.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

TMenuItem* AddItem(TPopupMenu* menu, const char* caption, int tag) {
    auto* item = new TMenuItem(menu);
    item->Caption = caption;
    item->Tag = tag;
    menu->Items()->Add(item);
    return item;
}

}  // namespace

// The grid leaves a strip of kBar at the right and the bottom. The tabs and the horizontal bar
// share the bottom strip, and the corner where the two strips meet stays empty.
BookWindow::BookWindow() {
    form.SetBounds(0, 0, kWidth, kHeight);
    grid = new TVGrid(&form);
    grid->SetBounds(0, 0, kWidth - kBar, kHeight - kBar);
    grid->SetParent(&form);
    tabs = new TVGrid(&form);
    tabs->SetBounds(0, kHeight - kBar, kTabsWidth, kBar);
    tabs->SetParent(&form);
    horz = new TScrollBar(&form);
    horz->SetBounds(kTabsWidth, kHeight - kBar, kWidth - kBar - kTabsWidth, kBar);
    horz->SetParent(&form);
    vert = new TScrollBar(&form);
    vert->SetKind(sbVertical);
    vert->SetBounds(kWidth - kBar, 0, kBar, kHeight - kBar);
    vert->SetParent(&form);
    gridMenu = new TPopupMenu(&form);
    AddItem(gridMenu, "Copy", TVGrid::cmdCopy);
    AddItem(gridMenu, "Cut", TVGrid::cmdCut);
    AddItem(gridMenu, "Paste", TVGrid::cmdPaste);
    AddItem(gridMenu, "Paste again at the cursor", TVGrid::cmdMultiPaste);
    AddItem(gridMenu, "Copy formulas", TVGrid::cmdCopyStored);
    AddItem(gridMenu, "Copy the whole sheet", TVGrid::cmdCopyAll);
    AddItem(gridMenu, "Clear", TVGrid::cmdClear);
    saveItem = AddItem(gridMenu, "Save", kSaveTag);
    grid->SetPopupedMenu(gridMenu);
    tabsMenu = new TPopupMenu(&form);
    AddItem(tabsMenu, "New sheet", TVGrid::cmdCreatePage);
    AddItem(tabsMenu, "Copy sheet", TVGrid::cmdCreatePageCopy);
    AddItem(tabsMenu, "Delete sheet", TVGrid::cmdDeletePage);
    tabs->SetPopupedMenu(tabsMenu);
}

// When loading fails, the tabs stay detached and kept_ is left as it was.
bool BookWindow::Load(FPACK& pack) {
    grid->SetSheetLister(nullptr);
    if (!grid->LoadStateFrom(pack)) return false;
    Attach();
    return true;
}

void BookWindow::New() {
    grid->SetSheetLister(nullptr);
    vBookEngine* book = grid->Book();
    // The grid starts with a sheet of its own; the book's first sheet takes its place.
    const AnsiString placeholder = book->SheetAt(0)->name;
    // Created before the placeholder goes, so the book is never without a sheet, and the unique
    // name is chosen while the placeholder's is still taken.
    grid->CreateSheet(book->GetUniqueSheetName(), true);
    book->DeleteSheet(placeholder);
    Attach();
}

void BookWindow::Attach() {
    grid->SetScrollBarHorz(horz);
    grid->SetScrollBarVert(vert);
    grid->SetSheetLister(tabs);
    grid->SynchronizeScrollBars(false);
    // Comes last, so whatever the wiring changes belongs to the kept image and does not count as
    // an edit.
    KeepContent();
}

void BookWindow::KeepContent() {
    std::string bytes;
    // Without an image kept_ is emptied, which Edited takes as changed: the user is asked once too
    // often, not once too seldom.
    if (Image(bytes, true)) kept_ = std::move(bytes);
    else kept_.reset();
}

// Fills bytes only on success. With placesAside the cursor and scroll positions are written as 0,
// for comparing; without it they go into the image as they are, for the file.
bool BookWindow::Image(std::string& bytes, bool placesAside) {
    // A name still open on a tab goes to its sheet (or is refused and reported) first.
    tabs->StoreTabEdit();
    FPACK pack(FPACK::kMemoryMode);
    pack.memoryFile.Assign("cellview-save");
    vBookEngine* book = grid->Book();
    if (!book || !pack.Open("cellview-save", nullptr, FPACK::kDefaultMaxObjects, true)) {
        lastFault = "the book cannot be written in memory";
        return false;
    }
    // Comes before the lock and before SaveTo, so that what it stores is part of the image.
    grid->StoreOpenEdit();
    book->LockW(true);
    // Moving about a sheet is no change to the book.
    struct Place {
        vCellEngine* sheet;
        int32_t x, y, firstX, firstY;
    };
    std::vector<Place> places;
    for (int i = 0; placesAside && i < book->SheetCount(); ++i) {
        vCellEngine* sheet = book->SheetAt(i);
        places.push_back({sheet, sheet->xPos, sheet->yPos, sheet->firstCellX, sheet->firstCellY});
        // A sheet with its cursor at 5, 9 is written as 0, 0 and gets 5, 9 back below, so two
        // images that differ only in the cursor are equal.
        sheet->xPos = sheet->yPos = sheet->firstCellX = sheet->firstCellY = 0;
    }
    const bool saved = book->SaveTo(pack, true);
    // Runs whether or not the save succeeded, and before the lock is released, so the user's
    // places survive a failure.
    for (const Place& p : places) {
        p.sheet->xPos = p.x;
        p.sheet->yPos = p.y;
        p.sheet->firstCellX = p.firstX;
        p.sheet->firstCellY = p.firstY;
    }
    book->LockW(false);
    if (!saved) {
        lastFault = book->lastFault;
        return false;
    }
    const TMemoryStream* image = pack.memoryFile.stream;
    if (!image) {
        lastFault = "the book cannot be written in memory";
        return false;
    }
    // Copied out because the pack and its memory end with this call.
    bytes.assign(reinterpret_cast<const char*>(image->Memory()), static_cast<size_t>(image->GetSize()));
    return true;
}

bool BookWindow::Save(const std::string& path) {
    std::string bytes;
    // The whole image exists before the disk is touched, so a book that cannot be written leaves
    // the old file alone.
    if (!Image(bytes, false)) return false;
    // The image goes to the path as given: the system's path texts (Windows-1251) cannot
    // spell every name a user gives.
    errno = 0;
    if (ReplaceDiskFile(path, [&](std::FILE* to) { return std::fwrite(bytes.data(), 1, bytes.size(), to) == bytes.size(); })) {
        // Makes a new image: the bytes just written hold the cursor places and would not match
        // those Edited compares.
        KeepContent();
        return true;
    }
    // errno was cleared before the attempt, so 0 here means no system reason is known and the
    // fixed text is used.
    lastFault = cp1251::FromUtf8(errno ? std::strerror(errno) : "the file cannot be written").c_str();
    return false;
}

// Compares content, so a change that is taken back counts as none if the image comes out the same.
// A failed image counts as edited.
bool BookWindow::Edited() {
    std::string bytes;
    return !Image(bytes, true) || !kept_ || bytes != *kept_;
}

BookWindow::Closing BookWindow::AskBeforeClosing(const std::string& path) {
    if (!Edited()) return Closing::Unedited;
    // "/tmp/book" gives "book". Without a slash the search returns npos, which plus 1 wraps to 0
    // and keeps the whole path.
    const std::string name = cp1251::FromUtf8(path.substr(path.find_last_of('/') + 1));
    const std::string question = "The book " + name +
                                 " has changes that are not saved.\nSave them before the window closes?\n\n"
                                 "Yes saves them, No discards them, Cancel keeps the window open.";
    switch (MessageBoxA(form.Handle(), question.c_str(), "cellview", MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: return Save(path) ? Closing::Saved : Closing::NotSaved;
        case IDNO: return Closing::Discarded;
        // Cancel and a message box that failed to open both end here, so nothing is discarded
        // without a clear No.
        default: return Closing::Kept;
    }
}
