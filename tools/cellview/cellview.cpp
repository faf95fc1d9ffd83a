// cellview: the cell engine's demo command.
//   cellview --dump FILE SHEET
// loads the book of the packed file FILE (a file of one sheet without a book: that sheet) and
// prints the values of its sheet SHEET as a text table (cells joined by tabs, rows ended by
// CR LF), formulas reaching the book's other sheets as in the window. Sheet names are given
// and printed in UTF-8; the file holds them in Windows-1251.
//   cellview --png OUT FILE SHEET
// paints the same sheet headless, as large as its cells (at most 4096 pixels each way), into
// the PNG file OUT; with BROVANTA_TEST_FONT=1 in the environment all text is drawn in the
// deterministic test font. A file that is not a readable pack, that holds no such sheet or
// whose sheet refuses it (with the reason the sheet gives), gives a message on stderr and exit
// code 1, as does a picture that cannot be written.
//   cellview --text FILE
// opens a text editor on the Windows-1251 text file FILE, coloured as C-like source, in a
// top-level window of the X server named by DISPLAY, until the window goes or the process is
// asked to end (SIGTERM, SIGINT). A file that
// cannot be read or a display that cannot be opened gives a message and exit code 1.
//   cellview --list FILE
// prints the names of the sheets of the book in FILE, one a line, in UTF-8; a file the book
// refuses gives the book's reason and exit code 1.
//   cellview --help
// prints the usage on standard output.
//   cellview [--new] FILE
// shows the book of sheets of the packed file FILE (with --new, or when FILE does not exist,
// a new book of one empty sheet, written to FILE by Save) in a grid control with scroll bars
// and a strip of sheet tabs (book_window.h), in a top-level window of the X server whose
// title is the file's name, until the window goes, is asked to close or the process is
// asked to end (SIGTERM, SIGINT, also while a popup menu or a message box is open), when it
// closes its window and exits 0. The grid's popup menu saves the book over FILE (a temporary
// file beside it, renamed over it; FILE as given, whatever letters it holds) and prints
// "cellview: saved FILE", or "cellview: cannot save FILE: REASON ..." leaving the file as it
// was. A double click on a sheet tab opens its name; Enter, a click outside it, a command of
// the tabs' menu or a save renames the sheet; a name the book refuses prints "cellview: the
// sheet keeps its name: REASON". Both refusals are also shown in a message box, as are pasted
// or typed characters Windows-1251 has not ("cellview: N pasted characters are not in the
// book's code page ..."). Asked to close by the window manager with the book changed since it
// was loaded or saved, it asks whether to save it (Yes), discard the changes (No) or stay
// (Cancel). A file that is not a readable pack, or that the book refuses, gives a message (with
// the book's reason) and exit code 1.
// Every command reads only regular files: a folder, a FIFO or a device is refused before
// anything opens it ("cellview: FILE is a FIFO, not ..."), also with --new, and so is a file
// larger than a book's (128 MiB) or, with --text, than 4 MiB, by its size ("cellview: FILE is
// larger than ..."); each with exit code 1.
// Wrong arguments give the usage, after "cellview: unknown option OPTION" for a first argument
// that is an option it does not know, and exit code 2.
#include "cells/engine/window_namer.h"
#include "cells/sheet/cell_engine.h"
#include "cells/sheet/sheet_names.h"
#include "cells/controls/vedit.h"
#include "cells/controls/vgrid.h"
#include "book_window.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/text/codepage.h"
#include "platform/win/gdi/gdi_png.h"
#include "platform/win/input/lost_characters.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/windows/quit_request.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"
#include "platform/x11/x11_editor_host.h"
#include "storage/files/mfile.h"
#include "platform/win/files/regular_file.h"
#include "storage/packed/fpack.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <csignal>

#include <unistd.h>

namespace {

constexpr char kUsage[] =
    "usage: cellview --dump FILE SHEET\n       cellview --png OUT FILE SHEET\n"
    "       cellview --list FILE\n       cellview --text FILE\n       cellview [--new] FILE\n"
    "       cellview --help\n";

// Wrong arguments, the first of them `argument`: an option not known is named, then the usage.
int Usage(const char* argument) {
    static const char* const kOptions[] = {"--dump", "--png", "--list", "--text", "--new", "--help"};
    const bool known = std::any_of(std::begin(kOptions), std::end(kOptions),
                                   [&](const char* option) { return std::strcmp(argument, option) == 0; });
    if (argument[0] == '-' && !known) std::fprintf(stderr, "cellview: unknown option %s\n", argument);
    std::fputs(kUsage, stderr);
    return 2;
}

bool PaintToPng(vCellEngine& sheet, const char* out) {
    const char* testFont = std::getenv("BROVANTA_TEST_FONT");
    if (testFont && std::strcmp(testFont, "1") == 0) UseTestFont(true);
    const int width = std::clamp(sheet.CalcColWidths(0, sheet.ColCount() - 1, false), 1, 4096);
    const int height = std::clamp(sheet.CalcRowHeights(0, sheet.RowCount() - 1, false), 1, 4096);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "CellviewSheet";
    RegisterClassA(&wc);
    vWindowNamer namer;
    namer.window = CreateWindowExA(0, "CellviewSheet", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                   nullptr, nullptr, nullptr);
    if (!namer.window) return false;
    // The window's background first, as a host erases it: cells that only draw a frame (the
    // corner cells) show it.
    HDC erase = GetDC(namer.window);
    RECT all{0, 0, width, height};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(erase, &all, face);
    DeleteObject(face);
    ReleaseDC(namer.window, erase);
    CANVASCOMMONSET common;
    VCLDisplayDriver driver;
    driver.common = &common;
    sheet.SetDisplayDriver(&driver);
    sheet.SetInformedObject(&namer);
    sheet.SetVisualSize(width, height);
    sheet.PaintCells(false, false, false);
    sheet.AfterPaintCells();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    HDC dc = GetDC(namer.window);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            pixels[static_cast<size_t>(y) * width + x] = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
    }
    ReleaseDC(namer.window, dc);
    sheet.SetInformedObject(nullptr);
    sheet.SetDisplayDriver(nullptr);
    DestroyWindow(namer.window);
    return WritePngFile(out, width, height, pixels.data());
}

// The largest file of a book (or of a sheet). It holds the texts packed, at most
// kMaxUnpackedTotal unpacked (zlib adds next to nothing to what it cannot shrink), and beside
// them as they are the sizes and hidden marks of the rows and columns (3 bytes each; the
// sheets, of a row and a column at least, hold kMaxBookCells cells together) and the catalog.
constexpr size_t kLargestBook = size_t{128} << 20;
static_assert(kMaxUnpackedTotal + 2 * 3 * vBookEngine::kMaxBookCells +
                      int64_t{FPACK::kDefaultMaxObjects} * kFpackEntrySize + kFpackHeaderSize <
                  static_cast<int64_t>(kLargestBook) / 4 * 3,
              "the largest book's file leaves a quarter of the bound to spare");
// The largest text --text shows; the editor holds a few times its size.
constexpr size_t kLargestText = size_t{4} << 20;

// The whole file, when it is a regular file of at most limit bytes; else false with a message.
bool ReadFile(const char* path, size_t limit, std::string& bytes) {
    std::string why;
    if (ReadWholeFile(path, limit, bytes, why)) return true;
    std::fprintf(stderr, "cellview: %s %s\n", path, why.c_str());
    return false;
}

// SIGTERM and SIGINT ask the program to end: every modal loop (a popup menu, a message box)
// ends, and the window closes without further questions.
void AskToEnd(int) { RequestQuit(); }

void EndOnSignals() {
    struct sigaction action {};
    action.sa_handler = AskToEnd;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int ShowText(const char* path) {
    std::string text;
    if (!ReadFile(path, kLargestText, text)) return 1;
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 640, 400);
    auto* edit = new TVEdit(&form);
    edit->SetBounds(0, 0, 640, 400);
    edit->SetParent(&form);
    edit->Engine().LoadText(text, false, true, false);
    const HWND window = form.Handle();
    std::string error;
    std::unique_ptr<X11EditorHost> host = X11EditorHost::Open(0, window, error);
    if (!host) {
        std::fprintf(stderr, "cellview: cannot show the editor: %s\n", error.c_str());
        return 1;
    }
    EndOnSignals();
    edit->SetFocus();
    std::printf("cellview: window 0x%lx shown\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
    std::fflush(stdout);
    while (IsWindow(window) && !host->WindowClosed() && !QuitRequested()) {
        host->Idle();
        usleep(5000);
    }
    return 0;
}


// The file's bytes as an open pack in memory; false with a message when they are not one.
bool OpenPack(const char* path, FPACK& pack) {
    std::string image;
    if (!ReadFile(path, kLargestBook, image)) return false;
    if (image.empty()) {
        std::fprintf(stderr, "cellview: %s is empty, not a sheet file\n", path);
        return false;
    }
    pack.memoryFile.Assign("cellview");
    pack.memoryFile.Write(image.data(), static_cast<uint32_t>(image.size()), 1);
    if (!pack.Open("cellview", nullptr, FPACK::kDefaultMaxObjects, true)) {
        std::fprintf(stderr, "cellview: %s is not a readable sheet file\n", path);
        return false;
    }
    return true;
}

// A text of the system (Windows-1251) as the terminal shows it.
std::string ForTerminal(const AnsiString& text) { return cp1251::ToUtf8(text.c_str()); }

// The book of the file, or a new one when asked for or when the file does not exist yet. A
// path that holds no regular file is refused either way: a save could not write there.
bool LoadBook(BookWindow& view, const char* path, bool fresh) {
    std::string what;
    const PathKind kind = KindOfDiskPath(path, &what);
    if (kind == PathKind::Other) {
        std::fprintf(stderr, "cellview: %s is %s, not a sheet file\n", path, what.c_str());
        return false;
    }
    if (fresh || kind == PathKind::Missing) {
        view.New();
        return true;
    }
    FPACK pack(FPACK::kMemoryMode);
    if (!OpenPack(path, pack)) return false;
    if (view.Load(pack)) return true;
    std::fprintf(stderr, "cellview: %s is refused: %s\n", path, ForTerminal(view.grid->Book()->lastFault).c_str());
    return false;
}

// The name of the file without its folders: the window's title.
std::string BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int ListSheets(const char* path) {
    FPACK pack(FPACK::kMemoryMode);
    if (!OpenPack(path, pack)) return 1;
    vBookEngine book;
    if (!book.LoadFrom(pack, false)) {
        std::fprintf(stderr, "cellview: %s is refused: %s\n", path, ForTerminal(book.lastFault).c_str());
        return 1;
    }
    for (int i = 0; i < book.SheetCount(); ++i) std::printf("%s\n", ForTerminal(book.SheetAt(i)->name).c_str());
    return 0;
}

// A sheet name given on the command line as the system spells it: from UTF-8, or the bytes
// as given (an earlier cellview listed names in the file's own bytes).
std::array<AnsiString, 2> SheetNameSpellings(const char* name) {
    return {AnsiString(cp1251::FromUtf8(name).c_str()), AnsiString(name)};
}

// Prints a line, shows it in a box once the input that caused it is handled.
class Notices {
public:
    void Add(const std::string& line, const AnsiString& box) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        boxes_.push_back(box);
    }
    void ShowPending(HWND owner) {
        while (!boxes_.empty()) {
            const AnsiString text = boxes_.front();
            boxes_.erase(boxes_.begin());
            MessageBoxA(owner, text.c_str(), "cellview", MB_OK | MB_ICONWARNING);
        }
    }

private:
    std::vector<AnsiString> boxes_;
};

int ShowBook(const char* path, bool fresh) {
    BookWindow view;
    if (!LoadBook(view, path, fresh)) return 1;
    // The file's name as the system's texts spell it ("?" for a letter Windows-1251 has not).
    const AnsiString name(cp1251::FromUtf8(BaseName(path)).c_str());
    SetWindowTextA(view.form.Handle(), name.c_str());
    const std::string target(path);
    Notices notices;
    const auto saveRefused = [&view, &notices, target, name] {
        notices.Add("cellview: cannot save " + target + ": " + ForTerminal(view.lastFault) +
                        "; the file is left as it was",
                    AnsiString("Cannot save ") + name + ": " + view.lastFault + ". The file is left as it was.");
    };
    view.saveItem->OnClick = [&view, saveRefused, target](TObject*) {
        if (!view.Save(target)) {
            saveRefused();
            return;
        }
        std::printf("cellview: saved %s\n", target.c_str());
        std::fflush(stdout);
    };
    view.tabs->OnRenameRefused = [&notices](TObject*, const AnsiString&, const AnsiString& reason) {
        notices.Add("cellview: the sheet keeps its name: " + ForTerminal(reason),
                    AnsiString("The sheet keeps its name: ") + reason + ".");
    };
    view.tabs->OnCommandRefused = [&notices](TObject*, const AnsiString& reason) {
        notices.Add("cellview: " + ForTerminal(reason), reason + ".");
    };
    const HWND window = view.form.Handle();
    std::string error;
    std::unique_ptr<X11EditorHost> host;
    const auto show = [&] {
        host = X11EditorHost::Open(0, window, error);
        // The name as given, also where Windows-1251 has not its letters.
        if (host) host->SetTitle(BaseName(path));
        return host != nullptr;
    };
    if (!show()) {
        std::fprintf(stderr, "cellview: cannot show the book: %s\n", error.c_str());
        return 1;
    }
    EndOnSignals();
    view.grid->SetFocus();
    std::printf("cellview: window 0x%lx shown\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
    std::fflush(stdout);
    LostCharacters lost("book's");
    for (;;) {
        while (IsWindow(window) && !host->WindowClosed() && !QuitRequested()) {
            host->Idle();
            if (const std::string words = lost.Since(); !words.empty())
                notices.Add("cellview: " + words, AnsiString(words) + ".");
            notices.ShowPending(window);
            usleep(5000);
        }
        if (!IsWindow(window) || QuitRequested() || !view.Edited()) break;
        // Asked to close with changes not saved. The closed window answers no more questions:
        // the book is shown anew, and asks.
        host.reset();
        if (!show()) {
            std::fprintf(stderr, "cellview: the changes to %s are not saved: %s\n", path, error.c_str());
            return 1;
        }
        view.grid->SetFocus();
        const BookWindow::Closing answer = view.AskBeforeClosing(target);
        lost.Restart();
        if (answer == BookWindow::Closing::Saved) std::printf("cellview: saved %s\n", target.c_str());
        if (answer == BookWindow::Closing::NotSaved) saveRefused();
        if (BookWindow::Closes(answer)) break;
    }
    host.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--text") == 0) return ShowText(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--list") == 0) return ListSheets(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--new") == 0) return ShowBook(argv[2], true);
    if (argc == 2 && argv[1][0] != '-') return ShowBook(argv[1], false);
    const bool dump = argc == 4 && std::strcmp(argv[1], "--dump") == 0;
    const bool png = argc == 5 && std::strcmp(argv[1], "--png") == 0;
    if (!dump && !png) return Usage(argc > 1 ? argv[1] : "");
    const char* path = argv[argc - 2];
    FPACK pack(FPACK::kMemoryMode);
    if (!OpenPack(path, pack)) return 1;
    // The sheet in its book, where formulas reach the other sheets as in the window; a file
    // of one sheet without a book holds it alone.
    const std::array<AnsiString, 2> names = SheetNameSpellings(argv[argc - 1]);
    vBookEngine book;
    vCellEngine* sheet = nullptr;
    if (book.LoadFrom(pack, true)) {
        for (const AnsiString& name : names)
            if (!sheet) sheet = book.GetSheet(name);
    } else if (vBookEngine::HoldsSheetList(pack)) {
        std::fprintf(stderr, "cellview: %s is refused: %s\n", path, ForTerminal(book.lastFault).c_str());
        return 1;
    }
    vCellEngine lone;
    for (const AnsiString& name : names) {
        if (sheet || !pack.GetObjectRecByName(StoredKey(name + ".setData"))) continue;
        lone.name = name;
        if (!lone.LoadFrom(pack, true)) {
            std::fprintf(stderr, "cellview: %s is refused: %s\n", path, ForTerminal(lone.lastFault).c_str());
            return 1;
        }
        sheet = &lone;
    }
    if (!sheet) {
        std::fprintf(stderr, "cellview: %s holds no sheet named %s\n", path, argv[argc - 1]);
        return 1;
    }
    sheet->Loaded();
    if (png) {
        if (PaintToPng(*sheet, argv[2])) return 0;
        std::fprintf(stderr, "cellview: cannot write %s\n", argv[2]);
        return 1;
    }
    mFile table;
    sheet->GetAllAsText(table, false, qx(""), 0, true);
    std::string text(static_cast<size_t>(table.GetSize()), '\0');
    table.Rewind();
    if (!text.empty()) table.Read(text.data(), 1, static_cast<uint32_t>(text.size()));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
