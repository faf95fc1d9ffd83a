// Megabytes pasted (Shift+Insert) into a cell's editor and into the text editor, as one line
// and as short lines ("ab" each), and onto a sheet for comparison: the time until the window
// is painted and the most memory the paste holds beyond what the process held before it
// ("peak_bytes", resident, from the kernel's high-water mark).
#include "cells/drawing/vcl_display_driver.h"
#include "cells/engine/window_namer.h"
#include "cells/sheet/cell_engine.h"
#include "cells/text_editor/edit_engine.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/windows/windows_model.h"
#include "storage/packed/objequ_holder.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr int kOneLine = 0;
constexpr int kShortLines = 1;

// state.range(0) megabytes of one line of text or of "ab" lines.
std::string PastedText(const benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    std::string text;
    text.reserve(size + 64);
    if (state.range(1) == kShortLines) {
        while (text.size() < size) text += "ab\n";
    } else {
        for (int i = 0; text.size() < size; ++i) {
            text += "row ";
            text += std::to_string(i);
            text += " of a long pasted text; ";
        }
    }
    text.resize(size);
    return text;
}

int64_t StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(line.find(':') + 1));
    return -1;
}

// The resident memory the action adds at its peak: freed memory goes back to the system and
// the high-water mark restarts from what is resident before it runs. Only the action is timed.
int64_t PeakBytesDuring(benchmark::State& state, const std::function<void()>& action) {
    state.PauseTiming();
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const int64_t before = StatusKilobytes("VmRSS:");
    state.ResumeTiming();
    action();
    state.PauseTiming();
    const int64_t peak = (StatusKilobytes("VmHWM:") - before) * 1024;
    state.ResumeTiming();
    return peak;
}

HWND BenchWindow(int width, int height) {
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PasteBenchWindow";
        return RegisterClassA(&wc) != 0;
    }();
    return registered ? CreateWindowExA(0, "PasteBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                        nullptr, nullptr, nullptr, nullptr)
                      : nullptr;
}

void Report(benchmark::State& state, int64_t peak) {
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["text_bytes"] = static_cast<double>(state.range(0) << 20);
}

// A sheet of 10 × 30 cells in a window of its own (headless), painted.
class BenchSheet {
public:
    BenchSheet() {
        namer.window = BenchWindow(600, 400);
        driver.common = &common;
        sheet.SetDisplayDriver(&driver);
        sheet.SetInformedObject(&namer);
        sheet.SetVisualSize(600, 400);
        OBJEQU_HOLDER holder;
        holder.AddBreaked("colCount=10;rowCount=30;fixXCount=1;fixYCount=1;xPos=1;yPos=1;");
        sheet.ConfigureFrom(holder, false);
        Paint();
    }
    ~BenchSheet() {
        sheet.SetInformedObject(nullptr);
        sheet.SetDisplayDriver(nullptr);
        DestroyWindow(namer.window);
    }
    void Paint() {
        sheet.PaintCells(false, false, false);
        sheet.AfterPaintCells();
        sheet.FreeUpdateMatrix();
    }
    void Key(unsigned short code, vShiftSet shift = {}) {
        sheet.KeyDown(code, shift, nullptr);
        sheet.FreeUpdateMatrix();
    }

private:
    vWindowNamer namer;
    CANVASCOMMONSET common;
    VCLDisplayDriver driver;
    vCellEngine sheet;
};

constexpr unsigned short kF2 = 113;
constexpr unsigned short kInsert = 45;
constexpr unsigned short kEscape = 27;

// An editor open on a cell (F2): Shift+Insert and the sheet's paint are timed, then Escape
// drops the edit.
void PasteIntoCell(benchmark::State& state) {
    BenchSheet s;
    ReplaceClipboardText(PastedText(state));
    int64_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.Key(kF2);
        state.ResumeTiming();
        peak = std::max(peak, PeakBytesDuring(state, [&] {
                            s.Key(kInsert, vShiftSet() << vssShift);
                            s.Paint();
                        }));
        state.PauseTiming();
        s.Key(kEscape);
        s.Paint();
        state.ResumeTiming();
    }
    Report(state, peak);
    DropClipboardText();
}

// The same text pasted onto the sheet itself (Shift+Insert without an editor), for comparison:
// its rows and tab-parted columns fill the cells from the cursor on.
void PasteOntoSheet(benchmark::State& state) {
    BenchSheet s;
    ReplaceClipboardText(PastedText(state));
    int64_t peak = 0;
    for (auto _ : state)
        peak = std::max(peak, PeakBytesDuring(state, [&] {
                            s.Key(kInsert, vShiftSet() << vssShift);
                            s.Paint();
                        }));
    Report(state, peak);
    DropClipboardText();
}

// The text editor as a source view shows it (coloured), a line of code with the caret at its
// end: Shift+Insert and the editor's paint are timed.
void PasteIntoText(benchmark::State& state) {
    const HWND window = BenchWindow(640, 400);
    ReplaceClipboardText(PastedText(state));
    int64_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            VCLDisplayDriver driver;
            vEditEngine engine;
            engine.canvasCommonSet.windowHandle = window;
            driver.common = &engine.canvasCommonSet;
            engine.SetDisplayDriver(&driver);
            engine.SetVisualSize(640, 400);
            engine.TuneFor(0);
            engine.LoadText("int x;", false, true, false);
            engine.Paint(false, false);
            engine.SetCursorPos(6, 0);
            state.ResumeTiming();
            peak = std::max(peak, PeakBytesDuring(state, [&] {
                                unsigned short insert = kInsert;
                                vShiftSet shift = vShiftSet() << vssShift;
                                engine.KeyDown(insert, shift, nullptr);
                                engine.Paint(false, false);
                            }));
            state.PauseTiming();
            engine.SetDisplayDriver(nullptr);
        }
        state.ResumeTiming();
    }
    Report(state, peak);
    DropClipboardText();
    DestroyWindow(window);
}

BENCHMARK(PasteIntoCell)
    ->ArgNames({"MB", "lines"})
    ->Args({5, kOneLine})
    ->Args({20, kOneLine})
    ->Args({20, kShortLines})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(PasteOntoSheet)
    ->ArgNames({"MB", "lines"})
    ->Args({20, kShortLines})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(PasteIntoText)
    ->ArgNames({"MB", "lines"})
    ->Args({20, kOneLine})
    ->Args({20, kShortLines})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
