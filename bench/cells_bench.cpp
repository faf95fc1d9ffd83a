// The cell engine's costs that grow with what a user has: a book saved and opened, from a few
// thousand entries to the 10,000 a book's file holds (the time per entry stays flat when the
// cost grows with the book), and a long text pasted into a cell's editor and painted.
#include "cells/engine/window_namer.h"
#include "cells/book/book_engine.h"
#include "cells/drawing/vcl_display_driver.h"
#include "cells/sheet/cell_engine.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/windows/windows_model.h"
#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

AnsiString Numbered(char letter, int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%d", letter, n);
    return AnsiString(name);
}

// A book of about `entries` entries: a sheet of 100 buttons, then plain sheets.
std::unique_ptr<vBookEngine> BookOf(int64_t entries) {
    auto book = std::make_unique<vBookEngine>();
    vCellEngine* first = book->CreateSheet("first", false, false, false, false);
    for (int i = 0; i < 100; ++i)
        first->CreateButtonCell(1 + i % 8, 1 + i / 8, Numbered('b', i), qx("x"), 1, "");
    const int64_t perSheet = vCellEngine().SavedEntryCount();
    for (int n = 1; book->SavedEntryCount() + perSheet <= entries; ++n)
        if (!book->CreateSheet(Numbered('s', n), false, false, false, false)) break;
    return book;
}

struct MemoryPack {
    MemoryPack() {
        pack.memoryFile.Assign("book");
        pack.Open("book", nullptr, FPACK::kDefaultMaxObjects, true);
    }
    FPACK pack{FPACK::kMemoryMode};
};

void SaveBook(benchmark::State& state) {
    const auto book = BookOf(state.range(0));
    for (auto _ : state) {
        MemoryPack m;
        if (!book->SaveTo(m.pack, true)) state.SkipWithError(book->lastFault.c_str());
    }
    state.counters["entries"] = static_cast<double>(book->SavedEntryCount());
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(book->SavedEntryCount()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void OpenBook(benchmark::State& state) {
    const auto book = BookOf(state.range(0));
    MemoryPack saved;
    book->SaveTo(saved.pack, true);
    for (auto _ : state) {
        vBookEngine opened;
        if (!opened.LoadFrom(saved.pack, true)) state.SkipWithError(opened.lastFault.c_str());
    }
    state.counters["entries"] = static_cast<double>(saved.pack.ObjectCount());
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(saved.pack.ObjectCount()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// A sheet in a window of its own (headless), an editor open on a cell (F2), megabytes of one
// line on the clipboard: Shift+Insert and the sheet's paint are timed, then Escape drops the edit.
void PasteIntoCell(benchmark::State& state) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "CellsBenchWindow";
    RegisterClassA(&wc);
    vWindowNamer namer;
    namer.window = CreateWindowExA(0, "CellsBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                   nullptr, nullptr, nullptr);
    CANVASCOMMONSET common;
    VCLDisplayDriver driver;
    driver.common = &common;
    vCellEngine sheet;
    sheet.SetDisplayDriver(&driver);
    sheet.SetInformedObject(&namer);
    sheet.SetVisualSize(600, 400);
    OBJEQU_HOLDER holder;
    holder.AddBreaked("colCount=10;rowCount=30;fixXCount=1;fixYCount=1;xPos=1;yPos=1;");
    sheet.ConfigureFrom(holder, false);
    const auto paint = [&] {
        sheet.PaintCells(false, false, false);
        sheet.AfterPaintCells();
        sheet.FreeUpdateMatrix();
    };
    const auto key = [&](unsigned short code, vShiftSet shift) {
        sheet.KeyDown(code, shift, nullptr);
        sheet.FreeUpdateMatrix();
    };
    paint();
    std::string text;
    for (int i = 0; text.size() < static_cast<size_t>(state.range(0)) << 20; ++i) {
        text += "row ";
        text += std::to_string(i);
        text += " of a long pasted text; ";
    }
    text.resize(static_cast<size_t>(state.range(0)) << 20);
    ReplaceClipboardText(text);
    vShiftSet shift;
    shift << vssShift;
    for (auto _ : state) {
        state.PauseTiming();
        key(113, vShiftSet());  // F2
        state.ResumeTiming();
        key(45, shift);  // Shift+Insert
        paint();
        state.PauseTiming();
        key(27, vShiftSet());  // Escape
        paint();
        state.ResumeTiming();
    }
    sheet.SetInformedObject(nullptr);
    sheet.SetDisplayDriver(nullptr);
    DestroyWindow(namer.window);
}

BENCHMARK(SaveBook)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBook)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteIntoCell)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
