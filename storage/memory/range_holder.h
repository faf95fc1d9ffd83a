#pragma once
// TRangeHolder: up to `capacity` address ranges of a 32-bit address space, each with an
// optional name and memory of its own, and the range algebra of memory images: merging
// overlapping or touching ranges, the parts inside an interval, complements and
// differences. Range ends are computed in 64 bits, so a range that reaches the top of the
// address space neither wraps nor matches addresses below its start.
#include <cstdint>
#include <vector>

struct ONETRHDIAP {
    static constexpr int kNameSize = 64;

    uint32_t start = 0;
    uint32_t length = 0;  // the range is [start, start + length)
    char name[kNameSize] = {};
    std::vector<char> data;  // the range's memory; empty unless allocated

    uint64_t End() const { return uint64_t{start} + length; }
};

// Orders two ranges by start: -1, 0 or 1.
int TRH_sort_function(const ONETRHDIAP& a, const ONETRHDIAP& b);

class TRangeHolder {
public:
    static constexpr int kDefaultCapacity = 512;
    static constexpr uint64_t kTopAddress = 0xFFFFFFFFu;  // 2^32 - 1

    explicit TRangeHolder(int capacity = kDefaultCapacity);
    TRangeHolder(const TRangeHolder&) = delete;
    TRangeHolder& operator=(const TRangeHolder&) = delete;

    // Appends a range (the low 32 bits of start and length) with memory of `length` bytes
    // of fill when allocate is set. A full holder first merges what it holds; when that
    // frees nothing the range is refused with a message box.
    void AddDiap(uint64_t start, uint64_t length, const char* name = nullptr, bool allocate = false, char fill = 0);
    // The memory for [start, start + length) inside one range that has memory; else null.
    char* GetMemoryOf(uint64_t start, uint64_t length);
    // Sorts by start and merges ranges that overlap or touch (their memory is not merged).
    void DoOptimization();
    // One pass over the sorted ranges merging neighbours; newCount is the count after it.
    // Whether anything merged.
    bool RemoveIntersections(int& newCount);
    // Zero-filled memory for every range.
    void AllocateMemory();
    // Adds the ranges to target, optimizes and allocates it, and copies every range's
    // memory into it.
    void OptimizeWithDataTo(TRangeHolder& target);
    // A copy of the source's ranges with names and memory.
    void Assign(const TRangeHolder& source);
    void ClearAll();
    void AllocateCatalog(int capacity);
    void DeleteCatalog();

    // The parts of the ranges inside the closed interval [low, high] into target.
    void FindDiapsIn(uint64_t low, uint64_t high, TRangeHolder* target, bool clearFirst);
    // The gaps between the ranges of this optimized holder, and with edges also before the
    // first and after the last (up to 2^32 - 1, excluded); an empty holder gives one
    // range [0, 2^32 - 1).
    void CreateAntiRanges(TRangeHolder* target, bool withEdges);
    // This holder minus other, into target.
    void Substract(TRangeHolder* other, TRangeHolder* target);

    int32_t count = 0;
    int32_t capacity = 0;
    std::vector<ONETRHDIAP> ranges;  // entries from count on are unused

private:
    void Append(uint64_t start, uint64_t length, const char* name, bool allocate, char fill);
    void SortUsed();
    std::vector<bool> removed_;  // flags of RemoveIntersections until the next sort
};
