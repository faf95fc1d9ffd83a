// The editor's line store against a plain list of lines: random edits of every kind, with
// texts many blocks long, rows past a block's bytes, lines growing until their block is
// halved, edits that take their text from the store itself, and lines taken out and put
// back as values.
#include "cells/text_editor/edit_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// What the store should report for one line. `whole` says that the width comes from a measure of
// the full line; `packed` holds three words for each change.
struct ModelLine {
    std::string text;
    int32_t x = 0;
    int32_t top = 0;
    int32_t height = 0;
    int32_t width = 0;
    bool whole = false;
    std::vector<uint16_t> packed;
};

class Model {
public:
    // Splits at line feeds and drops one carriage return standing right before each. What follows
    // the last line feed is a row too, so "" gives one empty row and "a\n" gives two rows.
    void InsertRows(int32_t at, const std::string& text) {
        std::vector<ModelLine> rows;
        size_t from = 0;
        for (;;) {
            const size_t lf = text.find('\n', from);
            size_t end = lf == std::string::npos ? text.size() : lf;
            // Without `end > from`, an empty row would look at a character before its own start,
            // which for the first row lies outside the text.
            if (lf != std::string::npos && end > from && text[end - 1] == '\r') --end;
            ModelLine& row = rows.emplace_back();
            for (size_t i = from; i < end; ++i) {
                // Fills up to the next multiple of eight, counted in the expanded row: after 3
                // characters a tab adds 5 spaces, after 8 it adds 8.
                if (text[i] == '\t') row.text.append(8 - row.text.size() % 8, ' ');
                else row.text += text[i];
            }
            if (lf == std::string::npos) break;
            from = lf + 1;
        }
        lines.insert(lines.begin() + at, rows.begin(), rows.end());
    }

    std::vector<ModelLine> lines;
};

class EditLinesRandom : public ::testing::Test {
protected:
    // `below` must be at least 1, so callers whose range may be empty add one to it.
    int32_t Pick(int32_t below) { return std::uniform_int_distribution<int32_t>(0, below - 1)(random); }
    bool OneIn(int32_t n) { return Pick(n) == 0; }

    // Rows of a few characters, now and then with tabs, CR LF, empty rows or a row longer
    // than a block holds.
    std::string Rows(int32_t count) {
        // "q\r" before "\n" loses its carriage return to the line break; before "\r\n" it keeps
        // one. The 6 passed to Pick below has to match the number of pieces.
        static const std::string pieces[] = {"ab", "\tx", "int a;", "", "q\r", "long line of words "};
        std::string text;
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0) text += OneIn(3) ? "\r\n" : "\n";
            if (OneIn(500)) text += std::string(70 * 1024, 'w');
            else text += pieces[Pick(6)];
        }
        return text;
    }

    // Reads each line both through the single accessors and as a whole value from Line, so the two
    // ways must agree. A failed ASSERT here leaves only this method; the calling test runs on.
    void Check(const char* after) {
        ASSERT_EQ(store.Count(), static_cast<int32_t>(model.lines.size())) << after;
        std::string joined;
        for (int32_t i = 0; i < store.Count(); ++i) {
            const ModelLine& m = model.lines[static_cast<size_t>(i)];
            ASSERT_EQ(store.Text(i), m.text) << after << ", line " << i;
            ASSERT_EQ(store.Length(i), static_cast<int32_t>(m.text.size()));
            ASSERT_EQ(store.Top(i), m.top) << after << ", line " << i;
            ASSERT_EQ(store.Height(i), m.height) << after << ", line " << i;
            ASSERT_EQ(store.MeasuredWhole(i), m.whole) << after << ", line " << i;
            const std::span<const uint16_t> packed = store.Packed(i);
            ASSERT_EQ(std::vector<uint16_t>(packed.begin(), packed.end()), m.packed) << after << ", line " << i;
            const vEditLine line = store.Line(i);
            ASSERT_EQ(line.text, m.text) << after << ", line " << i;
            ASSERT_EQ((std::vector<int32_t>{line.x, line.y, line.height, line.width}),
                      (std::vector<int32_t>{m.x, m.top, m.height, m.width}))
                << after << ", line " << i;
            ASSERT_EQ(line.packedAppear, m.packed) << after << ", line " << i;
            if (i > 0) joined += "|";
            joined += m.text;
        }
        ASSERT_EQ(store.Joined("|"), joined) << after;
    }

    // The fixed seed repeats the same edits from run to run. An added or removed draw shifts every
    // choice after it.
    std::mt19937 random{86};
    vEditLines store;
    Model model;
};

TEST_F(EditLinesRandom, EveryEditLeavesWhatAPlainListOfLinesHolds) {
    const std::string first = Rows(2000);
    EXPECT_EQ(store.InsertRows(0, first), 2000);
    model.InsertRows(0, first);
    Check("the first rows");
    for (int round = 0; round < 200; ++round) {
        // Has to be at least 1 for Pick; the erase case keeps it so by putting an empty row back.
        const int32_t count = store.Count();
        const int32_t line = Pick(count);
        switch (Pick(9)) {
        case 0: {
            // May equal the count, which appends.
            const int32_t at = Pick(count + 1);
            const std::string text = Rows(OneIn(4) ? 1 + Pick(2500) : 1 + Pick(4));
            store.InsertRows(at, text);
            model.InsertRows(at, text);
            Check("rows inserted");
            break;
        }
        case 1: {
            // May be 0 or reach past the last line. The model clamps the range itself, while the
            // store is given the raw count and must stop at its end.
            const int32_t n = OneIn(4) ? Pick(2500) : Pick(4);
            store.Erase(line, n);
            model.lines.erase(model.lines.begin() + line,
                              model.lines.begin() + std::min<int32_t>(count, line + n));
            if (model.lines.empty()) {
                store.InsertRows(0, "");
                model.InsertRows(0, "");
            }
            Check("lines erased");
            break;
        }
        case 2:
        case 3: {
            // From another line of the store, often the next one (the same block).
            const int32_t from = OneIn(2) ? std::min(line + 1, count - 1) : Pick(count);
            std::string& text = model.lines[static_cast<size_t>(line)].text;
            const int32_t length = static_cast<int32_t>(text.size());
            const int32_t pos = Pick(length + 1);
            // Ranges from nothing, a pure insertion, to the rest of the line: with length 6 and
            // pos 4 it is 0, 1 or 2.
            const int32_t cut = Pick(length - pos + 1);
            const bool large = OneIn(20);
            // Copied before the model's text changes, since `from` can be `line` itself, as when
            // the last line is picked with its "next" one.
            const std::string with = large ? std::string(40 * 1024, 'g') : model.lines[static_cast<size_t>(from)].text;
            // Unless the text is large, the store gets a view of its own bytes, so it must cope
            // with source and target sharing a block.
            store.Replace(line, pos, cut, large ? std::string_view(with) : store.Text(from));
            text.replace(static_cast<size_t>(pos), static_cast<size_t>(cut), with);
            Check("a line edited");
            break;
        }
        case 4: {
            ModelLine& m = model.lines[static_cast<size_t>(line)];
            m.top = Pick(3) * 11;
            store.SetTop(line, m.top);
            if (OneIn(5)) {
                // Clears the height, the width and the whole mark, but the top set just above
                // stays.
                store.ForgetHeight(line);
                m.height = m.width = 0;
                m.whole = false;
            } else {
                const bool whole = OneIn(2);
                const int32_t width = 4 + Pick(100);
                m.height = Pick(3) * 11;
                store.SetMeasure(line, m.height, width, whole);
                // A partial measure updates the height alone. An earlier full width stays, and so
                // does the whole mark once set.
                if (whole) m.width = width;
                m.whole = m.whole || whole;
            }
            // Not checked here; the next Check, at the latest the one after the loop, sees the new
            // values.
            break;
        }
        case 5: {
            std::vector<uint16_t> words;
            // Draws 0, 3 or 6 words, so that the list is made of complete changes; none clears the
            // line's changes. The values are random, as the store is expected to hand them back
            // unread.
            for (int32_t i = Pick(3) * 3; i > 0; --i) words.push_back(static_cast<uint16_t>(Pick(65536)));
            store.SetPacked(line, words);
            model.lines[static_cast<size_t>(line)].packed = words;
            break;
        }
        case 6: {
            const int32_t from = std::min(line + 1, count - 1);
            const std::span<const uint16_t> packed = store.Packed(from);
            // The model copies first, because the span points into the store that SetPacked is
            // about to change.
            model.lines[static_cast<size_t>(line)].packed.assign(packed.begin(), packed.end());
            store.SetPacked(line, packed);
            Check("changes taken from another line");
            break;
        }
        case 7:
            if (OneIn(10)) {
                store.ForgetHeights();
                for (ModelLine& m : model.lines) {
                    m.height = m.width = 0;
                    m.whole = false;
                }
                Check("heights forgotten");
            }
            break;
        case 8: {
            // Another line's value, often with a new place or text, put in this line's stead.
            vEditLine taken = store.Line(Pick(count));
            if (OneIn(2)) taken.SetXY(Pick(3), Pick(3) * 11);
            if (OneIn(3)) taken.SetSize(taken.Length() + Pick(3) - 1, 'n');
            ModelLine& m = model.lines[static_cast<size_t>(line)];
            // A line value carries no whole mark, so the target's own mark survives only if the
            // text is the same: "ab" replaced by "ab" keeps it, by "abn" loses it. This must run
            // before m.text is overwritten.
            m.whole = m.whole && m.text == taken.text;
            m.text = taken.text;
            m.x = taken.x;
            m.top = taken.y;
            m.height = taken.height;
            m.width = taken.width;
            m.packed = taken.packedAppear;
            store.SetLine(line, taken);
            Check("a line put back");
            break;
        }
        }
    }
    Check("the last round");
    store.Clear();
    EXPECT_TRUE(store.Empty());
    EXPECT_EQ(store.Text(0), "");
    store.InsertRows(0, "a\r\nb");
    EXPECT_EQ(store.Joined("+"), "a+b");
}

// Out of range a line reads empty and takes no edit.
TEST(EditLines, LinesOutOfRangeReadEmptyAndTakeNoEdit) {
    vEditLines store;
    store.InsertRows(0, "ab\ncd");
    // The two nearest lines outside a store of two rows: one before the first and one past the
    // last.
    for (const int32_t line : {-1, 2}) {
        store.Replace(line, 0, 1, "x");
        store.SetMeasure(line, 5, 9, true);
        store.SetTop(line, 5);
        store.SetLine(line, vEditLine("x"));
        store.SetPacked(line, std::vector<uint16_t>{1, 1, 1});
        EXPECT_EQ(store.Text(line), "");
        EXPECT_EQ(store.Height(line), 0);
        EXPECT_FALSE(store.MeasuredWhole(line));
        EXPECT_TRUE(store.Packed(line).empty());
        EXPECT_EQ(store.Line(line).text, "");
    }
    store.Erase(5, 1);
    // Only one character follows position 1 in "ab", so of the nine asked for just the "b" is
    // replaced.
    store.Replace(0, 1, 9, "X");
    EXPECT_EQ(store.Joined("|"), "aX|cd") << "the count ends at the line's end";
}

}  // namespace
