// cellview: the cell engine's demo command.
//   cellview --dump FILE SHEET
// loads the sheet SHEET with its data from the packed file FILE and prints its values as
// a text table (cells joined by tabs, rows ended by CR LF). A file that is not a readable
// pack, or that holds no such sheet, gives a message on stderr and exit code 1; wrong
// arguments give the usage and exit code 2.
//   cellview --text FILE
// opens a text editor on the Windows-1251 text file FILE, coloured as C-like source, in a
// top-level window of the X server named by DISPLAY, until the window goes. A file that
// cannot be read or a display that cannot be opened gives a message and exit code 1.
#include "cells/sheet/cell_engine.h"
#include "cells_controls/vedit.h"
#include "platform/x11/x11_editor_host.h"
#include "storage/fpack.h"
#include "storage/mfile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: cellview --dump FILE SHEET\n       cellview --text FILE\n");
    return 2;
}

bool ReadFile(const char* path, std::string& bytes) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

int ShowText(const char* path) {
    std::string text;
    if (!ReadFile(path, text)) {
        std::fprintf(stderr, "cellview: cannot read %s\n", path);
        return 1;
    }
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
    edit->SetFocus();
    std::printf("cellview: window 0x%lx shown\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
    std::fflush(stdout);
    while (IsWindow(window)) {
        host->Idle();
        usleep(5000);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--text") == 0) return ShowText(argv[2]);
    if (argc != 4 || std::strcmp(argv[1], "--dump") != 0) return Usage();
    const char* path = argv[2];
    const AnsiString sheetName(argv[3]);
    std::string image;
    if (!ReadFile(path, image) || image.empty()) {
        std::fprintf(stderr, "cellview: cannot read %s\n", path);
        return 1;
    }
    FPACK pack(FPACK::kMemoryMode);
    pack.memoryFile.Assign("cellview");
    pack.memoryFile.Write(image.data(), static_cast<uint32_t>(image.size()), 1);
    if (!pack.Open("cellview", nullptr, FPACK::kDefaultMaxObjects, true)) {
        std::fprintf(stderr, "cellview: %s is not a readable sheet file\n", path);
        return 1;
    }
    if (!pack.GetObjectRecByName(sheetName + ".setData")) {
        std::fprintf(stderr, "cellview: %s holds no sheet named %s\n", path, argv[3]);
        return 1;
    }
    vCellEngine sheet;
    sheet.name = sheetName;
    sheet.LoadFrom(pack, true);
    sheet.Loaded();
    mFile table;
    sheet.GetAllAsText(table, false, qx(""), 0, true);
    std::string text(static_cast<size_t>(table.GetSize()), '\0');
    table.Rewind();
    if (!text.empty()) table.Read(text.data(), 1, static_cast<uint32_t>(text.size()));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
