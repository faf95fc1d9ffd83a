/*
 * Loads calibration tables from a packed file and turns them into a column and up to three
 * matrices. Define takes the keys from a text node and finds the pack, LoadTableFrom holds the raw
 * tables in a temporary record, and LoadTables fills that record before the prepare steps run.
 * Those steps fetch their numbers through the HQCALIBRVALUERETURNER interface, which the
 * calibrator itself implements, so counts and tables have to be in place first. IsPrepared then
 * tells whether enough was built.
 */
#include "calibrator.h"

#include "storage/packed/fpack.h"
#include "storage/texts/struct_txt_reader.h"
#include "storage/texts/vformat.h"

#include <cmath>

namespace {

// A count object as text, read with atoN and cut toward zero; false outside 0 to 127.
bool ReadCount(FPACK& pack, const AnsiString& key, int8_t& count) {
    const long double value = atoN(pack.GetStringValue(key, nullptr, false).ToAnsiString());
    // The open interval matches the cut toward zero: -0.5 becomes 0 and 127.9 becomes 127, while
    // -1 and 128 are refused. The negated form also refuses a NaN, for which both comparisons are
    // false.
    if (!(value > -1.0L && value < HQCALIBRATOR::kMaxCount + 1.0L)) return false;
    count = static_cast<int8_t>(static_cast<int>(value));
    return true;
}

// Reads at most size bytes: a larger object is not read and the block keeps its zeros.
bool ReadBody(FPACK& pack, const AnsiString& key, void* block, int32_t size) {
    return size > 0 && pack.GetObject(key, block, size, nullptr);
}

bool Holds(FPACK& pack, const AnsiString& key) { return pack.GetObjectRecByName(key) != nullptr; }

}  // namespace

bool HQCALIBRATOR::Define(StructTXTReader& node, vVariableValueSourcer* valueSource) {
    source = valueSource;
    name = node.name;
    tablePID = node.values.GetValue("tablePID");
    tableTID = node.values.GetValue("tableTID");
    info = node.values.GetValue("info");
    tableLocation = node.values.GetValue("tableLocation");
    operation = node.values.GetValue("operation");
    // Without a source only the texts are kept, and that counts as success.
    if (!source) return true;
    FPACK* pack = source->GetPacket(tableLocation);
    if (!pack) return false;
    const bool loaded = LoadTableFrom(*pack, tablePID, tableTID);
    // The methods are set after loading because preparing the tables comes first; the column may
    // have no curve even then, hence the test.
    if (node.values.GetAsBoolE("columnIsLinear,false") && column.curve) column.curve->SetCalcMethod(CALCULATIONMETHOD(1));
    if (node.values.GetAsBoolE("matrIsLinear,false")) mainMatrix.ForceCalcMethod(CALCULATIONMETHOD(1));
    return loaded;
}

bool HQCALIBRATOR::LoadTableFrom(FPACK& pack, const AnsiString& pid, const AnsiString& tid) {
    auto record = std::make_unique<TempStorage>();
    storage = record.get();
    const bool counted = LoadTables(pack, pid, tid, *record);
    // The record is freed on return, so the member pointer to it is cleared and is valid only
    // while LoadTables runs.
    storage = nullptr;
    if (!counted) return false;
    // With an empty pid no main matrix is built, so the column alone decides.
    return pid.IsEmpty() ? column.prepared : IsPrepared();
}

// False means a count could not be read or was out of range. A table body that cannot be read does
// not stop the load.
bool HQCALIBRATOR::LoadTables(FPACK& pack, const AnsiString& pid, const AnsiString& tid, TempStorage& record) {
    if (!pid.IsEmpty()) {
        if (!ReadCount(pack, pid + "_TN.2d", record.countT) || !ReadCount(pack, pid + "_PN.2d", record.countP) ||
            !ReadCount(pack, pid + "_cf.2d", record.cf))
            return false;
    }
    if (Holds(pack, tid + "_TN.1d")) {
        // This cf replaces the one read under pid, and the element size below follows whichever
        // was read last.
        if (!ReadCount(pack, tid + "_TN.1d", record.count1) || !ReadCount(pack, tid + "_cf.1d", record.cf))
            return false;
    }
    if (!pid.IsEmpty()) {
        ReadBody(pack, pid + "_tA.2d", record.tA2d, kBlockSize);
        ReadBody(pack, pid + "_pA.2d", record.pA2d, kBlockSize);
    }
    const int elementSize = record.cf != 0 ? 4 : 2;
    // Counts reach at most 127, so the largest table is 16129 cells or 64516 bytes. For example,
    // 10 by 5 with a nonzero cf takes 200 bytes.
    const int32_t cells = int32_t{record.countT} * record.countP;
    if (Holds(pack, tid + "_mA.2d")) {
        record.mA2dTid.Set(cells * elementSize, 0);
        // The table pointers are set only after a successful read; otherwise the tid matrix is not
        // prepared below.
        if (cells != 0 && ReadBody(pack, tid + "_mA.2d", record.mA2dTid.data, cells * elementSize))
            record.tableTid = record.tableTidCopy = record.mA2dTid.data;
    } else {
        ReadBody(pack, tid + "_tA.1d", record.tA1d, kBlockSize);
        ReadBody(pack, tid + "_tR.1d", record.tR1d, kBlockSize);
    }
    if (!pid.IsEmpty()) {
        record.mA2d.Set(cells * elementSize, 0);
        ReadBody(pack, pid + "_mA.2d", record.mA2d.data, cells * elementSize);
        if (Holds(pack, pid + "_cC.2d")) {
            record.cC2d.Set(cells * 2, 0);
            ReadBody(pack, pid + "_cC.2d", record.cC2d.data, cells * 2);
            record.tableC = record.cC2d.data;
        }
        record.tableMain = record.tableMainCopy = record.mA2d.data;
        SetExperementalMatrixSize(record.countT, record.countP, record.count1);
        mainMatrix.kind = 0;
        cMatrix.kind = 1;
        tidMatrix.kind = 2;
        // Goes before the main matrix, whose inverse argument is this matrix's targetsAdded.
        if (record.tableTidCopy) PrepareMatrix(this, tidMatrix, true);
        PrepareMatrix(this, mainMatrix, tidMatrix.targetsAdded);
        if (record.tableC) PrepareMatrix(this, cMatrix, false);
    }
    // Repeated here because the block above is skipped when pid is empty.
    SetExperementalColumnSize(record.count1);
    PrepareColumn(this);
    return true;
}

void HQCALIBRATOR::SetExperementalMatrixSize(int t, int p, int size) {
    nT = t;
    nP = p;
    columnSize = size;
}

// Walks the table twice, first a series over t for each p, then a series over p for each t: 3 by 2
// gives 2 rows of up to 3 points and 3 columns of up to 2. A value of exactly -1 marks an empty
// cell and is left out.
void HQCALIBRATOR::PrepareMatrix(HQCALIBRVALUERETURNER* values, HQCALIBRATORMATRIX& matrix, bool inverse) {
    matrix.Init();
    matrix.CreatePoints();
    for (int p = 0; p < nP; ++p) {
        matrix.BeforeAdd();
        for (int t = 0; t < nT; ++t) {
            const double v = values->GetTableValue(matrix.kind, p, t);
            if (v != -1) matrix.AddArgFunc(values->GetRowArg(t), v);
        }
        matrix.AfterAddRow(inverse);
    }
    for (int t = 0; t < nT; ++t) {
        matrix.BeforeAdd();
        for (int p = 0; p < nP; ++p) {
            const double v = values->GetTableValue(matrix.kind, p, t);
            if (v != -1) matrix.AddArgFunc(values->GetColArg(p), v);
        }
        matrix.AfterAddCol(inverse);
    }
    matrix.BeforeAdd();
    for (int p = 0; p < nP; ++p) matrix.AddKnownTarget(values->GetColArg(p));
}

void HQCALIBRATOR::PrepareColumn(HQCALIBRVALUERETURNER* values) {
    // An empty column is left untouched, including its prepared state.
    if (columnSize == 0) return;
    column.BeforeAdd();
    for (int i = 0; i < columnSize; ++i) {
        const double arg = values->GetColumnArg(i);
        if (arg != -1) column.AddArgFunc(arg, values->GetColumnValue(i));
    }
    column.AfterAdd();
}

// The main matrix is required, while either the column or the tid matrix is enough beside it.
bool HQCALIBRATOR::IsPrepared() const {
    return (column.prepared || tidMatrix.targetsAdded) && mainMatrix.targetsAdded;
}
