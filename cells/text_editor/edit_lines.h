#pragma once
// vEditLines: the text editor's lines. Their texts lie in blocks of consecutive lines, each
// block one string with the lines' ends in it, so that a line costs its characters and four
// bytes however short it is. What the editor learns of a line when it measures or paints it
// (its place and size as last painted) and its packed appearance changes (three 16-bit
// words a change: position, kind, value) take room only in the blocks where some line has
// them; the other lines read 0 and no changes. A line goes out as a vEditLine and comes
// back as one (Line, SetLine).
//
// Threads: the editor's (the UI thread).
#include "edit_line.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class vEditLines {
public:
    int32_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Valid until the lines change.
    std::string_view Text(int32_t line) const;
    int32_t Length(int32_t line) const { return static_cast<int32_t>(Text(line).size()); }
    // The characters [pos, pos + count) of the line become `with` (pos and count are held
    // within the line).
    void Replace(int32_t line, int32_t pos, int32_t count, std::string_view with);
    void SetText(int32_t line, std::string_view text) { Replace(line, 0, Length(line), text); }
    void Append(int32_t line, std::string_view text) { Replace(line, Length(line), 0, text); }
    // The rows of text become lines before line `at` (Count() appends): rows end at a line
    // feed, which takes a carriage return before it along, and their tabs become spaces up to
    // the next multiple of 8 columns. Returns how many rows there were (line feeds + 1). The
    // text is not the lines' own.
    int32_t InsertRows(int32_t at, std::string_view text);
    void Erase(int32_t first, int32_t count);
    void Clear();
    // Every line's text, each after the separator but the first.
    std::string Joined(std::string_view separator) const;
    // The same written to out, which holds JoinedSize bytes.
    size_t JoinedSize(std::string_view separator) const;
    void CopyJoined(std::string_view separator, char* out) const;

    // The line as a value: its text, place, size and packed changes (none unpacked).
    vEditLine Line(int32_t line) const;
    // The line takes the text, place, size and packed changes of `from` (its unpacked ones
    // are not kept). Its height counts as measured to its end while its text stays the same.
    void SetLine(int32_t line, const vEditLine& from);

    int32_t Height(int32_t line) const;
    // Whether the height was measured to the line's end since it was last forgotten.
    bool MeasuredWhole(int32_t line) const;
    // What measuring the line gave: its height, and when the measuring went to the line's
    // end (whole), its width.
    void SetMeasure(int32_t line, int32_t height, int32_t width, bool whole);
    // The height and width back to 0, to be measured again.
    void ForgetHeight(int32_t line);
    // Every height and width back to 0 (x and top stay).
    void ForgetHeights();
    int32_t Top(int32_t line) const;
    void SetTop(int32_t line, int32_t top);

    std::span<const uint16_t> Packed(int32_t line) const;
    void SetPacked(int32_t line, std::span<const uint16_t> words);

private:
    struct Place {
        int32_t x = 0;
        int32_t top = 0;
        int32_t height = 0;
        int32_t width = 0;
        bool whole = false;
        bool operator==(const Place&) const = default;
    };
    struct Block {
        int32_t Lines() const { return static_cast<int32_t>(ends.size()); }
        uint32_t Begin(int32_t i) const { return i > 0 ? ends[static_cast<size_t>(i - 1)] : 0; }
        uint32_t PackedBegin(int32_t i) const { return i > 0 ? packedEnds[static_cast<size_t>(i - 1)] : 0; }
        // A line at the end: its text, no place and no changes.
        void AppendRow(std::string_view row);
        // Every line of `from` at the end.
        void AppendBlock(const Block& from);
        // Lines [i, Lines()) move to the block returned.
        Block SplitOff(int32_t i);
        void EraseLines(int32_t from, int32_t to);

        std::string text;
        std::vector<uint32_t> ends;
        // One a line, or none while no line of the block has a place.
        std::vector<Place> places;
        // The lines' changes one after another, and where each line's end (one a line, or none
        // while no line has any).
        std::vector<uint16_t> packed;
        std::vector<uint32_t> packedEnds;
    };
    struct Where {
        size_t block;
        int32_t line;
    };

    Where Locate(int32_t line) const;
    // A block grown past twice the limits is halved.
    void KeepSmall(size_t block);
    // The first lines of the blocks from `block` on.
    void Renumber(size_t block);
    const Place* FindPlace(int32_t line) const;
    // The line's place, made (with those of its block) when the block had none.
    Place* MakePlace(int32_t line);
    void SetPlace(int32_t line, const Place& place);

    std::vector<Block> blocks_;
    std::vector<int32_t> firstLines_;
    int32_t count_ = 0;
    // The block last found: lines are mostly read one after another.
    mutable size_t lastBlock_ = 0;
};
