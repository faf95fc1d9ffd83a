// Sheets on different threads share nothing but the read-only registry of cell-object
// kinds: two sheets, each on its own thread, evaluate formulas (failing ones included,
// which record their parse error), create objects by type and are made and destroyed.
// Run under ThreadSanitizer by tests/stress/run_tsan.sh.
#include "cells/cell_objects/cell_object_registry.h"
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

void Work(int seed, std::atomic<int>& wrong) {
    for (int round = 0; round < 40; ++round) {
        vCellEngine sheet;
        sheet.SetValue(1, 1, qx(("=" + std::to_string(seed) + "*" + std::to_string(round)).c_str()));
        sheet.SetValue(2, 2, "=unknownName+1");
        if (sheet.GetValue(1, 1, nullptr) != qx(std::to_string(seed * round).c_str())) ++wrong;
        if (sheet.GetValue(2, 2, nullptr).c_str()[1] != '#') ++wrong;
        std::unique_ptr<vCellObject> object(CreateVCellObjectByType("vCellNumeratorObject"));
        if (!object) ++wrong;
        sheet.SetLeftNumerate(true, seed);
        if (sheet.GetValue(0, 3, nullptr) != qx(std::to_string(3 + seed).c_str())) ++wrong;
    }
}

TEST(SheetThreads, SheetsOnTwoThreadsShareNoState) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int seed = 1; seed <= 2; ++seed) threads.emplace_back(Work, seed, std::ref(wrong));
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
