#pragma once
// HQCALIBRATOR: turns the measured tables of a packed file into interpolation curves. A
// definition node names the file's location and the table sets; the file comes from the
// host's value source, which resolves the location itself (and must keep it inside its
// own folders: the location is stored data). The tables are loaded into a storage record
// that the host's five value operations read while the curves are built; the calibrator
// is abstract until a host supplies those operations.
//
// The counts of a table set come from the file: counts outside 0 to 127 fail the load,
// and a body larger than its block is not read (the block stays zero).
#include "calibrator_curves.h"
#include "cells/engine/variable_value_sourcer.h"
#include "foundation/named_object.h"
#include "storage/memory/tmem.h"

#include <cstdint>
#include <memory>

class FPACK;
class StructTXTReader;

// The value operations a host supplies. Indices arrive as whole numbers in doubles; a
// result of exactly -1 means no value.
class HQCALIBRVALUERETURNER : public vNamedObject {
public:
    virtual double GetRowArg(double t) = 0;
    virtual double GetColArg(double p) = 0;
    virtual double GetTableValue(int kind, double p, double t) = 0;
    virtual double GetColumnValue(double i) = 0;
    virtual double GetColumnArg(double i) = 0;
};

class HQCALIBRATOR : public HQCALIBRVALUERETURNER {
public:
    static constexpr int kBlockSize = 400;
    static constexpr int kMaxCount = 127;

    // What the value operations read while tables load.
    struct TempStorage {
        TempStorage() : tA1dAt(tA1d) {}
        TempStorage(const TempStorage&) = delete;
        TempStorage& operator=(const TempStorage&) = delete;

        int8_t countT = 0;
        int8_t countP = 0;
        int8_t count1 = 0;
        uint8_t tA2d[kBlockSize] = {};
        uint8_t pA2d[kBlockSize] = {};
        TMEM mA2d;
        TMEM cC2d;
        TMEM mA2dTid;
        uint8_t tA1d[kBlockSize] = {};
        uint8_t* tA1dAt;
        uint8_t tR1d[kBlockSize] = {};
        int8_t cf = 0;
        const char* tableMain = nullptr;
        const char* tableTid = nullptr;
        const char* tableMainCopy = nullptr;
        const char* tableC = nullptr;
        const char* tableTidCopy = nullptr;
    };

    HQCALIBRATOR() = default;
    ~HQCALIBRATOR() override = default;
    HQCALIBRATOR(const HQCALIBRATOR&) = delete;
    HQCALIBRATOR& operator=(const HQCALIBRATOR&) = delete;

    bool Define(StructTXTReader& node, vVariableValueSourcer* valueSource);
    bool LoadTableFrom(FPACK& pack, const AnsiString& pid, const AnsiString& tid);
    void SetExperementalMatrixSize(int t, int p, int size);
    void SetExperementalColumnSize(int size) { columnSize = size; }
    void PrepareMatrix(HQCALIBRVALUERETURNER* values, HQCALIBRATORMATRIX& matrix, bool inverse);
    void PrepareColumn(HQCALIBRVALUERETURNER* values);
    bool IsPrepared() const;

    AnsiString info;
    AnsiString operation;
    HQCALIBRATORCOLUMN column;
    HQCALIBRATORMATRIX mainMatrix;
    HQCALIBRATORMATRIX cMatrix;
    HQCALIBRATORMATRIX tidMatrix;
    int32_t nT = 0;
    int32_t nP = 0;
    int32_t columnSize = 0;
    TempStorage* storage = nullptr;
    AnsiString tablePID;
    AnsiString tableTID;
    AnsiString tableLocation;
    vVariableValueSourcer* source = nullptr;

private:
    bool LoadTables(FPACK& pack, const AnsiString& pid, const AnsiString& tid, TempStorage& record);
};
