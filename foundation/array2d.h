#pragma once
// Array2d<T>: a table stored as an object array of columns, each a CellObjArray<T>.
// A cell is (x = column, y = row): columns.Get(x).Get(y), both through the active sort
// index of their array when there is one. Columns may differ in length; the table's
// height is its longest column.
//
// When SetSize, DeleteRows or DeleteColumns shrink the table, every sort index of the
// column array and of each column loses the entries that point past the new end, keeping
// the order of the rest, so no index refers to a column or cell that is gone.
#include "obj_array.h"
#include "vobject.h"

#include <cstdint>
#include <type_traits>

// An object array that, for plain arithmetic elements, clears new elements to zero.
template <class T>
class CellObjArray : public ObjArray<T> {
public:
    CellObjArray() { InitClearingValue(); }
    // Elements, clearing value, flags of the object array and its sort indexes.
    CellObjArray(const CellObjArray& source) : ObjArray<T>() {
        InitClearingValue();
        this->CopyFrom(source);
    }
    CellObjArray& operator=(const CellObjArray& source) {
        ObjArray<T>::operator=(source);
        return *this;
    }
    ~CellObjArray() override = default;

    void InitClearingValue() {
        if constexpr (kZeroCleared) {
            const T zero{};
            this->SetClearingValue(zero);
        }
    }

    // Columns order by their length, never by what they hold.
    bool operator>(const CellObjArray& other) const { return this->count > other.count; }
    bool operator<(const CellObjArray& other) const { return this->count < other.count; }

private:
    template <class... U>
    static constexpr bool kOneOf = (std::is_same_v<T, U> || ...);
    static constexpr bool kZeroCleared =
        kOneOf<int, float, double, long double, long, long long, char, unsigned char, unsigned int,
               unsigned long, unsigned long long, unsigned short, short>;
};

template <class T>
class Array2d : public vObject {
public:
    using Column = CellObjArray<T>;

    Array2d() { SetGrowSteps(5, 1024, true, true); }
    ~Array2d() override = default;

    // Called when SetSize has finished, for derived tables to react.
    virtual void Changed() {}

    // Columns that exist now get the row settings; columns made later keep their own.
    void SetGrowSteps(short columnStep, short rowStep, bool columnsGrowByHalf, bool rowsGrowByHalf) {
        columns.SetGrowStep(static_cast<uint16_t>(columnStep), columnsGrowByHalf);
        for (int32_t i = 0; i < columns.count; ++i)
            columns.data[i].SetGrowStep(static_cast<uint16_t>(rowStep), rowsGrowByHalf);
    }

    // columnCount columns of rowCount rows each; active indexes are extended to cover
    // new columns and rows. SetSize(0, 0) releases everything.
    void SetSize(int32_t columnCount, int32_t rowCount) {
        FitTo(columns, columnCount);
        for (int32_t i = 0; i < columns.count; ++i) FitTo(columns.data[i], rowCount);
        Changed();
    }

    // Assigns value to the cells of width columns from x and height rows from y. The
    // columns are clamped to the table (a negative width reaches the last column); rows
    // past the end of a column lengthen it.
    void FillRange(int32_t x, int32_t y, int32_t width, int32_t height, const T& value) {
        const T kept = value;  // value may be a cell that a growing column moves
        columns.ClampRange(x, width);
        for (int32_t i = x; i < x + width; ++i) {
            Column& column = columns.Get(i);
            for (int32_t j = y; j < y + height; ++j) column.Get(j) = kept;
        }
    }

    void InsertRows(int32_t pos, int32_t n) {
        for (int32_t i = 0; i < columns.count; ++i) columns.data[i].Insert(pos, n);
    }
    void DeleteRows(int32_t pos, int32_t n) {
        for (int32_t i = 0; i < columns.count; ++i) columns.data[i].Delete(pos, n);
    }
    void InsertColumns(int32_t pos, int32_t n) { columns.Insert(pos, n); }
    void DeleteColumns(int32_t pos, int32_t n) { columns.Delete(pos, n); }

    int32_t GetColumnCount() const { return columns.count; }
    int32_t GetRowCount() const {
        int32_t rows = 0;
        for (int32_t i = 0; i < columns.count; ++i)
            if (columns.data[i].count > rows) rows = columns.data[i].count;
        return rows;
    }

    // Writes every sorted order into the storage, each column's first, then the column
    // array's; afterwards no array of the table has a sort index.
    void ApplyOrder() {
        for (int32_t i = 0; i < columns.count; ++i) columns.Get(i).ApplyIndex();
        columns.ApplyIndex();
    }

    ObjArray<Column> columns;

private:
    template <class U>
    static void FitTo(ObjArray<U>& array, int32_t n) {
        const int32_t old = array.count;
        array.Resize(n);
        if (n < old) array.TrimIndexes();
        if (array.activeIndex != -1 && n != 0) array.ExtendIndex(n - 1);
    }
};
