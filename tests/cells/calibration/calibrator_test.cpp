/*
 * Checks how a calibrator loads its tables from a packed file and turns them into curves. The
 * loading tests fill an in-memory pack with text counts and blocks of 16-bit integers, name it in
 * a small parsed node and call Define, which finds the pack through the host and reads arguments
 * and values through the overridden getters. Those getters read the calibrator's storage, which is
 * null again once Define returns, so they work only during the load. The last test feeds a matrix
 * by hand, without a pack.
 */
#include "cells/calibration/calibrator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/packed/fpack.h"
#include "storage/texts/struct_txt_reader.h"

namespace {

// A host's calibrator: arguments are 16-bit integers in the argument blocks, table values
// 16-bit integers row by row over T (cf 0); a stored -1 is no value.
class TestCalibrator : public HQCALIBRATOR {
public:
    double GetRowArg(double t) override { return Short(storage->tA2d, static_cast<int>(t)); }
    double GetColArg(double p) override { return Short(storage->pA2d, static_cast<int>(p)); }
    // P picks the row, so the index of a value is p * countT + t: with three T values, p 1 and t 2
    // give 5, which is 330 in the table of FillTables. An absent table answers -1, the same mark
    // as a missing value.
    double GetTableValue(int kind, double p, double t) override {
        const char* table = kind == 0 ? storage->tableMain : kind == 1 ? storage->tableC : storage->tableTid;
        if (!table) return -1;
        const int at = static_cast<int>(p) * storage->countT + static_cast<int>(t);
        return Short(reinterpret_cast<const uint8_t*>(table), at);
    }
    double GetColumnValue(double i) override { return Short(storage->tR1d, static_cast<int>(i)); }
    double GetColumnArg(double i) override { return Short(storage->tA1d, static_cast<int>(i)); }

private:
    static double Short(const uint8_t* block, int i) {
        int16_t v = 0;
        // The block is plain bytes and need not be aligned for a 16-bit read, hence the copy; i
        // counts values, so the offset is 2 * i.
        std::memcpy(&v, block + 2 * i, 2);
        return v;
    }
};

// Packs by name, found only among its own: a stored location never reaches a file.
class TestHost : public vVariableValueSourcer {
public:
    FPACK* GetPacket(const AnsiString& location) override {
        const auto it = packs.find(location.c_str());
        return it == packs.end() ? nullptr : it->second.get();
    }
    // The map owns the pack, and the reference stays good while packs are added under other
    // locations. Adding the same location again destroys the earlier pack.
    FPACK& Add(const std::string& location) {
        auto pack = std::make_unique<FPACK>(FPACK::kMemoryMode);
        pack->memoryFile.Assign(location.c_str());
        pack->Open(location.c_str(), nullptr, FPACK::kDefaultMaxObjects, true);
        return *(packs[location] = std::move(pack));
    }
    std::map<std::string, std::unique_ptr<FPACK>> packs;
};

void PutText(FPACK& pack, const std::string& key, const std::string& text) { pack[key.c_str()] << AnsiString(text.c_str()); }

void PutShorts(FPACK& pack, const std::string& key, const std::vector<int16_t>& values) {
    pack.UpdateObject(key.c_str(), values.data(), static_cast<int32_t>(values.size() * 2), -1, "");
}

// A 3 × 2 main table (T 10, 20, 30; P 1, 2) and a 4-point column.
void FillTables(FPACK& pack) {
    PutText(pack, "P_TN.2d", "3");
    PutText(pack, "P_PN.2d", "2");
    PutText(pack, "P_cf.2d", "0");
    PutShorts(pack, "P_tA.2d", {10, 20, 30});
    PutShorts(pack, "P_pA.2d", {1, 2});
    // Row P 1 is complete; row P 2 has no value at T 20, which leaves that column with 200 alone.
    PutShorts(pack, "P_mA.2d", {100, 200, 300, 110, -1, 330});
    PutText(pack, "T_TN.1d", "4");
    PutText(pack, "T_cf.1d", "0");
    PutShorts(pack, "T_tA.1d", {0, 1, -1, 3});
    PutShorts(pack, "T_tR.1d", {5, 6, 7, 8});
}

std::unique_ptr<StructTXTReader> Node(const std::string& keys) {
    auto reader = std::make_unique<StructTXTReader>();
    reader->ParseText(AnsiString(keys.c_str()), true, false, true);
    reader->name = "cal";
    return reader;
}

TEST(Calibrator, BuildsRowColumnAndColumnCurves) {
    TestHost host;
    FillTables(host.Add("tables"));
    TestCalibrator calibrator;
    auto node = Node("tablePID=P;tableTID=T;tableLocation=tables;info=i;operation=o;matrIsLinear=true;");
    ASSERT_TRUE(calibrator.Define(*node, &host));
    EXPECT_EQ(calibrator.info, "i");
    EXPECT_EQ(calibrator.nT, 3);
    EXPECT_EQ(calibrator.nP, 2);
    EXPECT_EQ(calibrator.mainMatrix.rowCount, 2);
    EXPECT_EQ(calibrator.mainMatrix.colCount, 2);  // the column at T 20 has a single value: no curve
    // Index 1 is the column at T 30, with 300 and 330, because the dropped column at T 20 takes up
    // no slot.
    EXPECT_EQ(calibrator.mainMatrix.cols[1]->y[1], 330);
    ASSERT_NE(calibrator.mainMatrix.rows[1], nullptr);
    // Row P 2 keeps the points (10, 110) and (30, 330); the -1 between them is left out.
    EXPECT_EQ(calibrator.mainMatrix.rows[1]->x.count, 2);
    EXPECT_EQ(calibrator.mainMatrix.rows[1]->y[1], 330);
    EXPECT_EQ(calibrator.mainMatrix.rows[0]->curveInfo.calcMethod, 1);
    ASSERT_TRUE(calibrator.column.prepared);
    EXPECT_EQ(calibrator.column.curve->x.count, 3);  // the argument -1 is skipped
    EXPECT_EQ(calibrator.column.curve->y[2], 8);
    EXPECT_EQ(calibrator.storage, nullptr);
    EXPECT_TRUE(calibrator.IsPrepared());
}

// Each case overwrites one entry of a good pack, so the result depends on that entry alone. A
// count of 127 is still accepted and 128 is not. The last case empties P_cf.2d and leaves both
// counts as FillTables wrote them.
TEST(Calibrator, RefusesWhatCannotBeLoaded) {
    struct Case {
        const char* what;
        const char* countKey;
        const char* countText;
        bool result;
    } const cases[] = {
        {"count 127", "P_TN.2d", "127", true},
        {"count 128", "P_TN.2d", "128", false},
        {"count 255", "P_PN.2d", "255", false},
        {"negative count", "T_TN.1d", "-1", false},
        {"no count", "P_cf.2d", "", true},
    };
    for (const Case& c : cases) {
        TestHost host;
        FPACK& pack = host.Add("tables");
        FillTables(pack);
        PutText(pack, c.countKey, c.countText);
        TestCalibrator calibrator;
        auto node = Node("tablePID=P;tableTID=T;tableLocation=tables;");
        EXPECT_EQ(calibrator.Define(*node, &host), c.result) << c.what;
        // The storage must be gone after a refused load as well as after a successful one.
        EXPECT_EQ(calibrator.storage, nullptr);
    }

    TestCalibrator calibrator;
    auto node = Node("tablePID=P;tableLocation=../elsewhere;");
    EXPECT_TRUE(calibrator.Define(*node, nullptr));  // no source: nothing loaded
    TestHost host;
    EXPECT_FALSE(calibrator.Define(*node, &host));  // no pack for the location
}

TEST(Calibrator, AnOversizedObjectStaysZeros) {
    TestHost host;
    FPACK& pack = host.Add("tables");
    FillTables(pack);
    // Replaces the three T arguments with sevens, so a 7 in the row's x would mean that the block
    // had been read after all.
    PutShorts(pack, "P_tA.2d", std::vector<int16_t>(201, 7));  // 402 bytes
    TestCalibrator calibrator;
    auto node = Node("tablePID=P;tableTID=T;tableLocation=tables;");
    calibrator.Define(*node, &host);
    ASSERT_NE(calibrator.mainMatrix.rows[0], nullptr);
    EXPECT_EQ(calibrator.mainMatrix.rows[0]->x[0], 0);  // the T arguments read as zeros
}

TEST(Calibrator, OnlyTheTidSetWithoutAPidSet) {
    TestHost host;
    FillTables(host.Add("tables"));
    TestCalibrator calibrator;
    auto node = Node("tableTID=T;tableLocation=tables;columnIsLinear=true;");
    EXPECT_TRUE(calibrator.Define(*node, &host));
    EXPECT_EQ(calibrator.mainMatrix.rowCount, 0);
    EXPECT_EQ(calibrator.column.curve->curveInfo.calcMethod, 1);
}

TEST(Calibrator, ASingleValueRowLeavesItsSlotToTheNext) {
    HQCALIBRATORMATRIX matrix;
    matrix.Init();
    matrix.BeforeAdd();
    // One point makes no curve, so AfterAddRow leaves rowCount at 0 and the next row goes into
    // slot 0.
    matrix.AddArgFunc(1, 2);
    matrix.AfterAddRow(false);
    EXPECT_EQ(matrix.rowCount, 0);
    matrix.BeforeAdd();
    matrix.AddArgFunc(1, 2);
    matrix.AddArgFunc(3, 4);
    matrix.AfterAddRow(true);
    ASSERT_EQ(matrix.rowCount, 1);
    EXPECT_EQ(matrix.rows[0]->x[1], 4);  // inverse: x are the values
    EXPECT_EQ(sizeof(HQCALIBRATORMATRIX::XYZP), 40u);
}

}  // namespace
