// The cell engine's costs that grow with what a user has: a book saved and opened, from a few
// thousand entries to the 10,000 a book's file holds (the time per entry stays flat when the
// cost grows with the book). Pastes are in paste_bench.cpp.
#include "cells/book/book_engine.h"
#include "cells/sheet/cell_engine.h"
#include "storage/packed/fpack.h"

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

BENCHMARK(SaveBook)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBook)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
